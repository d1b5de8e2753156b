-- Concatenation doubling a string.
local s = "x"
while true do s = s .. s end
return {s = s}
