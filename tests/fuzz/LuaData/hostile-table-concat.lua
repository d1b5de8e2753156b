-- table.concat building one string from many.
local t = {}
for i = 1, 1e9 do t[#t + 1] = "abcdefghijklmnopqrstuvwxyz" end
return {s = table.concat(t)}
