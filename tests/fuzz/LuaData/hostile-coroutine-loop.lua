-- A coroutine catches the error of the code it runs.
while true do
  coroutine.resume(coroutine.create(function() while true do end end))
end
return {}
