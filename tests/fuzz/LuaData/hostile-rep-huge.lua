-- One string.rep far past any string's size.
return {s = string.rep("ab", 2^40)}
