-- Patterns through the strings' methods.
local s = ("a"):rep(50000)
return {a = s:match("(.-)(.-)(.-)x"), b = s:gsub("a-a-a-b", ""), c = s:gmatch(".-.-b")()}
