-- string.rep doubling a string towards gigabytes.
local s = "x"
while true do s = string.rep(s, 2) end
return {s = s}
