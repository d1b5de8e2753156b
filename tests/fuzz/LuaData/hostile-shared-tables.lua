-- Two references to each table, 26 levels deep: converted once per reference, 2^26 leaves.
local a = {1} for i = 1, 26 do a = {a, a} end return a
