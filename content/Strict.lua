-- Runs once before the first data file: reading a global that no file has set is an error,
-- which catches misspelt names in the data files.
setmetatable(_G, {
  __index = function(_, name)
    error("variable '" .. tostring(name) .. "' is not declared", 2)
  end,
})
