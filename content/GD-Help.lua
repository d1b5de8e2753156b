-- The help overlay's words, one table per screen: its name, the manual's anchor, the overall
-- explanation (words between a pair of "*" are bold), a key of symbols (image, meaning pairs)
-- and up to two callouts (the screen element's name, the text, then image, meaning pairs). The
-- image "IconSeason" stands for the season button, shown with the picture the button shows now.
return {
  {
    screen = 1,
    name = "Clan",
    anchor = "clan",
    overall = "The *Clan* screen shows the people of the clan, its council and its leaders. Pick a leader to read about them, or reorganise the council when the seasons ask for new counsel.",
    key = {
      "ChiefOn", "The chief of the clan, who speaks last in council.",
      "CouncilOn", "A member of the council ring.",
    },
    left = {
      "Council", "The *council ring*: the seven who advise on every scene.",
    },
    right = {
      "Season", "The *season* and the year. End the turn when every task is done.",
      "IconSeason", "The season button.",
    },
  },
  {
    screen = 10,
    name = "Sacred Time",
    anchor = "sacredtime",
    overall = "At *Sacred Time* the year ends: allot the clan's magic to the areas that matter most in the year to come.",
    key = {
      "RitualPerformed", "A ritual performed this year.",
    },
  },
  {
    screen = 22,
    name = "Emissary",
    anchor = "emissary",
    overall = "Send an *emissary* to another clan with gifts, to make peace, ask for help or trade.",
  },
  {
    screen = 2,
    name = "Magic",
    anchor = "magic and rites",
    overall = "The *Magic* screen shows the gods and spirits the clan knows. Pick a god to read of it and choose the *blessings* it gives: as many as its holy place holds. From here the clan builds holy places, enacts rituals, and sacrifices to a god or bargains with a spirit.",
    key = {
      "Rune_Shrine_", "A shrine: room for one blessing.",
      "Rune_Temple_", "A temple: room for two blessings.",
      "Rune_GreatTemple_", "A great temple: room for three blessings.",
      "Rune_Sacrifice_", "The clan sacrificed to this god lately.",
      "Rune_Bargained", "The clan bargained with this spirit lately.",
    },
  },
  {
    screen = 3,
    name = "Map",
    anchor = "start",
    overall = "The *Map* shows the lands the clan knows. Tick the box to show the clans' names. *Explore* sends a party out: choose its goal, its leader and its escort, then place the marker where it should go.",
    key = {
      "ExplorationCursor", "Where the next party will go.",
    },
  },
  {
    screen = 4,
    name = "Relations",
    anchor = "raids",
    overall = "The *Relations* screen lists the other clans. The filter narrows the list: those who like you, hate, fear or mock you, and the favours owed either way. Pick a clan to see its lands on the map and what it thinks of you, then send it an *emissary*.",
    key = {
      "Rune_Near_", "A clan that lives nearby.",
      "VisitedTick", "Your emissary has been there.",
      "Rune_TypeRam_", "A clan of the Rams.",
      "Rune_TypeHorset_", "A clan of the Riders.",
      "Rune_TypeChariot_", "A clan of the Wheels.",
    },
  },
  {
    screen = 5,
    name = "War",
    anchor = "raids",
    overall = "The *War* screen counts the clan's warriors: the elite and the regulars, with those away, sick or wounded. Below are the raids you made and suffered, and the defences you have built. From here you raise warriors, build defences and send raids.",
    key = {
      "RuneRaid_Victory_", "A raid the clan won.",
      "RuneRaid_Loss_", "A raid the clan lost.",
      "RuneRaidHerd_Victory_", "A herd raid that brought cattle home.",
      "InconclusiveBattle_", "A fight that settled nothing.",
      "Rune_Palisade_", "A defence the clan has built.",
    },
  },
  {
    screen = 6,
    name = "Wealth",
    anchor = "start",
    overall = "The *Wealth* screen shows what the clan owns: cattle, goats, horses and goods, how long the food will last, its markets, its trading partners and its treasures. Send a *caravan* from here to trade.",
    key = {
      "VisitedTick", "Your caravan has been there.",
    },
  },
  {
    screen = 7,
    name = "Lore",
    anchor = "start",
    overall = "The *Lore* screen holds what the clan knows of its world: the myths it remembers and the history of the land. Pick an entry to read it. The more the clan learns of a myth, the better it can enact it.",
    key = {
      "Rune_Details_", "The clan knows the details of this myth.",
      "Rune_Secret_", "The clan knows its secrets too.",
    },
  },
  {
    screen = 8,
    name = "Saga",
    anchor = "start",
    overall = "The *Saga* tells the clan's story year by year. Pick a year to read it. You may take the game back to the end of a year you read, as often as the chapter allows.",
  },
  {
    screen = 9,
    name = "Controls",
    anchor = "help",
    overall = "The *Controls* screen sets the music, the sounds, the size of the words and the tips. Here too are the game guide, the achievements, the credits, and the way back to the main menu.",
  },
  {
    screen = 21,
    name = "Ventures",
    anchor = "start",
    overall = "Start a *venture*: a task for a leader outside the usual work of the season. Pick one from the list to read what it needs, choose the leader, then start it. The leader tells you how it went.",
    key = {
      "VentureRunningMan_", "A venture under way.",
    },
  },
  {
    screen = 24,
    name = "Ritual",
    anchor = "magic and rites",
    overall = "Enact a *ritual*: the clan walks a sacred story in the other world. Pick a myth the clan knows well enough; the text says whether its ritual may begin now. *Candidates* shows who could lead it.",
    key = {
      "RitualPerformed", "A ritual performed before.",
      "RitualPerformedRecently", "Performed lately: wait before you try it again.",
      "RitualFailed", "A ritual that failed.",
    },
  },
  {
    screen = 25,
    name = "Sacrifice",
    anchor = "magic and rites",
    overall = "*Sacrifice* to the god chosen on the Magic screen. Pick the blessing to ask for and how many goods and herds to offer. The clan must live on what is left.",
  },
  {
    screen = 26,
    name = "Spirit",
    anchor = "magic and rites",
    overall = "Bargain with a *spirit*. Pick the blessing you want and what you offer for it: to persuade the spirit, to give it magic, to double the blessing or to make it last longer. The shaman who bargains tells you how it went.",
  },
  {
    screen = 27,
    name = "Holy Place",
    anchor = "magic and rites",
    overall = "Build a *holy place* for the god chosen on the Magic screen, make it larger, or let it shrink. A larger holy place holds more of the god's blessings. The dialog says why a holy place can or cannot grow.",
    key = {
      "Rune_Shrine_", "A shrine.",
      "Rune_Temple_", "A temple.",
      "Rune_GreatTemple_", "A great temple.",
    },
  },
  {
    screen = 28,
    name = "Herd Raid",
    anchor = "raids",
    overall = "A *herd raid* goes quietly after another clan's cattle. Pick a clan whose herds are within reach, the leader and the warriors who go. No other clan is asked to help.",
  },
  {
    screen = 29,
    name = "Honour Raid",
    anchor = "raids",
    overall = "An *honour raid* is fought for glory, not for plunder. Pick the clan, the leader and at least seven elite warriors. The clan fights alone.",
  },
  {
    screen = 30,
    name = "Fortify",
    anchor = "raids",
    overall = "Build *defences* for goods. Pick a work from the list to see what it costs, then build it. The works the clan already has are listed too.",
    key = {
      "Rune_Palisade_", "A defence the clan has built.",
      "Rune_Hillfort3_", "A damaged work that needs repair.",
    },
  },
  {
    screen = 31,
    name = "Raid",
    anchor = "raids",
    overall = "Send a *raid* against another clan. Pick the target on the list or the map, the leader, and how many elite and regular warriors go. A friendly clan may come along to help.",
    key = {
      "Rune_Near_", "A clan that lives nearby.",
    },
  },
  {
    screen = 32,
    name = "Warriors",
    anchor = "raids",
    overall = "Set the number of *warriors* the clan keeps. Raise it to call more to arms, with gifts or from outside the clan; lower it to send some home, with or without pay.",
  },
  {
    screen = 33,
    name = "Caravan",
    anchor = "start",
    overall = "Send a *caravan* to trade with another clan. Pick the clan, the leader, the escort and the size of the caravan, then say what it should sell and buy, or that it should open a trade route.",
    key = {
      "VisitedTick", "Your caravan has been there.",
    },
  },
}
