-- A finaliser that never ends, run at a collection or when the state closes.
local p = newproxy(true)
getmetatable(p).__gc = function() while true do end end
keep = p
collectgarbage()
return {p = p}
