// In-place sorts of the model's objects for screens, by a text key compared case-sensitively in
// UTF-16 order. Each works on any list of pointers (raw, smart or QPointer) to objects with the
// named accessors, sorts stably and returns the list.
#pragma once

#include "utilities/NumberCategories.h"

#include <QString>
#include <QVariant>
#include <algorithm>
#include <iterator>
#include <type_traits>
#include <utility>
#include <vector>

namespace sorting_detail {

// Sorts by a key computed once per element.
template <class List, class KeyOf, class Less>
List& SortByKey(List& list, KeyOf keyOf, Less less)
{
    using Key = decltype(keyOf(*std::begin(list)));
    using Element = std::decay_t<decltype(*std::begin(list))>;
    std::vector<std::pair<Key, size_t>> keyed;
    std::vector<Element> elements;
    for (auto& element : list) {
        keyed.emplace_back(keyOf(element), elements.size());
        elements.push_back(std::move(element));
    }
    std::stable_sort(keyed.begin(), keyed.end(),
                     [&less](const auto& a, const auto& b) { return less(a.first, b.first); });
    auto slot = std::begin(list);
    for (const auto& entry : keyed) *slot++ = std::move(elements[entry.second]);
    return list;
}

template <class List, class KeyOf>
List& SortByText(List& list, KeyOf keyOf)
{
    return SortByKey(list, keyOf, [](const QString& a, const QString& b) { return a < b; });
}

inline qint32 DeityIdOf(const QVariant& value) { return int32Value(value); }
inline qint32 DeityIdOf(qint32 value) { return value; }
inline QString TextOf(const QVariant& value) { return value.toString(); }
inline QString TextOf(const QString& value) { return value; }

} // namespace sorting_detail

template <class List>
List& sortByClanName(List& clans)
{
    return sorting_detail::SortByText(clans, [](const auto& clan) { return clan->name(); });
}

template <class List>
List& sortByPersonName(List& persons)
{
    return sorting_detail::SortByText(persons, [](const auto& person) { return person->name(); });
}

// By the family's name followed directly by the person's name; a person without a family
// sorts by the name alone.
template <class List>
List& sortByFamilyName(List& persons)
{
    return sorting_detail::SortByText(persons, [](const auto& person) {
        const auto family = person->family();
        return (family ? family->name() : QString()) + person->name();
    });
}

// By the name of each person's deity(); nameOfDeity is the game's naming of a deity id.
template <class List, class DeityNamer>
List& sortByPersonDeity(List& persons, DeityNamer nameOfDeity)
{
    return sorting_detail::SortByText(persons, [&](const auto& person) { return QString(nameOfDeity(person->deity())); });
}

// Deity ids (ints or QVariant numbers) by the deity's name.
template <class List, class DeityNamer>
List& sortByDeityName(List& deities, DeityNamer nameOfDeity)
{
    return sorting_detail::SortByText(
        deities, [&](const auto& deity) { return QString(nameOfDeity(sorting_detail::DeityIdOf(deity))); });
}

// Spirit names (QStrings or QVariant strings) by themselves.
template <class List>
List& sortBySpiritName(List& spirits)
{
    return sorting_detail::SortByText(spirits, [](const auto& spirit) { return sorting_detail::TextOf(spirit); });
}

template <class List>
List& sortByTreasureName(List& treasures)
{
    return sorting_detail::SortByText(treasures, [](const auto& treasure) { return treasure->name(); });
}

template <class List>
List& sortByVentureName(List& ventures)
{
    return sorting_detail::SortByText(ventures, [](const auto& venture) { return venture->name(); });
}

// Highest skill(skill) first; equal values by name, ascending.
template <class List, class Skill>
List& sortBySkill(List& persons, Skill skill)
{
    return sorting_detail::SortByKey(
        persons, [&](const auto& person) { return std::make_pair(double(person->skill(skill)), person->name()); },
        [](const auto& a, const auto& b) {
            if (a.first != b.first) return a.first > b.first;
            return a.second < b.second;
        });
}
