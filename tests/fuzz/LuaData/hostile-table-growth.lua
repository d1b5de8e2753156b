-- A table that grows until memory runs out.
local t = {}
for i = 1, 1e10 do t[i] = "row " .. i end
return t
