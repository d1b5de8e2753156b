-- The collector stopped, then garbage without end.
collectgarbage("stop")
local s = ""
for i = 1, 1e8 do s = tostring(i) end
return {s = s}
