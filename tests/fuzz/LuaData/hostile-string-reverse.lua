-- A C function that runs long on a 16 MB string, over and over: processor time stops it.
local s = string.rep("x", 2^24) for i = 1, 1e8 do local u = s:reverse() end
return {done = true}
