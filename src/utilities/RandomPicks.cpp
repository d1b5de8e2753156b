// The random picks of lists of numbers.
#include "utilities/RandomPicks.h"

#include "utilities/NumberCategories.h"

namespace {

// Draws one element and checks that it is a number before either pick converts it. The draw is
// already spent when the check runs.
QVariant RandomNumber(const QVariantList& list)
{
    QVariant element = randomElement(list);
    VH_ASSERT(isNumber(element), QStringLiteral("not NSNumber"));
    return element;
}

} // namespace

qint32 randomInt32(const QVariantList& list) { return int32Value(RandomNumber(list)); }
qint64 randomInteger(const QVariantList& list) { return integerValue(RandomNumber(list)); }
