-- The chapter catalogue as the Galdric app sees it: every chapter of the product, in the order
-- the saved-games chooser shows them. Each record's keys are the fields of a chapter entry.
-- The Galdric chapter plays the data set "GD" (its chapter file names it).
return {
    {
        chapterID = "Galdric",
        name = "The Galdric Years",
        chapterDesc = "Lead the Hrafnung clan through hard winters, feuds and omens, and make its name last.",
        picture = "chapterGaldric",
        scheme = "varnhol-galdric",
        continuesFrom = {},
        available = "",
        hidden = false,
        trainer = false,
    },
}
