// The reorganization, venture and sacrifice decisions on a started game of the sample chapter:
// editing a working ring and when it may be installed, the families it represents, installing it
// with its scenes; a venture's base skill, leaders, availability and proposed leader; the
// blessings a sacrifice offers, its limits, and an offering whose scene is queued; and the marks
// the lists show for rituals and temples.
#include "GameTestSupport.h"

#include "game/Game.h"
#include "game/GameCalendar.h"
#include "game/GameTypes.h"
#include "game/Venture.h"
#include "model/Lineage.h"
#include "model/Person.h"
#include "playerclan/PlayerClan.h"
#include "playerclan/RingDecisions.h"
#include "playerclan/SacrificeDecisions.h"
#include "playerclan/VentureDecisions.h"
#include "script/Chapter.h"
#include "script/SceneQueue.h"

#include <algorithm>

namespace {

using RingDecisions::WorkingRing;

class DecisionsTest : public SampleGameTest {
protected:
    // The clan's people who may sit on the council but do not.
    static QList<Person*> offRing(const PlayerClan& us)
    {
        QList<Person*> out;
        for (Person* p : us.leaders())
            if (p->isInClan() && p->ineligible() == 0 && p->ringPosition() == -1 && p->location() != loc_Child) out.append(p);
        return out;
    }
};

// Ticking and unticking the two marks edit the working ring as the cards promise.
TEST_F(DecisionsTest, TheWorkingRingsEdits)
{
    start(4801);
    PlayerClan& us = *PlayerClan::playerClan();
    WorkingRing ring = RingDecisions::currentRing(us);
    for (int seat = 1; seat <= kMaxRing; ++seat) EXPECT_EQ(ring[size_t(seat - 1)], us.ring(seat));
    const int chief = ring[0];
    const int member = ring[3];
    ASSERT_GE(chief, 1);
    ASSERT_GE(member, 1);

    // The chief leaves the seat; a council member becomes chief and leaves a council seat free.
    RingDecisions::chiefChecked(ring, chief, false);
    EXPECT_EQ(ring[0], RingDecisions::kVacantSeat);
    RingDecisions::chiefChecked(ring, member, true);
    EXPECT_EQ(ring[0], member);
    EXPECT_EQ(ring[3], RingDecisions::kVacantSeat);
    EXPECT_EQ(RingDecisions::seatOf(ring, member), 0);

    // Unticking the council mark frees the seat and says so; ticking it again fills the first
    // vacant seat, never the chief's for someone who may not be chief.
    EXPECT_TRUE(RingDecisions::ringChecked(us, ring, member, false));
    EXPECT_EQ(ring[0], RingDecisions::kVacantSeat);
    Person* barred = us.findPerson(chief);
    ASSERT_NE(barred, nullptr);
    barred->setIneligibleChief(3);
    EXPECT_FALSE(RingDecisions::ringChecked(us, ring, chief, true));
    EXPECT_EQ(ring[0], RingDecisions::kVacantSeat) << "not the chief's seat";
    EXPECT_EQ(ring[3], chief);
    EXPECT_FALSE(RingDecisions::ringChecked(us, ring, member, true));
    EXPECT_EQ(ring[0], member) << "the first vacant seat is the chief's";
    // A full ring takes nobody more.
    const QList<Person*> others = offRing(us);
    if (!others.isEmpty()) {
        const WorkingRing full = ring;
        RingDecisions::ringChecked(us, ring, others.first()->index(), true);
        EXPECT_EQ(ring, full);
    }
    // Unticking the chief's mark of someone who is not chief is a fault.
    EXPECT_ANY_THROW(RingDecisions::chiefChecked(ring, chief, false));
}

// The working ring may be installed when it differs from the clan's ring; a vacant seat holds it
// back only when the clan has seven people who may sit on the council.
TEST_F(DecisionsTest, WhenAWorkingRingMayBeInstalled)
{
    start(4802);
    PlayerClan& us = *PlayerClan::playerClan();
    WorkingRing ring = RingDecisions::currentRing(us);
    EXPECT_FALSE(RingDecisions::canReorganize(us, ring)) << "nothing changed";
    ASSERT_GE(RingDecisions::eligibleCount(us), kMaxRing);
    ring[5] = RingDecisions::kVacantSeat;
    EXPECT_FALSE(RingDecisions::canReorganize(us, ring)) << "people enough to fill the seat";
    const QList<Person*> others = offRing(us);
    ASSERT_FALSE(others.isEmpty());
    ring[5] = others.first()->index();
    EXPECT_TRUE(RingDecisions::canReorganize(us, ring));

    // Bar everyone off the ring, and one member leaves it: six people may sit on the council, so
    // a ring with vacancies may be installed although the list still shows everyone.
    for (Person* p : us.leaders())
        if (p->ringPosition() == -1 && p->isInClan()) p->setIneligible(4);
    us.findPerson(us.ring(7))->setIneligible(4);
    ASSERT_EQ(us.ring(7), RingDecisions::kVacantSeat) << "the barred member leaves the seat";
    ASSERT_EQ(RingDecisions::eligibleCount(us), kMaxRing - 1);
    ring = RingDecisions::currentRing(us);
    EXPECT_FALSE(RingDecisions::canReorganize(us, ring)) << "nothing changed";
    ring[5] = RingDecisions::kVacantSeat;
    EXPECT_TRUE(RingDecisions::canReorganize(us, ring)) << "too few to fill the ring";
}

// The families line counts the families on the working ring and names those with living people
// but nobody on it, in the chapter's order.
TEST_F(DecisionsTest, TheFamiliesTheWorkingRingRepresents)
{
    start(4803);
    PlayerClan& us = *PlayerClan::playerClan();
    ASSERT_TRUE(Game::sharedGame().chapter().families());
    WorkingRing ring = RingDecisions::currentRing(us);
    const RingDecisions::FamilyCount now = RingDecisions::familiesOnRing(us, ring);
    EXPECT_EQ(now.represented, us.familiesOnRing());
    EXPECT_EQ(now.represented + int(now.missing.size()), us.familiesAlive());

    // A ring of the chief alone represents the chief's family; every other living family is
    // missing, in the order of the chapter's families.
    for (int seat = 1; seat < kMaxRing; ++seat) ring[size_t(seat)] = RingDecisions::kVacantSeat;
    const RingDecisions::FamilyCount alone = RingDecisions::familiesOnRing(us, ring);
    const Person* chief = us.findPerson(ring[0]);
    ASSERT_NE(chief, nullptr);
    EXPECT_EQ(alone.represented, chief->family() ? 1 : 0);
    QStringList expected;
    const QList<Person*> leaders = us.leaders();
    for (const Lineage* family : Lineage::allLineages()) {
        if (chief->family() && family->key() == chief->family()->key()) continue;
        const auto alive = std::any_of(leaders.cbegin(), leaders.cend(), [&](const Person* p) {
            return !p->isDead() && p->family() && p->family()->key() == family->key();
        });
        if (alive) expected.append(family->name());
    }
    EXPECT_EQ(alone.missing, expected);
}

// Installing the working ring seats the people and queues the reorganization's scene.
TEST_F(DecisionsTest, InstallingTheRingRunsItsScenes)
{
    Game& game = start(4804);
    PlayerClan& us = *PlayerClan::playerClan();
    WorkingRing ring = RingDecisions::currentRing(us);
    const QList<Person*> others = offRing(us);
    ASSERT_FALSE(others.isEmpty());
    const int leaving = ring[4];
    ring[4] = others.first()->index();
    RingDecisions::reorganize(us, ring);
    EXPECT_EQ(us.ring(5), others.first()->index());
    EXPECT_EQ(others.first()->ringPosition(), 5);
    EXPECT_EQ(us.findPerson(leaving)->ringPosition(), -1);
    EXPECT_EQ(Game::integerVariable(QStringLiteral("ringChanges")), 1);
    const QString promised = Game::stringVariable(QStringLiteral("reorganizeScript"));
    EXPECT_TRUE(game.queue().isInQueue(promised.isEmpty() ? QStringLiteral("fragment_ReorganizedWithoutPromise") : promised));
}

// A venture's skill code stands for a base skill; the king leads only ventures that allow him.
TEST_F(DecisionsTest, AVenturesSkillLeadersAndProposal)
{
    struct Case {
        int skill;
        int base;
    };
    const Case cases[] = {{1, 1}, {7, 7}, {11, 2}, {13, 1}, {17, 1}, {18, 4}, {23, 7}, {28, 1}, {0, 5}, {8, 5}, {29, 5}, {150, 5}};
    for (const Case& c : cases) EXPECT_EQ(VentureDecisions::baseSkillFor(c.skill), c.base) << c.skill;

    start(4805);
    PlayerClan& us = *PlayerClan::playerClan();
    const auto feast = Venture::ventureWithID(QStringLiteral("venture_Feast"));
    const auto vigil = Venture::ventureWithID(QStringLiteral("venture_Vigil"));
    ASSERT_TRUE(feast && vigil);
    EXPECT_EQ(VentureDecisions::leaderType(*feast), kVentureLeader);
    EXPECT_EQ(VentureDecisions::leaderType(*vigil), kVentureLeaderNotKing);

    // The proposal counts the venture's religion modifiers, and leaves none behind.
    const int proposed = VentureDecisions::proposedLeader(us, *vigil);
    QHash<int, int> modifiers;
    for (auto it = vigil->religionModifiers().cbegin(); it != vigil->religionModifiers().cend(); ++it)
        modifiers.insert(it.key().toInt(), it.value().toInt());
    us.setReligionModifiers(modifiers);
    us.bestSkill(vigil->skill(), kVentureLeaderNotKing);
    const int expected = us.bestPerson();
    us.setReligionModifiers({});
    EXPECT_EQ(proposed, expected >= 1 ? expected : -1);

    // Availability follows the clan's rules, with their reason.
    for (const auto& venture : us.availableVentures()) {
        const VentureDecisions::Availability can = VentureDecisions::availability(us, *venture);
        QString why;
        const bool rules = us.canNowPerformVentureWithID(venture->ventureID()) && us.canPerformVenture(*venture, &why);
        EXPECT_EQ(can.can, rules) << venture->ventureID().toStdString();
        if (!can.can && us.canNowPerformVentureWithID(venture->ventureID())) {
            EXPECT_EQ(can.whyNot, why);
        }
    }

    // A running venture proposes its own leader.
    const int leader = VentureDecisions::proposedLeader(us, *feast);
    ASSERT_GE(leader, 1);
    if (VentureDecisions::availability(us, *feast).can) {
        VentureDecisions::start(us, feast, leader);
        ASSERT_TRUE(us.ventureIsInEffect(feast->ventureID()));
        EXPECT_EQ(VentureDecisions::proposedLeader(us, *feast), leader);
        EXPECT_FALSE(VentureDecisions::availability(us, *feast).can);
    }
}

// The blessings of a deity's sacrifice, the offering's limits and rules, and an offering whose
// blessing has a scene: when it succeeds the scene is queued at once.
TEST_F(DecisionsTest, TheSacrificesBlessingsLimitsAndQueuedScene)
{
    Game& game = start(4806);
    PlayerClan& us = *PlayerClan::playerClan();
    const int deity = 2;
    const QList<SacrificeDecisions::EffectRow> rows = SacrificeDecisions::effectRows(us, deity, false);
    const QList<QVariantMap> offered = game.magicForDeity(deity, screen_Sacrifice);
    ASSERT_FALSE(rows.isEmpty());
    ASSERT_LE(rows.size(), offered.size());
    for (int i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].effect, offered[i]);
        EXPECT_EQ(rows[i].level, us.levelOfMagic(SacrificeDecisions::blessingID(offered[i])));
        EXPECT_EQ(rows[i].shown, rows[i].level != -10);
        EXPECT_EQ(rows[i].atFull, rows[i].level == 100);
    }
    EXPECT_EQ(SacrificeDecisions::blessingID({{QStringLiteral("name"), QStringLiteral("A")}}), QStringLiteral("A"));
    EXPECT_EQ(SacrificeDecisions::blessingID({{QStringLiteral("name"), QStringLiteral("A")}, {QStringLiteral("key"), QStringLiteral("B")}}),
              QStringLiteral("B"));

    const int most = Game::integerVariable(QStringLiteral("sacrificeMax"));
    EXPECT_EQ(SacrificeDecisions::mostGoods(us), std::min(most, us.goods()));
    EXPECT_EQ(SacrificeDecisions::mostHerds(us), std::min(most, us.herds()));
    const QVariantMap effect = rows.first().effect;
    EXPECT_FALSE(SacrificeDecisions::canSacrifice(us, deity, effect, 0, 0)) << "nothing offered";
    EXPECT_TRUE(SacrificeDecisions::canSacrifice(us, deity, effect, 1, 0));
    EXPECT_FALSE(SacrificeDecisions::canSacrifice(us, deity, effect, SacrificeDecisions::mostGoods(us) + 1, 0)) << "past the limit";
    const QVariantMap curing{{QStringLiteral("name"), QStringLiteral("Curing")}};
    for (Person* p : us.leaders()) p->setSick(0);
    EXPECT_FALSE(SacrificeDecisions::canSacrifice(us, SacrificeDecisions::kHealingDeity, curing, 1, 0)) << "nobody to cure";

    // Give the deity's first sacrifice blessing a scene and force the offering to succeed.
    const QString scene = game.chapter().firstScript();
    QVariantList magic;
    const QString key = SacrificeDecisions::blessingID(effect);
    QVariantMap withScene;
    for (QVariantMap entry : game.chapter().magic()) {
        if (SacrificeDecisions::blessingID(entry) == key && entry.value(QStringLiteral("deity")).toInt() == deity) {
            entry.insert(QStringLiteral("script"), scene);
            withScene = entry;
        }
        magic.append(entry);
    }
    game.chapter().setMagic(magic);
    ASSERT_FALSE(withScene.isEmpty());
    game.queue().dequeueScript(scene);
    const int goods = us.goods();
    const SacrificeDecisions::Outcome outcome = SacrificeDecisions::sacrifice(us, deity, withScene, 2, 0, true);
    EXPECT_FALSE(outcome.text.isEmpty());
    EXPECT_TRUE(outcome.scriptQueued);
    EXPECT_TRUE(game.queue().isInQueue(scene));
    EXPECT_EQ(us.goods(), goods - 2) << "the offering is paid";
}

// How a ritual stands, by the turns it was last completed and begun (years are whole turns of a
// year); and how damaged a temple is where the chapter keeps hit points.
TEST_F(DecisionsTest, TheMarksOfRitualsAndTemples)
{
    struct Case {
        const char* what;
        int now, completed, started;
        RitualStanding standing;
    };
    const int R = 3;
    const int Y = kTurnsPerYear;
    const Case cases[] = {
        {"never", 100, -1, -1, ritual_NeverPerformed},
        {"completed exactly R years ago", 100, 100 - Y * R, -1, ritual_PerformedRecently},
        {"completed long ago", 100, 100 - Y * (R + 1), -1, ritual_Performed},
        {"failed after an old completion", 100, 20, 90, ritual_Failed},
        {"failed long ago", 200, 20, 90, ritual_Performed},
        {"begun before its completion", 100, 95, 90, ritual_PerformedRecently},
        {"begun long ago, never completed", 200, -1, 90, ritual_NeverPerformed},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PlayerClan::ritualStanding(c.now, c.completed, c.started, R), c.standing)
            << c.what << ": " << RitualStandingDescription(PlayerClan::ritualStanding(c.now, c.completed, c.started, R)).toStdString();

    Game& game = start(4807);
    PlayerClan& us = *PlayerClan::playerClan();
    EXPECT_EQ(us.ritualStandingForMyth(1), ritual_NeverPerformed);
    us.setTempleSizeFor(1, 0);
    EXPECT_EQ(us.templeDamage(1), 0) << "no temple";
    us.setTempleSizeFor(1, 2);
    if (us.templeHP().has_value() && Game::isMorvain()) {
        const int most = us.maxTempleHP(1);
        us.setTempleHPFor(1, most);
        EXPECT_EQ(us.templeDamage(1), 0);
        us.setTempleHPFor(1, most - 1);
        EXPECT_EQ(us.templeDamage(1), most - 1 < most / 2 ? 2 : 1);
        us.setTempleHPFor(1, most / 2 - 1);
        EXPECT_EQ(us.templeDamage(1), 2);
    } else {
        EXPECT_EQ(us.templeDamage(1), 0) << "no hit points kept";
    }
    Game::setVariableToInteger(QStringLiteral("shrineSprouted"), 1);
    us.setTempleSizeFor(103, 1);
    EXPECT_TRUE(us.templeSprouted(103));
    EXPECT_FALSE(us.templeSprouted(1)) << "only the sprouting shrine's deity";
    us.setTempleSizeFor(103, 3);
    EXPECT_FALSE(us.templeSprouted(103)) << "a great temple does not sprout";
    Game::setVariableToInteger(QStringLiteral("shrineSprouted"), 0);
    us.setTempleSizeFor(103, 1);
    EXPECT_FALSE(us.templeSprouted(103));
    Q_UNUSED(game);
}

}  // namespace
