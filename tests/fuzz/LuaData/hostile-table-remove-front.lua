-- A removal at the front of a long list moves every entry in C: processor time stops it.
local t = {} for i = 1, 2e6 do t[i] = i end for i = 1, 2e6 do table.remove(t, 1) end
return {done = true}
