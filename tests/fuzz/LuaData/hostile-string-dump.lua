-- Code dumped to bytes.
return {code = string.dump(function() return 1 end)}
