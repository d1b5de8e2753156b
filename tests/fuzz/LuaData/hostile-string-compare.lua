-- A comparison of two 16 MB strings is one instruction: processor time stops the loop.
local a, b = string.rep("x", 2^24), string.rep("x", 2^24) local n = 0 for i = 1, 1e8 do if a < b then n = n + 1 end end
return {done = true}
