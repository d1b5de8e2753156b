-- table.concat of many strings, over and over: processor time stops it.
local t = {} for i = 1, 1e5 do t[i] = "line " .. i end for i = 1, 1e8 do local s = table.concat(t) end
return {done = true}
