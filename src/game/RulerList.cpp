// Rulers, year names and the saga's pictures.
#include "game/RulerList.h"

#include "platform/Assert.h"
#include "model/Person.h"
#include "game/Game.h"
#include "model/Clan.h"
#include "script/Chapter.h"
#include "utilities/SaveFile.h"

namespace {

// Saga pictures of years that a script variable marks, by the first rule that holds.
struct MarkedYear {
    const char* variable;
    const char* picture;
};
constexpr MarkedYear kMarkedYears[] = {
    {"skyQuake", "CraterSaga"},
    {"hallComplete", "Selvo"},
    {"godsRaidYear", "KulmarenAmbrenaSaga"},
    {"pellisandSuppressed", "RuneDeity_RuskaDal_"},
    {"eaterYear", "ChaosSaga"},
    {"authorYear", "ChaosSaga"},
    {"makerYear", "ChaosSaga"},
    {"starfall", "CraterSaga"},
    {"splitYear", "RuneDeity_Brightreach_"},
};


}  // namespace

void RulerList::changeRuler(int personIndex, int year)
{
    if (personIndex == -1) return;
    if (year <= 1) m_rulers.clear();
    // QMap holds one value per key, so a second change in the same year replaces the first and the
    // ruler count stays the same.
    m_rulers.insert(year, personIndex);
}

int RulerList::rulerInYear(int year) const
{
    // upperBound finds the first office after the year, so the ruler sought is one step back. With
    // offices in years 1 and 8, year 7 stops at 8 and steps back to 1. Stopping at begin() means
    // no ruler yet, or an empty map.
    auto it = m_rulers.upperBound(year);
    if (it == m_rulers.begin()) return -1;
    return *std::prev(it);
}

int RulerList::yearRulerGainedOffice(int n) const
{
    VH_ASSERT(n >= 1 && n <= rulerCount(), QStringLiteral("yearRulerGainedOffice: %1 of %2").arg(n).arg(rulerCount()));
    // Keys are sorted, so n = 1 stays on the earliest office; an n past the count would step
    // beyond the end.
    return std::next(m_rulers.begin(), n - 1).key();
}

int RulerList::yearCurrentRulerGainedOffice() const { return m_rulers.isEmpty() ? 0 : m_rulers.lastKey(); }

QString RulerList::nameOfRulerInYear(int year) const
{
    const int index = rulerInYear(year);
    const Clan* us = Clan::playerClanIfAny();
    const Person* person = us && index >= 1 ? us->findPerson(index) : nullptr;
    return person ? person->name() : QString();
}

QString RulerList::reignName(int officeYear, int year) const
{
    // The year of office itself counts as 1: an office from year 8 makes year 10 the ruler's
    // third.
    return QStringLiteral("%1 %2").arg(nameOfRulerInYear(officeYear)).arg(year - officeYear + 1);
}

QString RulerList::nameOfYear(int year) const
{
    if (year == 0) return QStringLiteral("Ancient Lore");
    if (Game::installed().chapter().seasonYearStyle() != 0) {
        auto it = m_rulers.upperBound(year);
        // Before the first ruler the years can only be counted.
        if (it != m_rulers.begin()) return reignName(std::prev(it).key(), year);
    }
    return QString::number(year + Game::installed().chapter().firstYear());
}

QString RulerList::yearName() const
{
    const int year = Game::installed().year();
    if (Game::installed().chapter().seasonYearStyle() != 0 && !m_rulers.isEmpty()) return reignName(m_rulers.lastKey(), year);
    return QString::number(year + Game::installed().chapter().firstYear());
}

QString RulerList::sagaImageForSection(int section, int row) const
{
    if (section <= 0) return QString();
    // Section 1 counts from year 1 whatever the first ruler's office year; later sections count
    // from their own, so with an office in year 8, row 3 is year 11. Saga::cellForRow works out
    // the year the same way, so the two must change together.
    const int year = section == 1 ? row + 1 : row + yearRulerGainedOffice(section);
    for (const MarkedYear& marked : kMarkedYears)
        if (Game::integerVariable(QLatin1String(marked.variable)) == year) return QLatin1String(marked.picture);
    const int finalYear = Game::integerVariable(QStringLiteral("finalYear"));
    // Without the lower bound, a finalYear of 0 would put this picture on every otherwise unmarked
    // year once the scene was used.
    if (finalYear >= 1 && year >= finalYear && Game::installed().sceneUsed(QStringLiteral("end_17Dawn")))
        return QStringLiteral("RuneDeity_Fire_");
    return QString();
}

void RulerList::saveTo(SaveFile& file) const
{
    QHash<qint32, qint32> rulers;
    for (auto it = m_rulers.cbegin(); it != m_rulers.cend(); ++it) rulers.insert(it.key(), it.value());
    file.outputDictionary(rulers, kInt32Key, kInt32Value);
}

void RulerList::loadFrom(SaveFile& file)
{
    // Cleared before reading, so a failed read leaves no rulers instead of those of the game
    // before.
    m_rulers.clear();
    const auto rulers = file.readDictionaryWithKeys<qint32, qint32>(kInt32Key, kInt32Value);
    if (!rulers) return;
    // The hash comes in no set order; inserting into the QMap sorts the office years again.
    for (auto it = rulers->cbegin(); it != rulers->cend(); ++it) m_rulers.insert(it.key(), it.value());
}
