-- The same with a message handler.
while true do xpcall(function() while true do end end, function(e) return e end) end
return {}
