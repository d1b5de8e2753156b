// The chapter's council remarks on the player clan's management screens and dialogs. A
// composition clears the seats and runs the screen's remark method, a fixed sequence of rows
// (RemarkRows.h): pickers skip the members who have spoken, so the order decides who says what.
// Files: RemarksFramework.cpp (the entry point and its screen table, the concern summary, the
// prefix script, the clan hall and fortification remarks), SharedRemarks.cpp (the remarks that
// several screens share) and one file per screen (ClanRemarks.cpp, ...).
#pragma once

#include "chapters/remarks/RemarkRows.h"
#include "script/OSLValue.h"

#include <QList>
#include <QString>
#include <functional>

class Clan;
class Person;
class PlayerClan;

class AdviceGaldric {
public:
    explicit AdviceGaldric(PlayerClan& clan) : m_clan(clan) {}

    // --- The framework (RemarksFramework.cpp) ----------------------------------------------------
    // Clears every seat and, when anyone can speak, runs the screen's remark method.
    void determineAdviceForScreen(int screen, int deity);
    // One remark by the best in the skill summing up the concerns the screen shows.
    void commentOnConcernsFor(int screen, int skill);
    // Runs "fragment_Prefix", whose variables the remarks after it read.
    void runPrefixScript();
    // What the clan hall still lacks, in a sentence; "" when nothing.
    QString clanHallVenture() const;
    // The member in the seat on the next fortification to build; whether a remark was given.
    bool fortificationAdviceFor(int seat);
    // The works the clan may still build that the chapter offers (its "fortData"), as bits:
    // what the Fortify dialog lists.
    int fortificationsLeftToBuild() const;

    // --- Remarks that several screens share (SharedRemarks.cpp) ----------------------------------
    void giveBanditryAdviceIncludingLow(bool includeLow);
    void giveQuelmirAdvice();
    void giveEarlyVentureAdvice();
    void giveGestaltAdvice();
    void giveIndividualAdviceInMission(bool inMission);
    void giveMembershipAdvice();
    void giveRaidOmenAdviceFor(int screen);
    // The season's line speaks of raiding, and so is left out where the screen is not about
    // raids (the Fortify dialog): `withSeason` false.
    void giveRaidSeasonAndPromiseAdvice(bool withSeason = true);
    void giveTempleMaintenanceAdviceFor(int screen);
    // Whether a venture was suggested.
    bool giveVentureAdvice();
    void giveVentureAdvicePart2();
    void giveVentureCoordinationAdvice();

    // --- The screens, one file each ----------------------------------------------------------------
    void determineClanAdvice();  // ClanRemarks.cpp
    void determineWealthAdvice();  // WealthRemarks.cpp
    void determineSacredTimeAdvice();  // SacredTimeRemarks.cpp
    void determineWarriorsAdvice();  // WarriorsRemarks.cpp
    void determineCaravanAdvice();  // WarriorsRemarks.cpp
    void determineRelationsAdviceWithGestalt(bool gestalt);  // RelationsRemarks.cpp
    void determineEmissaryAdvice();  // RelationsRemarks.cpp
    void determineMagicAdviceForDeity(int deity);  // MagicRemarks.cpp
    void determineSacrificeAdviceForDeity(int deity);  // SacrificeRemarks.cpp
    void determineTempleAdviceForDeity(int deity);  // SacrificeRemarks.cpp
    void determineRitualAdvice();  // RitualRemarks.cpp
    void determineVentureAdvice();  // RitualRemarks.cpp
    void determineWarAdvice(int screen);  // WarRemarks.cpp
    void determineRaidAdvice(int screen);  // WarRemarks.cpp
    void determineSpiritAdviceFor(const QString& spirit);  // SpiritRemarks.cpp

    // A script variable's value as the remarks read it: a missing one reads as 0 and is not
    // created.
    static OSLValuePtr variable(const QString& name);
    // Stores the value under the name for the remark that follows (an integer, a text, a person
    // of the player clan, a clan, or any script value such as a deity); true, so that it can stand
    // in a row's condition after the tests that decide the row.
    static bool let(const QString& name, int value);
    static bool let(const QString& name, const QString& text);
    static bool let(const QString& name, const Person* person);
    static bool let(const QString& name, const Clan* clan);
    static bool let(const QString& name, const OSLValue& value);

    // The clan of the list with the most of an amount (herds, goods, horses), the first of equal
    // clans; null when none has any.
    template <class Amount>
    static Clan* clanWithMost(const QList<Clan*>& clans, Amount amount)
    {
        Clan* most = nullptr;
        qint64 largest = 0;
        for (Clan* clan : clans) {
            const qint64 amountOfClan = amount(*clan);
            if (amountOfClan > largest) {
                largest = amountOfClan;
                most = clan;
            }
        }
        return most;
    }

private:
    // One row (RemarkRows.h); `row` is where the row is written.
    bool say(bool condition, const Speaker& who, const QString& text, std::source_location row = std::source_location::current());
    // Runs the remark for every seat whose member has not spoken yet, in seat order, with the
    // speaker for that seat; a remark given changes what the later seats see.
    void forEachSilentMember(const std::function<void(const Person& member, const Speaker& here)>& remark);

    // --- Script variables the remarks read -------------------------------------------------------
    // The player clan's person held by the variable; null when it holds none.
    Person* variablePerson(const QString& name) const;
    // The clan held by the variable (its first clan for a list); null when it holds none.
    Clan* variableClan(const QString& name) const;
    // Every clan held by the variable, in its order; empty when it holds none.
    QList<Clan*> variableClans(const QString& name) const;
    // Whether the scene ran; a scene the chapter lacks never did.
    static bool sceneWasUsed(const QString& name);
    static bool isQueued(const QString& name);
    // Whether the clan may choose the venture; a venture the chapter does not define it may not.
    bool canPerformVenture(const QString& ventureID) const;

    // --- The chapter's deities, as the remarks name them ------------------------------------------
    // The deity's short name as the chapter gives it; null when the chapter has no such deity
    // (a remark that would name it is not said).
    static QString deityName(int deity);
    // Its possessive ("Esla’s", "Ciria’s" for Ciria of the Ways); null as deityName.
    static QString deityPossessive(int deity);
    // The male or the female word, by the deity's gender.
    static QString byGender(int deity, const QString& male, const QString& female);
    // The deity whose blessing (key or name) it is in the chapter; 0 when the chapter lacks it.
    static int deityOfBlessing(const QString& blessing);
    // Whether one of the deity's blessings works on the screen (the War screen: in battle).
    static bool deityBlessesScreen(int deity, int screen);

    // --- Helpers of one screen's file --------------------------------------------------------------
    // Wealth, warriors and caravans (WealthRemarks.cpp, WarriorsRemarks.cpp)

    // Sacred Time (SacredTimeRemarks.cpp)

    // Relations and emissaries (RelationsRemarks.cpp)

    // Magic, sacrifices and temples (MagicRemarks.cpp, SacrificeRemarks.cpp)
    // Whether and how the deity's holy place can grow (PlayerClan::canImproveTemple); 0, as for
    // a holy place that cannot grow, for a deity the chapter does not know.
    int templeCodeFor(int deity) const;
    // The worshipers can sustain no more holy places, and what would let them (MagicRemarks.cpp).
    void sayWorshipSustainsNoMore();
    // One pass of the Sacrifice dialog's remarks; whether a silent seat asks for another pass.
    bool composeSacrificePass(int deity);
    // The Sacrifice dialog's remarks on the deity itself.
    void giveSacrificeAdviceOfDeity(int deity, bool mysteriesLeft);
    // The Build dialog's remarks on the deity itself, for a holy place that can grow now
    // (code 1) or once more blessings are known (code -3).
    void giveTempleAdviceOfDeity(int deity, int code);

    // Rituals and ventures (RitualRemarks.cpp)

    // War and raids (WarRemarks.cpp)

    // Spirits (SpiritRemarks.cpp)


    PlayerClan& m_clan;
};
