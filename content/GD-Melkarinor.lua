-- The Melkarinor people, the first culture of the Galdric lands: the names its nursery gives.
return {
  name = "Melkarinor",
  plural = "Melkarinori",
  maleNames = {
    "Aldric", "Arnulf", "Beornath", "Brannoc", "Cadmar", "Corwald", "Dunstan", "Edric",
    "Eormund", "Fenwald", "Garrick", "Godwin", "Hadric", "Halmer", "Ingold", "Jareth",
    "Kenric", "Leofric", "Madoc", "Norbert", "Osgar", "Raedwald", "Sigeric", "Thurstan",
    "Ulric", "Wendel", "Wystan", "Yorath",
  },
  femaleNames = {
    "Aelfrun", "Berta", "Cyneth", "Dwynna", "Eadgyth", "Elswith", "Frideswyn", "Gytha",
    "Hild", "Isolde", "Leofrun", "Maelwyn", "Merewyn", "Nelda", "Osrith", "Rowena",
    "Sunniva", "Tova", "Wenna", "Wynflaed", "Ysolt", "Aldis",
  },
}
