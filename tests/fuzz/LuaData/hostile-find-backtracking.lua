-- A pattern that backtracks in C over a long subject.
local s = string.rep("a", 100000)
return {at = string.find(s, ".-.-.-.-.-.-b")}
