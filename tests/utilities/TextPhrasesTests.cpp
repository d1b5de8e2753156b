// English lists of names and the appended phrases of game text.
#include "platform/Assert.h"
#include "TestSupport.h"
#include "utilities/TextPhrases.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Checks how names are joined into English lists and how counts, articles and possessives are
// worded. Small fakes stand in for people, treasures and clans, offering just the accessors the
// list helpers read. Tables feed the helpers, and the append helpers start from existing text so
// that their effect on it shows. AssertionText runs a lambda and hands back the message of the
// assertion that failed in it.
struct PhraseFakePerson {
    QString name() const { return m_name; }
    QString m_name;
};

// The name carries its own article where it has one, so a list must not add "the".
struct FakeTreasure {
    QString theName() const { return m_theName; }
    QString m_theName;
};

// The two names differ so that a test can tell which one the plural flag picked.
struct FakeClan {
    QString name() const { return m_name; }
    QString plural() const { return m_plural; }
    QString m_name, m_plural;
};

TEST(TextPhrases, ListsJoinWithAndAndASerialComma)
{
    // Two items take no comma, and three or more take one before "and" too. Empty texts still
    // count as items, so two of them leave " and ".
    const struct {
        QStringList texts;
        const char* expected;
    } cases[] = {
        {{"x"}, "x"},
        {{"x", "y"}, "x and y"},
        {{"x", "y", "z"}, "x, y, and z"},
        {{"w", "x", "y", "z"}, "w, x, y, and z"},
        {{"", ""}, " and "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(listify(c.texts), QString::fromUtf8(c.expected));
        // The QVariantList overload must give the same text as the QStringList one for each row.
        QVariantList variants;
        for (const QString& text : c.texts) variants.append(text);
        EXPECT_EQ(listify(variants), QString::fromUtf8(c.expected));
    }
}

TEST(TextPhrases, ListsOfModelObjectsUseTheirNames)
{
    PhraseFakePerson hild{"Hild"}, orm{"Orm"}, sif{"Sif"};
    EXPECT_EQ(listifyPeople(QList<PhraseFakePerson*>{&hild, &orm, &sif}), QStringLiteral("Hild, Orm, and Sif"));

    std::vector<std::unique_ptr<FakeTreasure>> treasures;
    treasures.push_back(std::make_unique<FakeTreasure>(FakeTreasure{"the Gray Cup"}));
    treasures.push_back(std::make_unique<FakeTreasure>(FakeTreasure{"Spear of Dawn"}));
    // A vector of unique_ptr cannot be copied, so the helper reads it by reference and the test
    // keeps its treasures.
    EXPECT_EQ(listifyTreasures(treasures), QStringLiteral("the Gray Cup and Spear of Dawn"));

    FakeClan wolves{"Wolf clan", "Wolves"}, elks{"Elk clan", "Elks"};
    // The pointers are to const clans, so the helper can call const accessors only.
    const QList<const FakeClan*> clans = {&wolves, &elks};
    EXPECT_EQ(listifyClansPlural(clans, true), QStringLiteral("Wolves and Elks"));
    EXPECT_EQ(listifyClansPlural(clans, false), QStringLiteral("Wolf clan and Elk clan"));
}

TEST(TextPhrases, EmptyListsFailTheirAssertions)
{
    // Only the start of the message is compared, as more text follows it.
    EXPECT_TRUE(AssertionText([] { listify(QStringList()); }).startsWith(QStringLiteral("must have at least one element to listify")));
    EXPECT_TRUE(AssertionText([] { listify(QVariantList()); }).startsWith(QStringLiteral("must have at least one element to listify")));
    const QString plain = AssertionText([] { listifyPeople(QList<PhraseFakePerson*>()); });
    // The " (" directly after "element" tells this message from the "to listify" one above.
    EXPECT_TRUE(plain.startsWith(QStringLiteral("must have at least one element (")));
    EXPECT_TRUE(AssertionText([] { listifyClansPlural(QList<FakeClan*>(), true); }).startsWith(QStringLiteral("must have at least one element (")));
}

TEST(TextPhrases, Plurals)
{
    // Only exactly 1 takes the singular; 0 and -1 take the plural.
    const struct {
        int count;
        const char* expected;
    } cases[] = {{1, "1 cow"}, {0, "0 cows"}, {2, "2 cows"}, {-1, "-1 cows"}, {-3, "-3 cows"}};
    for (const auto& c : cases) {
        QString text;
        appendPlural(text, c.count, QStringLiteral("cow"), QStringLiteral("cows"));
        EXPECT_EQ(text, QString::fromUtf8(c.expected));
    }
    // Appends to what is there; a "%" in a noun is not a format.
    QString text = QStringLiteral("We lost ");
    // Chained QString::arg calls would replace the "%2" in the noun, so it has to come through
    // untouched.
    appendPlural(text, 3, QStringLiteral("%1"), QStringLiteral("%2 men"));
    EXPECT_EQ(text, QStringLiteral("We lost 3 %2 men"));
}

TEST(TextPhrases, RelativeValues)
{
    const struct {
        int value;
        // The smallest int is written as a subtraction because 2147483648 does not fit an int. For
        // the same reason its magnitude has to be worked out in a wider or unsigned type.
        const char* expected;
    } cases[] = {{0, "no more"}, {4, "4 more"}, {-3, "3 fewer"}, {-2147483647 - 1, "2147483648 fewer"}};
    for (const auto& c : cases) {
        // The leading ">" shows that the phrase is appended and that no space is put before it.
        QString text = QStringLiteral(">");
        appendRelativeValue(text, c.value);
        EXPECT_EQ(text, QStringLiteral(">") + QString::fromUtf8(c.expected));
    }
}

TEST(TextPhrases, PaddedAppend)
{
    // A space is added unless the text is empty or ends in a newline. A space already there is not
    // noticed, so "one " ends up with two.
    const struct {
        const char* before;
        const char* after;
    } cases[] = {{"", "word"}, {"one", "one word"}, {"line\n", "line\nword"}, {"one ", "one  word"}};
    for (const auto& c : cases) {
        QString text = QString::fromUtf8(c.before);
        appendStringAfterPadding(text, QStringLiteral("word"));
        EXPECT_EQ(text, QString::fromUtf8(c.after));
    }
}

} // namespace

TEST(TextPhrases, ArticlesFollowACapitalVowelOnly)
{
    struct Case {
        const char* name;
        const char* article;
        const char* capitalized;
    };
    // Lower-case "eskelings" takes "a": the test is on the capital letter, not on the sound. An
    // empty name takes "a" too.
    const Case cases[] = {
        {"Eskelings", "an", "An"}, {"Ulfar", "an", "An"}, {"eskelings", "a", "A"},
        {"Branning", "a", "A"},    {"7th Clan", "a", "A"}, {"", "a", "A"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(indefiniteArticleFor(QString::fromUtf8(c.name), false), QLatin1String(c.article)) << c.name;
        EXPECT_EQ(indefiniteArticleFor(QString::fromUtf8(c.name), true), QLatin1String(c.capitalized)) << c.name;
    }
}

// The possessive of a name: an "s" at its end takes the apostrophe alone; a name ending in a
// phrase takes it on its short name, or on the name before the phrase when it has none.
TEST(TextPhrases, PossessivesOfNames)
{
    struct Case {
        const char* name;
        const char* shortName;  // null: none given
        const char* possessive;
    };
    // A short name equal to the full one counts as none, so "Wenn of the Roads" is cut before "of
    // the". The short name need not begin the full one: "Ostrelos" is used as given, and its "s"
    // takes the apostrophe alone. "Varn the Thunderer" has no "of the" and keeps its full name.
    const Case cases[] = {
        {"Esla", nullptr, "Esla’s"},
        {"Thomas", nullptr, "Thomas’"},
        {"the Rams", nullptr, "the Rams’"},
        {"Ciria of the Ways", "Ciria", "Ciria’s"},
        {"Hevra of the Herds", "Hevra", "Hevra’s"},
        {"Wenn of the Roads", nullptr, "Wenn’s"},
        {"Wenn of the Roads", "Wenn of the Roads", "Wenn’s"},
        {"Ostrel of the Markets", "Ostrelos", "Ostrelos’"},
        {"Varn the Thunderer", "Varn", "Varn the Thunderer’s"},
        {"Esla", "Esla", "Esla’s"},
        {"Offa", nullptr, "Offa’s"},
    };
    for (const Case& c : cases) {
        const QString shortName = c.shortName ? QString::fromUtf8(c.shortName) : QString();
        // Converting to std::string compares UTF-8 bytes, so the curly apostrophe must match
        // exactly.
        EXPECT_EQ(possessiveOf(QString::fromUtf8(c.name), shortName).toStdString(), c.possessive) << c.name;
    }
    // The third argument replaces the curly apostrophe, here with a straight one.
    EXPECT_EQ(possessiveOf(QStringLiteral("Thomas"), QString(), QLatin1Char('\'')), QStringLiteral("Thomas'"));
    EXPECT_EQ(possessiveOf(QStringLiteral("Ciria of the Ways"), QStringLiteral("Ciria"), QLatin1Char('\'')),
              QStringLiteral("Ciria's"));
}
