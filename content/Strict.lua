-- Run once before the first data file: reading a global that no file has set is an error, so a
-- misspelt name in a data file stops its load instead of quietly reading nil.
setmetatable(_G, {
  __index = function(_, name)
    error("variable '" .. tostring(name) .. "' is not declared", 2)
  end,
})
