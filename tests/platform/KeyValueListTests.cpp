// Lists and tables as property types: the checks that data files meet.
#include "platform/KeyValue.h"

#include <gtest/gtest.h>

namespace {

// Holder offers a variant list, a string list and a variant map by key, so the test can write
// through the key-value calls and read the members directly. The test goes from accepted values to
// refused ones and then to empty containers, each step relying on what the one before left in the
// members.
class Holder : public KeyValueCoding {
    VH_PROPERTIES(Holder)
public:
    QVariantList items;
    QStringList names;
    QVariantMap table;
};

const PropertyTable& Holder::propertyTable()
{
    // Built once, on the first call, and shared by all Holders; the strings are the keys that the
    // test passes.
    static const PropertyTable table{{
        kv::field("items", &Holder::items),
        kv::field("names", &Holder::names),
        kv::field("table", &Holder::table),
    }};
    return table;
}

}  // namespace

TEST(KeyValueLists, ListsAndTablesAreTypeChecked)
{
    Holder h;
    h.setValueForKey(QVariantList{1.0, QStringLiteral("a")}, QStringLiteral("items"));
    h.setValueForKey(QVariantList{QStringLiteral("x"), QStringLiteral("y")}, QStringLiteral("names"));
    h.setValueForKey(QVariantMap{{QStringLiteral("k"), 2.0}}, QStringLiteral("table"));
    EXPECT_EQ(h.items.size(), 2);
    EXPECT_EQ(h.names, (QStringList{"x", "y"}));
    EXPECT_EQ(h.table.value(QStringLiteral("k")).toDouble(), 2.0);

    QString error;
    // One wrong element refuses the whole list: "x" would pass alone, but 3.0 is no string.
    EXPECT_FALSE(h.trySetValueForKey(QVariantList{QStringLiteral("x"), 3.0}, QStringLiteral("names"), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("list of strings")));
    EXPECT_FALSE(h.trySetValueForKey(5.0, QStringLiteral("items"), &error));
    EXPECT_FALSE(h.trySetValueForKey(QVariantList{1.0}, QStringLiteral("table"), &error));
    EXPECT_EQ(h.names, (QStringList{"x", "y"})) << "a refused value changes nothing";

    // An empty Lua table arrives as an empty map; it stands for an empty list too.
    h.setValueForKey(QVariantMap(), QStringLiteral("items"));
    h.setValueForKey(QVariantMap(), QStringLiteral("names"));
    // The reverse holds as well: an empty list clears the table, though the non-empty list above
    // was refused.
    h.setValueForKey(QVariantList(), QStringLiteral("table"));
    EXPECT_TRUE(h.items.isEmpty());
    EXPECT_TRUE(h.names.isEmpty());
    EXPECT_TRUE(h.table.isEmpty());
}
