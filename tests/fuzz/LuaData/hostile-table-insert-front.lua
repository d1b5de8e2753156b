-- An insert at the front of a long list moves every entry in C: processor time stops it.
local t = {} for i = 1, 1e6 do table.insert(t, 1, i) end
return {done = true}
