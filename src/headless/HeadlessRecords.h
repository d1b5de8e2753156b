// What the headless player did and what came of it: records its summaries count, each with the
// one-line text its lists and transcripts show.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <utility>

// How a raid ended for the player clan.
struct RaidOutcome {
    // TurnedBack, HerdsTaken and Withdrew are the player clan's own raids that were not fought:
    // it never reached its target, a herd raid nobody saw drove the herds off, one that was
    // seen came home.
    enum class Result { Won, Lost, Undecided, TurnedBack, Unseen, Averted, Unfought, HerdsTaken, Withdrew };
    Result result = Result::Unfought;
    int rounds = 0;  // the battle's, when one was fought

    // Won, lost or undecided: a battle was fought.
    bool fought() const { return result == Result::Won || result == Result::Lost || result == Result::Undecided; }
    // "won", "lost", "undecided", "turned back", "unseen", "averted", "unfought", "taken" or
    // "withdrew".
    QString resultText() const;
    // The result, followed by the rounds when a battle was fought ("won 3").
    QString text() const;
    // The result in words: "won in 3 rounds", "turned back before any fighting" ...
    QString story() const;
    bool operator==(const RaidOutcome&) const = default;
};

// A raid on the player clan that came due: its queue kind (-4 a raid, -9 a herd raid), the
// raider's clan index and how it ended.
struct RaidOnUs {
    int kind = 0;
    int clan = 0;
    RaidOutcome outcome;
    // The raid in words, as the transcript and the summary tell it ("the Rams' herd raid on us:
    // won in 2 rounds"); empty when none was given.
    QString story;
    // The game time it came due.
    int time = 0;

    // "<kind> <clan> <outcome>".
    QString text() const;
    bool operator==(const RaidOnUs&) const = default;
};

// A management decision the chooser took.
struct HeadlessDecision {
    enum class Kind { Pass, Raid, HerdRaid, Emissary, Caravan, Exploration, HolyPlace, Warriors, Venture, Sacrifice, Ritual, Fortification, Council, Magic };

    HeadlessDecision(Kind kind = Kind::Pass, QString subject = {}, QString detail = {})
        : kind(kind), subject(std::move(subject)), detail(std::move(detail))
    {
    }

    Kind kind;
    // What it was about: the clan raided or visited, the exploring party's goal, the deity, the
    // warriors the clan has now, the venture's id, the myth, the fortification's bit, the chief
    // a reorganized council seats, or the magic's levels ("<area>=<level> ...").
    QString subject;
    // A holy place's size, a sacrifice's effect.
    QString detail;
    // A raid's or a herd raid's.
    RaidOutcome outcome;
    // The decision in words, as the transcript and the summary tell it ("We raided the Wheels,
    // who feud with us ...: won in 3 rounds"); empty when none was given.
    QString story;
    // The game time it was taken.
    int time = 0;

    // "pass", "raid <clan> <outcome>", "herd raid <clan> <outcome>", "emissary <clan>", "caravan
    // <clan>", "exploration <goal>", "holy place <deity> <size>", "warriors <count>", "venture
    // <id>", "sacrifice <deity> <effect>", "ritual <myth>", "fortification <bit>", "council
    // <chief>" or "magic <levels>".
    QString text() const;
    bool isRaid() const { return kind == Kind::Raid || kind == Kind::HerdRaid; }
    bool operator==(const HeadlessDecision&) const = default;
};

// A scene that stopped on a fault of its words (a run-time script error): the game went on
// without the rest of it.
struct SceneFault {
    QString scene;
    // What stopped it, as the interpreter says it.
    QString why;
    // The game time it stopped.
    int time = 0;

    // "<scene>: <why>".
    QString text() const { return QStringLiteral("%1: %2").arg(scene, why); }
    bool operator==(const SceneFault&) const = default;
};

// The texts of records, in order.
template <typename Record>
QStringList RecordTexts(const QList<Record>& records)
{
    QStringList texts;
    texts.reserve(records.size());
    for (const Record& record : records) texts.append(record.text());
    return texts;
}
