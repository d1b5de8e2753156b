-- unpack of a long list into a new table, over and over: processor time stops it.
local t = {} for i = 1, 7000 do t[i] = i end for i = 1, 1e8 do local u = {unpack(t)} end
return {done = true}
