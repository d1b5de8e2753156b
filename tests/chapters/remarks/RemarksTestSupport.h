// A new game of the sample chapter whose council the remarks tests seat by hand: members made to
// order (name, gender, religion, traits, skills), clans made up as a fixture says, the seven
// seats read back as text, and the golden files beside the tests, which
// VARNHOL_REGENERATE_GOLDEN=1 writes anew instead of comparing. Then a played game of the
// sample chapter whose remarks are composed after every turn.
#pragma once

#include "chapters/remarks/AdviceGaldric.h"
#include "game/Game.h"
#include "headless/HeadlessSession.h"
#include "model/Clan.h"
#include "model/Person.h"
#include "model/PersonTraits.h"
#include "model/PersonTypes.h"
#include "platform/NotificationCenter.h"
#include "playerclan/PlayerClan.h"
#include "script/OSL.h"
#include "utilities/RandomSource.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QHash>
#include <QStringList>
#include <QtGlobal>
#include <array>
#include <functional>
#include <iostream>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>

struct CouncilMember {
    const char* name = nullptr;  // null: the seat stays vacant
    int gender = kMale;
    int deity = 2;
    std::initializer_list<int> traits = {};
    std::initializer_list<std::pair<int, double>> skills = {};
    int age = 30;
};

// A clan for a golden file: its council, and what is set before its remarks are composed.
struct RemarksFixture {
    const char* name;
    quint32 seed;
    std::array<CouncilMember, kMaxRing> council;
    std::function<void(PlayerClan&, Game&)> setUp;
};

// One of the sample chapter's other clans.
inline Clan* OtherClan(int index)
{
    Clan* clan = Clan::clanWithIndexIfAny(index);
    EXPECT_NE(clan, nullptr) << "the sample chapter has a clan " << index;
    return clan;
}

// The members in the seats have the least of every base skill (a skill never falls below 1),
// and their religions take 1 from their members' scores, so that no skill picker chooses them.
inline void Unschool(PlayerClan& us, std::initializer_list<int> seats)
{
    QHash<int, int> modifiers;
    for (const int s : seats) {
        Person* member = us.ringMember(s);
        for (int skill = skill_Bargaining; skill <= skill_Magic; ++skill) member->setSkill(skill, 1.0);
        modifiers.insert(member->deity(), -1);
    }
    us.setReligionModifiers(modifiers);
}

class RemarksTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Game::setSeedForNextGame(777);
        game = &Game::startUnitTest();
        clan = PlayerClan::playerClan();
        ASSERT_NE(clan, nullptr);
        // The starting council leaves: only the members a test seats count.
        for (Person* leader : clan->leaders()) {
            leader->setRingPosition(-1);
            leader->setLocation(loc_Child);
        }
        clan->setRing({-1, -1, -1, -1, -1, -1, -1}, false);
    }
    void TearDown() override
    {
        Game::reset();
        Game::setSeedForNextGame(std::nullopt);
    }

    // A leader at home with every base skill 2 but those given.
    Person& addMember(const CouncilMember& m)
    {
        std::unique_ptr<Person> person = Person::initWithClan(1, QString::fromUtf8(m.name), m.gender,
                                                              QStringLiteral("FaceA01"), 1, m.deity, clan->newPersonIndex());
        person->setAge(m.age);
        for (int skill = 1; skill <= 7; ++skill) person->setSkill(skill, 2.0);
        for (const auto& [skill, value] : m.skills) person->setSkill(skill, value);
        quint64 traits = 0;
        for (int trait : m.traits) traits |= TraitMask(trait);
        person->setTraits(traits);
        Person& added = *person;
        clan->addLeader(std::move(person));
        return added;
    }
    // Seats the members in seats 1 to 7, in order.
    void seatCouncil(const std::array<CouncilMember, kMaxRing>& members)
    {
        std::array<int, kMaxRing> seats{};
        for (int s = 0; s < kMaxRing; ++s)
            seats[size_t(s)] = members[size_t(s)].name ? addMember(members[size_t(s)]).index() : -1;
        clan->setRing(seats, false);
    }
    // "seat <n> (<name>): <remark>" for the seven seats, one line each.
    QString seatsText()
    {
        QString text;
        for (int s = 1; s <= kMaxRing; ++s) {
            const Person* member = clan->ringMember(s);
            text += QStringLiteral("seat %1 (%2): %3\n")
                        .arg(s)
                        .arg(member ? member->name() : QStringLiteral("vacant"), clan->adviceForAdvisor(s));
        }
        return text;
    }
    // What each seat said, "" for a seat that has not spoken.
    QStringList said()
    {
        QStringList texts;
        for (int s = 1; s <= kMaxRing; ++s) texts << (clan->ringHasAdvice(s) ? clan->adviceForAdvisor(s) : QString());
        return texts;
    }

    // A new game made up as the fixture says: the dice are seeded before the council is seated
    // and again after the set-up, just before the remarks are composed. `afterSeating` runs
    // between the seating and the fixture's own set-up.
    template <typename Fixture>
    void makeUp(const Fixture& fixture, const std::function<void()>& afterSeating = {})
    {
        TearDown();
        SetUp();
        SeedRandom(fixture.seed, 0);
        seatCouncil(fixture.council);
        if (afterSeating) afterSeating();
        fixture.setUp(*clan, *game);
        SeedRandom(fixture.seed, 0);
    }
    // For each fixture, a new game made up as it says, the screen's remarks composed, and
    // "== <name>" followed by what the seven seats say.
    template <typename Fixtures>
    QString composeEach(const Fixtures& fixtures, int screen, int deity = 0,
                        const std::function<void()>& afterSeating = {})
    {
        QString text;
        for (const auto& fixture : fixtures) {
            makeUp(fixture, afterSeating);
            clan->determineAdviceForScreen(screen, deity);
            text += QStringLiteral("== %1\n").arg(QString::fromUtf8(fixture.name)) + seatsText();
        }
        return text;
    }

    Game* game = nullptr;
    PlayerClan* clan = nullptr;
};

// The golden file's path beside the tests.
inline QString GoldenPath(const QString& name)
{
    return QStringLiteral(VARNHOL_FIXTURES_DIR "/../chapters/remarks/") + name;
}

inline bool RegeneratingGoldenFiles() { return qEnvironmentVariableIntValue("VARNHOL_REGENERATE_GOLDEN") == 1; }

// Compares the text with the golden file, or, when regenerating, writes the file.
inline void ExpectMatchesGolden(const QString& name, const QString& text)
{
    QFile file(GoldenPath(name));
    if (RegeneratingGoldenFiles()) {
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << file.fileName().toStdString();
        file.write(text.toUtf8());
        std::cout << "wrote " << file.fileName().toStdString() << "\n";
    }
    file.close();
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << "missing golden file " << file.fileName().toStdString()
                                                << " (VARNHOL_REGENERATE_GOLDEN=1 writes it)";
    const QString expected = QString::fromUtf8(file.readAll());
    EXPECT_EQ(text.toStdString(), expected.toStdString()) << "golden file " << file.fileName().toStdString();
}

// The errors logged ("kLogErrorNotification") while it lives, each prefixed with what `prefix`
// answers at the time (when given).
class LoggedErrors {
public:
    explicit LoggedErrors(std::function<QString()> prefix = {})
    {
        m_token = NotificationCenter::defaultCenter().addObserver(
            QStringLiteral("kLogErrorNotification"), [this, prefix = std::move(prefix)](const Notification& note) {
                const QString text = note.userInfo.value(QStringLiteral("text")).toString();
                m_errors << (prefix ? QStringLiteral("%1 %2").arg(prefix(), text) : text);
            });
    }
    ~LoggedErrors() { NotificationCenter::defaultCenter().removeObserver(m_token); }
    LoggedErrors(const LoggedErrors&) = delete;
    LoggedErrors& operator=(const LoggedErrors&) = delete;

    void clear() { m_errors.clear(); }
    bool isEmpty() const { return m_errors.isEmpty(); }
    // The errors, "; " between them.
    std::string text() const { return m_errors.join(QStringLiteral("; ")).toStdString(); }

private:
    QStringList m_errors;
    NotificationCenter::Token m_token = 0;
};

// A new game of the sample chapter, started with `gameSeed` and played by a headless session
// whose chooser is seeded with `chooserSeed`, that collects the errors logged while it lasts
// ("<time> <text>"); the game is closed when it goes.
class PlayedGame {
public:
    PlayedGame(quint32 gameSeed, quint32 chooserSeed)
        : m_game(startGame(gameSeed)),
          m_session(m_game, chooserSeed, nullptr),
          m_errors([this] { return QString::number(m_game.time()); })
    {
    }
    PlayedGame(const PlayedGame&) = delete;
    PlayedGame& operator=(const PlayedGame&) = delete;

    Game& game() { return m_game; }
    HeadlessSession& session() { return m_session; }
    // The errors logged while the game is played, each with the game time.
    LoggedErrors& errors() { return m_errors; }

    // Plays turns until the year has grown by `years` or the game is won or lost, calling
    // `afterTurn` with the player clan after each turn; turns() counts them. Call it inside
    // ASSERT_NO_FATAL_FAILURE: a turn that fails stops the play.
    void playYears(int years, const std::function<void(PlayerClan&)>& afterTurn = {})
    {
        const int lastYear = m_game.year() + years;
        while (m_game.year() < lastYear && !m_game.didLose() && !m_game.didWin()) {
            ASSERT_TRUE(m_session.playTurn()) << m_session.error().toStdString();
            ++m_turns;
            PlayerClan* clan = PlayerClan::playerClan();
            ASSERT_NE(clan, nullptr);
            if (afterTurn) afterTurn(*clan);
            if (::testing::Test::HasFatalFailure()) return;
        }
    }
    int turns() const { return m_turns; }

    // The script variables whose names composing the remarks may create (besides one-letter
    // names): the names the remarks write for their texts.
    void allowVariables(const QStringList& names, Qt::CaseSensitivity sensitivity = Qt::CaseSensitive)
    {
        m_written = names;
        m_writtenSensitivity = sensitivity;
    }
    // Whether a composition is checked for the script variables it creates (it is unless said).
    void checkVariables(bool on) { m_checkVariables = on; }
    // Screens with no closing line may leave seats silent: then somebody must still speak.
    void everySeatSpeaks(bool on) { m_everySeatSpeaks = on; }

    // Composes the screen's remarks (for the deity) and checks that every seat has its line,
    // that no error is logged and that no script variable is created but those allowed; what
    // `prepare` does just before composing is checked alike. `context` says which composition
    // failed.
    void composeAndCheck(PlayerClan& clan, int screen, int deity, const std::string& context,
                         const std::function<void()>& prepare = {})
    {
        m_errors.clear();
        const QStringList before = m_game.osl().allVariableNames();
        if (prepare) prepare();
        clan.determineAdviceForScreen(screen, deity);
        // Every seat has spoken or cannot speak: a silent seat's line is never needed.
        int spoke = 0;
        for (int s = 1; s <= kMaxRing; ++s) {
            const Person* member = clan.ringMember(s);
            if (member && member->isAvailable() && clan.ringHasAdvice(s)) ++spoke;
            if (m_everySeatSpeaks) {
                EXPECT_TRUE(clan.ringHasAdvice(s)) << "time " << m_game.time() << " " << context << " seat " << s;
            }
        }
        EXPECT_GT(spoke, 0) << "time " << m_game.time() << " " << context << ": nobody spoke";
        EXPECT_TRUE(m_errors.isEmpty()) << context << ": " << m_errors.text();
        if (!m_checkVariables) return;
        QStringList created;
        for (const QString& name : m_game.osl().allVariableNames())
            if (!before.contains(name) && name.size() > 1 && !m_written.contains(name, m_writtenSensitivity))
                created << name;
        EXPECT_TRUE(created.isEmpty()) << "time " << m_game.time() << " " << context << ": "
                                       << created.join(QStringLiteral(", ")).toStdString();
    }

private:
    static Game& startGame(quint32 seed)
    {
        Game::setSeedForNextGame(seed);
        return Game::startWithChapterID(QStringLiteral("Galdric"), QString(), QString(), 0);
    }
    // Closes the game when everything else has gone (the error observer first).
    struct Closer {
        ~Closer()
        {
            Game::reset();
            Game::setSeedForNextGame(std::nullopt);
        }
    };

    Closer m_closer;
    Game& m_game;
    HeadlessSession m_session;
    LoggedErrors m_errors;
    int m_turns = 0;
    QStringList m_written;
    Qt::CaseSensitivity m_writtenSensitivity = Qt::CaseSensitive;
    bool m_checkVariables = true;
    bool m_everySeatSpeaks = true;
};

// "screen <n>" for a failure message.
inline std::string ScreenContext(int screen) { return "screen " + std::to_string(screen); }
