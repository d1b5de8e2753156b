// The texts of the headless player's records.
#include "headless/HeadlessRecords.h"

#include <iterator>

namespace {

// Each decision's text: its words, and whether a detail and a raid's outcome follow the subject.
struct DecisionText {
    HeadlessDecision::Kind kind;
    const char* words;
    bool detail;
    bool outcome;
};
// HeadlessDecision::text() indexes this table with the numeric value of the kind, so a row's
// position matters as much as its contents. A new kind needs its row at the same place it has in
// the enum.
constexpr DecisionText kDecisionTexts[] = {
    {HeadlessDecision::Kind::Pass, "pass", false, false},
    {HeadlessDecision::Kind::Raid, "raid", false, true},
    {HeadlessDecision::Kind::HerdRaid, "herd raid", false, true},
    {HeadlessDecision::Kind::Emissary, "emissary", false, false},
    {HeadlessDecision::Kind::Caravan, "caravan", false, false},
    {HeadlessDecision::Kind::Exploration, "exploration", false, false},
    {HeadlessDecision::Kind::HolyPlace, "holy place", true, false},
    {HeadlessDecision::Kind::Warriors, "warriors", false, false},
    {HeadlessDecision::Kind::Venture, "venture", false, false},
    {HeadlessDecision::Kind::Sacrifice, "sacrifice", true, false},
    {HeadlessDecision::Kind::Ritual, "ritual", false, false},
    {HeadlessDecision::Kind::Fortification, "fortification", false, false},
    {HeadlessDecision::Kind::Council, "council", false, false},
    {HeadlessDecision::Kind::Magic, "magic", false, false},
};
// Compares each row's kind with its own index. Being constexpr, it can run inside the
// static_assert below, so a swapped pair of rows stops the build instead of mislabelling
// decisions.
constexpr bool InKindOrder()
{
    for (size_t i = 0; i < std::size(kDecisionTexts); ++i)
        if (size_t(kDecisionTexts[i].kind) != i) return false;
    return true;
}
// The expected size is taken from Magic, which therefore has to stay the last enumerator; a kind
// added after it must replace it here.
static_assert(std::size(kDecisionTexts) == size_t(HeadlessDecision::Kind::Magic) + 1 && InKindOrder(),
              "a text for every kind of decision, in the order of the kinds");

}  // namespace

QString RaidOutcome::resultText() const
{
    switch (result) {
    case Result::Won: return QStringLiteral("won");
    case Result::Lost: return QStringLiteral("lost");
    case Result::Undecided: return QStringLiteral("undecided");
    case Result::TurnedBack: return QStringLiteral("turned back");
    case Result::Unseen: return QStringLiteral("unseen");
    case Result::Averted: return QStringLiteral("averted");
    case Result::HerdsTaken: return QStringLiteral("taken");
    case Result::Withdrew: return QStringLiteral("withdrew");
    // Unfought leaves the switch and shares the final return, which also gives a value outside the
    // enum a text.
    case Result::Unfought: break;
    }
    return QStringLiteral("unfought");
}

// Rounds are dropped for results without a battle: Lost with 2 rounds gives "lost 2", Averted just
// "averted".
QString RaidOutcome::text() const { return fought() ? QStringLiteral("%1 %2").arg(resultText()).arg(rounds) : resultText(); }

QString RaidOutcome::story() const
{
    switch (result) {
    // The second argument is only the plural ending: 1 gives "won in 1 round", 3 gives "won in 3
    // rounds".
    case Result::Won: return QStringLiteral("won in %1 round%2").arg(rounds).arg(rounds == 1 ? "" : "s");
    case Result::Lost: return QStringLiteral("lost in %1 round%2").arg(rounds).arg(rounds == 1 ? "" : "s");
    case Result::Undecided: return QStringLiteral("undecided after %1 round%2").arg(rounds).arg(rounds == 1 ? "" : "s");
    case Result::TurnedBack: return QStringLiteral("turned back before any fighting");
    case Result::Unseen: return QStringLiteral("nobody saw the raiders come, and the herds they took were lost");
    case Result::Averted: return QStringLiteral("it ended before any fighting");
    case Result::HerdsTaken: return QStringLiteral("nobody saw us come, and we drove their herds home without a fight");
    case Result::Withdrew: return QStringLiteral("they saw us come, and we came home before any fighting");
    case Result::Unfought: break;
    }
    return QStringLiteral("no battle was fought");
}

// The kind stays a raw number: kind -9, clan 4 and a battle lost in 2 rounds give "-9 4 lost 2".
QString RaidOnUs::text() const { return QStringLiteral("%1 %2 %3").arg(kind).arg(clan).arg(outcome.text()); }

QString HeadlessDecision::text() const
{
    // The cast is not range-checked, so kind must hold one of the declared enumerators.
    const DecisionText& form = kDecisionTexts[size_t(kind)];
    QString line = QLatin1String(form.words);
    // A pass ends here, before the separator is added, so it has no trailing space and any subject
    // it carries is ignored.
    if (kind == Kind::Pass) return line;
    line += QLatin1Char(' ') + subject;
    if (form.detail) line += QLatin1Char(' ') + detail;
    // A raid with subject "Wheels" won in 3 rounds ends up as "raid Wheels won 3".
    if (form.outcome) line += QLatin1Char(' ') + outcome.text();
    return line;
}
