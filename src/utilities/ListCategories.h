// Adding to lists without duplicates.
#pragma once

#include <QList>

// Appends the element unless an equal one is already present.
template <class T, class U>
void addUniqueObject(QList<T>& list, const U& element)
{
    if (!list.contains(element)) list.append(element);
}

// addUniqueObject for each element in order, so duplicates within `elements` are added once.
template <class T, class Elements>
void addUniqueObjectsFromArray(QList<T>& list, const Elements& elements)
{
    for (const auto& element : elements) addUniqueObject(list, element);
}
