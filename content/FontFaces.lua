-- The fonts the interface names, mapped onto the free Junicode family (Debian's fonts-junicode,
-- under the SIL Open Font License): family, weight (regular, medium, semibold, bold), italic,
-- and smallCaps for a face whose lower-case letters are small capitals.
local family = "Junicode Two Beta"
return {
  ["DutchMediaeval"] = { family = family, weight = "regular" },
  ["DutchMediaeval-Italic"] = { family = family, weight = "regular", italic = true },
  ["DutchMediaevalBook-Bold"] = { family = family, weight = "bold" },
  ["DutchMediaevalSC-Bold"] = { family = family, weight = "bold", smallCaps = true },
  ["RazorKeen"] = { family = family, weight = "semibold", smallCaps = true },
}
