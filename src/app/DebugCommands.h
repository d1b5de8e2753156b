// The testers' commands on the running game: the named commands of the debug console (forced
// raids, skipped years, exploration, learned blessings and spirits, forced skill-test degrees,
// cloud records, achievements and the debug switches), the console's script actions (run now,
// queue, force as the next exploration) and its forced results and die rolls. The console is
// only a view over these calls; tests call them the same way. Each acts on the shared game at
// once; nothing of it is saved except what it changes in the game.
#pragma once

#include <QString>
#include <QStringList>

class Clan;
class Person;

namespace DebugSwitches {
// Process-wide, off at start, never saved.
bool showZoneNames();
bool debugZones();
bool showTempleHP();
void reset();
}  // namespace DebugSwitches

class DebugCommands {
public:
    // What a command did: whether the name is a command, whether the console closes afterwards,
    // and the text for its information pane (empty: the pane keeps what it shows).
    struct Result {
        bool known = false;
        bool closesConsole = true;
        QString info;
    };

    // The raid commands of the chapter (`chapterCode` 1 or another), then the general commands.
    static QStringList allCommands(int chapterCode);
    // The music cues of the console's music mode.
    static QStringList allMusic();

    // Runs the command named `command` (exact names, as listed). Unless the command says
    // otherwise, "kUpdateUINotification" is posted afterwards.
    static Result doCommand(const QString& command);

    // --- Script actions ---------------------------------------------------------------------
    // Shows `name` now: it leaves the queue, is queued ahead of everything due and dispatched.
    static void runScript(const QString& name);
    // Queues `name` ahead of everything due this turn (any earlier queued item of it goes).
    static void queueScript(const QString& name);
    // Forces `name` as the next mid-mission scene of its kind (by its tags); a warning to show
    // when it does not look like an exploration script (the variables are set anyway).
    struct Warning {
        QString title;
        QString message;
    };
    static Warning exploreScript(const QString& name);
    // The scene trigger: the person (when given) becomes "triggerValue", else the clan
    // "triggerClan".
    static void setTrigger(const Clan* clan, const Person* person);
    // Writes a note into the log and the saga of the current year.
    static void annotate(const QString& note);

    // --- Forced results ------------------------------------------------------------------------
    static void pushWin();
    static void pushLose();
    static void resetWinLose();
    static void pushMax();
    static void pushOne();
    // The forced results ("W"/"L") and die rolls, space-separated.
    static QString forceInfo();

    // --- Information ------------------------------------------------------------------------------
    // The command mode's pane: the skill-test record, worship points, disabled tags and the
    // chapter's "DEBUG_DialogInfo" text.
    static QString commandInfo();
    // The music and script modes' pane: the player clan's state, recent scripts and the queue.
    static QString stateInfo();
    // A script's description for the script mode, with its trigger condition's verdict.
    static QString scriptInfo(const QString& name);
    // The scene and code scripts the console lists (sorted by index, no unit-test scripts).
    static QStringList scriptNames();
};
