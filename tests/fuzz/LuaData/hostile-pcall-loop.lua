-- Protected calls that swallow the instruction budget's stop and loop for ever.
local n = 0
while true do
  pcall(function() while true do end end)
  n = n + 1
end
return {n = n}
