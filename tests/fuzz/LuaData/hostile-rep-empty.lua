-- Nothing repeated two billion times: done at once.
return {n = #string.rep("", 2^31), m = #string.rep("x", -1), k = #string.rep("xy", 0/0)}
