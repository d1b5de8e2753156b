-- Run once before the first data file: reading a global that no file has set is an error, so a
-- misspelt name in a data file stops its load instead of quietly reading nil.
local declared = {}

setmetatable(_G, {
  __newindex = function(t, name, value)
    declared[name] = true
    rawset(t, name, value)
  end,
  __index = function(_, name)
    if not declared[name] then
      error("variable '" .. tostring(name) .. "' is not declared", 2)
    end
    return nil
  end,
})
