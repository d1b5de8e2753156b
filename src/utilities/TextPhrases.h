// English phrases for game text: lists of names ("A, B, and C"), counted nouns, relative amounts
// and padded appends.
#pragma once

#include "platform/Assert.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <iterator>

// One text as itself, two as "A and B", three or more as "A, B, and C". At least one text.
QString listifyTexts(const QStringList& texts);

// The strings of the list joined as listifyTexts; asserts "must have at least one element to
// listify" when empty.
QString listify(const QStringList& strings);
QString listify(const QVariantList& strings);

namespace phrases_detail {
template <class List, class TextOf>
QString ListifyElements(const List& list, TextOf textOf)
{
    VH_ASSERT(!std::empty(list), QStringLiteral("must have at least one element"));
    QStringList texts;
    for (const auto& element : list) texts.append(textOf(element));
    return listifyTexts(texts);
}
} // namespace phrases_detail

// Persons by name().
template <class List>
QString listifyPeople(const List& persons)
{
    return phrases_detail::ListifyElements(persons, [](const auto& person) { return person->name(); });
}

// Treasures by theName() (the name, with "the" when the treasure's definition asks for it).
template <class List>
QString listifyTreasures(const List& treasures)
{
    return phrases_detail::ListifyElements(treasures, [](const auto& treasure) { return treasure->theName(); });
}

// Clans by plural() when `plural` is true, else by name().
template <class List>
QString listifyClansPlural(const List& clans, bool plural)
{
    return phrases_detail::ListifyElements(
        clans, [plural](const auto& clan) { return plural ? clan->plural() : clan->name(); });
}

// Appends "1 <singular>" when count is 1, else "<count> <plural>" (also for 0 and below).
void appendPlural(QString& text, int count, const QString& singular, const QString& plural);

// Appends "no more" for 0, "<n> more" above 0 and "<|n|> fewer" below 0.
void appendRelativeValue(QString& text, int value);

// Appends the string, after one space unless the text is empty or ends with a line feed.
void appendStringAfterPadding(QString& text, const QString& string);

// The article before a proper name: "an" ("An" when capitalized) when the name begins with one
// of the capital letters A, E, I, O, U, otherwise "a" ("A"). A small vowel does not count: the
// names that begin with one are read with their first letter sounded apart.
QString indefiniteArticleFor(const QString& name, bool capitalized);

// The possessive of a name, with the apostrophe given (the typographic one unless told): "Esla’s",
// and a name that ends in "s" takes the apostrophe alone ("Thomas’"). A name ending in a phrase
// ("Ciria of the Ways") cannot take it at its end: the short name is used when one is given and
// differs ("Ciria’s"), else the name before the phrase ("Wenn of the Roads" gives "Wenn’s").
QString possessiveOf(const QString& name, const QString& shortName = QString(), QChar apostrophe = QChar(0x2019));
