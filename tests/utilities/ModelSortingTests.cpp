// Sorting model objects for screens, and adding to lists without duplicates.
#include "utilities/ListCategories.h"
#include "utilities/ModelSorting.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <memory>

namespace {

// The fakes offer only the accessors that the sorts call, so no real model objects are needed.
struct FakeFamily {
    QString name() const { return m_name; }
    QString m_name;
};

struct SortFakePerson {
    QString name() const { return m_name; }
    FakeFamily* family() const { return m_family; }
    int deity() const { return m_deity; }
    // Only index 5 returns a value. A sort that asked for another skill would see nothing but ties
    // and fall back to names.
    double skill(int which) const { return which == 5 ? m_leadership : 0.0; }
    QString m_name;
    FakeFamily* m_family = nullptr;
    int m_deity = 0;
    double m_leadership = 0;
};

// A number outside the list gives an empty name. Sorted by name the deities run 3, 4, 2, 1 (Ash,
// Bridge, Earth, Thunder), so sorting by number by mistake would show.
QString DeityName(qint32 deity)
{
    static const QStringList names = {"none", "Thunder", "Earth", "Ash", "Bridge"};
    return names.value(deity);
}

QStringList Names(const QList<SortFakePerson*>& persons)
{
    QStringList names;
    for (const SortFakePerson* person : persons) names.append(person->name());
    return names;
}

class ModelSortingTest : public ::testing::Test {
protected:
    // The persons point to these families, which are declared first and so outlive them.
    FakeFamily oak{"Oak"}, ash{"Ash"};
    SortFakePerson bera{"Bera", &oak, 2, 3.5}, arn{"arn", &ash, 1, 4.0}, cal{"Cal", &ash, 4, 3.5},
        dag{"Dag", nullptr, 3, 6.99};
    // This starting order matches none of the expected results, so a sort that did nothing would
    // fail each test.
    QList<SortFakePerson*> persons{&bera, &arn, &cal, &dag};
};

TEST_F(ModelSortingTest, ByNameIsCaseSensitiveUnicodeOrder)
{
    QList<SortFakePerson*>& sorted = sortByPersonName(persons);
    // The sort works in place and returns the very list it was given.
    EXPECT_EQ(&sorted, &persons);
    // Capital letters have lower codes than small ones, which puts "arn" last.
    EXPECT_EQ(Names(persons), QStringList({"Bera", "Cal", "Dag", "arn"}));

    std::vector<std::unique_ptr<FakeFamily>> families; // any list of pointers with name()
    families.push_back(std::make_unique<FakeFamily>(FakeFamily{"Zeta"}));
    families.push_back(std::make_unique<FakeFamily>(FakeFamily{"\u00c9lan"}));
    families.push_back(std::make_unique<FakeFamily>(FakeFamily{"Eel"}));
    sortByClanName(families);
    EXPECT_EQ(families[0]->name(), QStringLiteral("Eel"));
    EXPECT_EQ(families[1]->name(), QStringLiteral("Zeta"));
    // É is U+00C9 and comes after Z, U+005A; sorting by the rules of a language would place it
    // near E.
    EXPECT_EQ(families[2]->name(), QStringLiteral("\u00c9lan"));
}

TEST_F(ModelSortingTest, ByFamilyThenName)
{
    sortByFamilyName(persons);
    // Keys "AshCal" < "Asharn" < "Dag" < "OakBera": "Dag" has no family and sorts by its name alone.
    EXPECT_EQ(Names(persons), QStringList({"Cal", "arn", "Dag", "Bera"}));
}

TEST_F(ModelSortingTest, ByDeityName)
{
    sortByPersonDeity(persons, DeityName);
    EXPECT_EQ(Names(persons), QStringList({"Dag", "Cal", "Bera", "arn"}));

    QList<int> ids = {1, 2, 3, 4};
    sortByDeityName(ids, DeityName);
    EXPECT_EQ(ids, QList<int>({3, 4, 2, 1}));
    // An id may be stored as a double: 2.0 is looked up as deity 2, Earth, and lands third.
    QVariantList numbers = {1, 2.0, 3, 4};
    sortByDeityName(numbers, DeityName);
    EXPECT_EQ(numbers, QVariantList({3, 4, 2.0, 1}));
}

TEST_F(ModelSortingTest, BySkillHighestFirstThenName)
{
    sortBySkill(persons, 5);
    // Dag leads with 6.99, then arn with 4.0. Bera and Cal tie at 3.5, so their names decide.
    EXPECT_EQ(Names(persons), QStringList({"Dag", "arn", "Bera", "Cal"}));
}

TEST(ModelSorting, SpiritNamesSortThemselves)
{
    QStringList spirits = {"wind", "Ash", "bear"};
    sortBySpiritName(spirits);
    EXPECT_EQ(spirits, QStringList({"Ash", "bear", "wind"}));
    QVariantList variants = {"wind", "Ash", "bear"};
    sortBySpiritName(variants);
    EXPECT_EQ(variants, QVariantList({"Ash", "bear", "wind"}));
    QStringList none;
    EXPECT_TRUE(sortBySpiritName(none).isEmpty());
}

TEST(ListCategories, AddUniqueKeepsTheFirstOfEqualElements)
{
    QVariantList list = {1, "a"};
    addUniqueObject(list, QVariant(1));
    addUniqueObject(list, QVariant(2));
    EXPECT_EQ(list, QVariantList({1, "a", 2}));
    // Elements are also compared with those just added: the first "b" and 3 go in, while "a", the
    // second "b" and 2 are already there.
    addUniqueObjectsFromArray(list, QVariantList({"b", "a", "b", 3, 2}));
    EXPECT_EQ(list, QVariantList({1, "a", 2, "b", 3}));

    QList<int> ints;
    // The source may be another kind of container than the list it is added to.
    addUniqueObjectsFromArray(ints, std::vector<int>{5, 5, 4});
    EXPECT_EQ(ints, QList<int>({5, 4}));
}

} // namespace
