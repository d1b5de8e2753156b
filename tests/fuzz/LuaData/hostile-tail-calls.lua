-- A tail call that never returns: no stack grows, only the instructions.
local function again(n) return again(n + 1) end
return {again(0)}
