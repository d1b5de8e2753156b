-- The Saskaron of the Golden City, the second culture: the names its nursery gives and its
-- families, a name and its plural in turn. Each game keeps seven of the eight families.
return {
  name = "Saskaron",
  plural = "Saskaroni",
  maleNames = {
    "Aurelan", "Casivar", "Daranthe", "Esmerik", "Halvane", "Iskarol", "Jovanthe", "Lucerin",
    "Marovel", "Nesterin", "Orvane", "Peloris", "Quintar", "Savaric", "Tiberon", "Valerin",
  },
  femaleNames = {
    "Alessine", "Belvarra", "Calantha", "Delphine", "Evanthe", "Ilissa", "Liraya", "Maressa",
    "Nerissa", "Ophiria", "Quessaly", "Rosanthe", "Serelle", "Thessaly", "Vesperine", "Zerina",
  },
  families = {
    "Aurum", "Aurumi",
    "Belcastre", "Belcastri",
    "Corvane", "Corvani",
    "Dalmir", "Dalmiri",
    "Estoval", "Estovali",
    "Ferrand", "Ferrandi",
    "Galvestre", "Galvestri",
    "Halcyre", "Halcyri",
  },
}
