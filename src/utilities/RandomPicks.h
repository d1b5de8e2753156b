// Random picks from lists and the in-place shuffle, all drawn from the seeded random source.
// The number of draws each makes is part of its contract: a replayed game must draw the same.
#pragma once

#include "platform/Assert.h"
#include "utilities/RandomSource.h"

#include <QList>
#include <QVariant>
#include <utility>

// The element at RandomBelow(count). One draw.
template <class T>
T randomElement(const QList<T>& list)
{
    VH_ASSERT(!list.isEmpty(), QStringLiteral("randomElement must have at least one element"));
    return list.at(qsizetype(RandomBelow(quint32(list.size()))));
}

// Any element but the last, at RandomBelow(count - 1). One draw.
template <class T>
T randomElementExcludingLast(const QList<T>& list)
{
    VH_ASSERT(list.size() >= 2, QStringLiteral("must have at least two elements"));
    return list.at(qsizetype(RandomBelow(quint32(list.size() - 1))));
}

// A default-constructed T (a null pointer, an invalid QVariant) for an empty list without a
// draw, else randomElement.
template <class T>
T randomElementOrNil(const QList<T>& list)
{
    if (list.isEmpty()) return T{};
    return randomElement(list);
}

// The list itself when n is at least its size (no draws); else n different elements (by
// equality), drawn one randomElement at a time, in the order they were first drawn. A list with
// fewer than n different elements fails an assertion rather than drawing for ever.
template <class T>
QList<T> randomElements(const QList<T>& list, qsizetype n)
{
    if (n >= list.size()) return list;
    QList<T> distinct;
    for (const T& element : list)
        if (distinct.size() < n && !distinct.contains(element)) distinct.append(element);
    VH_ASSERT(distinct.size() >= n, QStringLiteral("randomElements needs %1 different elements").arg(n));
    QList<T> chosen;
    while (chosen.size() < n) {
        T element = randomElement(list);
        if (!chosen.contains(element)) chosen.append(std::move(element));
    }
    return chosen;
}

// Forward Fisher-Yates: for i from 0, exchange element i with element i + RandomBelow(count - i).
// Exactly `count` draws, the last being RandomBelow(1).
template <class T>
void shuffle(QList<T>& list)
{
    const qsizetype count = list.size();
    for (qsizetype i = 0; i < count; ++i) {
        const qsizetype other = i + qsizetype(RandomBelow(quint32(count - i)));
        if (other != i) list.swapItemsAt(i, other);
    }
}

// randomElement of a list of numbers, as int32 / as 64-bit integer (fractions truncated toward
// zero). Asserts "not NSNumber" when the drawn element is not a number. One draw.
qint32 randomInt32(const QVariantList& list);
qint64 randomInteger(const QVariantList& list);
