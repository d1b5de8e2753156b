-- A thousand references to one 16 MB string: each is converted.
local s, t = string.rep("x", 2^24), {} for i = 1, 1000 do t[i] = s end return t
