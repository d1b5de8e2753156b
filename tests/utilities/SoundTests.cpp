// The sound bank table, the sound engine layer and the music rules, against the silent backend.
#include "platform/Assert.h"
#include "platform/Bundle.h"
#include "platform/Dispatch.h"
#include "utilities/SoundBackend.h"
#include "utilities/SoundBank.h"
#include "platform/UserDefaults.h"
#include "utilities/VarnholSound.h"
#include "utilities/WwiseHelper.h"
#include "TestSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QRegularExpression>
#include <QSet>
#include <QFileInfo>
#include <QtEndian>
#include <gtest/gtest.h>

namespace {
// The macro is a string literal, which the compiler joins with the one after it.
QString sampleBankPath() { return QStringLiteral(VARNHOL_CONTENT_DIR "/Sounds/SoundBank.plist"); }

Bundle sampleBundle() { return Bundle(QStringLiteral(VARNHOL_CONTENT_DIR)); }

// A minimal property list holding `events` (the inside of the events dictionary).
QByteArray bankXml(const QByteArray& events)
{
    // The events go in as they are, without escaping, so callers must pass well-formed XML.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict><key>events</key><dict>" +
           events + "</dict></dict></plist>\n";
}

// A valid 16-bit mono PCM WAV file header and data.
bool isPcm16Wav(const QByteArray& bytes)
{
    // The size comes first because the reads below use fixed offsets up to byte 43. 44 bytes is
    // the plain header: 12 for RIFF and WAVE, 24 for the format chunk, 8 for the head of the data
    // chunk.
    if (bytes.size() < 44 || !bytes.startsWith("RIFF") || bytes.mid(8, 8) != "WAVEfmt ") return false;
    // Reads through qFromLittleEndian, which needs no alignment and gives the same value on a
    // big-endian machine.
    const auto u16 = [&](int at) { return qFromLittleEndian<quint16>(bytes.constData() + at); };
    const auto u32 = [&](int at) { return qFromLittleEndian<quint32>(bytes.constData() + at); };
    // Format 1 is PCM, with one channel and 16 bits per sample. Both stored sizes must fit the
    // file: one of 1044 bytes has to state 1000 for its data and 1036 for the RIFF chunk. A file
    // with another chunk ahead of its data does not pass.
    return u16(20) == 1 && u16(22) == 1 && u16(34) == 16 && bytes.mid(36, 4) == "data" &&
           u32(40) == quint32(bytes.size() - 44) && u32(4) == quint32(bytes.size() - 8);
}
}  // namespace

// --- The bank ------------------------------------------------------------------------------

// Every sound event the program plays by name, found where it is named, so that the list can
// never fall behind the code or the content:
// - in the sources (src/): each string literal among the arguments of a call of a function that
//   plays an event, and each string literal of a table of sound events or cues (a constant named
//   "k...SoundEvent", "k...MusicEvent" or "k...Cue", or their plurals: the sound layer's own
//   events and season cues, the debug console's music);
// - in the sample chapter's scenes: each Music line (a leading "*" asks for the cue as music).
// A call that names no event itself must pass on a name from one of those places; the names it
// may pass are listed in `relayed` with where they come from, and any other call is reported.
namespace {
// A name and the place it was found, "file:line" for a source and the path alone for a scene; the
// place is there for the failure message.
struct PlayedSound {
    QString name;
    QString where;
};

// Reads the sources and scenes as text with regular expressions. Names come back in the order
// found, with repeats. Calls whose event cannot be traced are appended to `unexplained`, which
// must not be null, and it is left to the caller to fail on them.
std::vector<PlayedSound> SoundsPlayedBySourcesAndScenes(QStringList* unexplained)
{
    // The match ends just behind the opening parenthesis, which is where the scan for the
    // arguments starts.
    static const QRegularExpression call(
        QStringLiteral("\\b(PlaySoundEffect|PostSoundEffect|PlayAdventureSound|PlayAdventureMusic|PlayMusicNamed|"
                       "PlaySeasonMusicNamed|playNavigationSound|postEvent)\\s*\\("));
    // Captures everything from the equals sign to the next semicolon, over several lines if need
    // be, so an array's names are caught together. The lookahead keeps comparisons with == from
    // passing as tables.
    static const QRegularExpression table(QStringLiteral("\\bk\\w*(?:SoundEvent|MusicEvent|Cue)s?(?:\\[\\])?\\s*=(?!=)\\s*([^;]*);"));
    static const QRegularExpression literal(QStringLiteral("\"([^\"\\\\]*)\""));
    // The multiline option lets ^ match at the start of each line and not just at the start of the
    // file.
    static const QRegularExpression musicLine(QStringLiteral("^\\s*Music\\s+\"([^\"]*)\""),
                                              QRegularExpression::MultilineOption);
    // What a call that names no event passes on, and where the names come from.
    static const QStringList relayed{
        QStringLiteral("event"),             // a player of effects hands on its caller's event
        QStringLiteral("cue"),               // a player of music hands on its caller's cue
        QStringLiteral("kStopMusicEvent"),   // a table of the sound layer
        QStringLiteral("kClickSoundEvent"),  // a table of the sound layer
        QStringLiteral("entry.cue"),         // the sound layer's season cues
        QStringLiteral("m_script->music()"),  // a scene's Music line
        QStringLiteral("script()->music()"),  // a scene's Music line
        QStringLiteral("music.mid(1)"),      // a news scene's Music line, as music
        QStringLiteral("music"),             // a news scene's Music line, as a sound
        QStringLiteral("entry"),             // the debug console's music cues
    };
    // Resolved to a path without "..", so that the places reported relative to it stay short.
    const QString root = QDir(QStringLiteral(VARNHOL_FIXTURES_DIR "/../..")).canonicalPath();
    std::vector<PlayedSound> played;
    // Adds each non-empty string literal in the text and tells whether there was one. For a call,
    // that answer decides whether it names its event itself or has to be explained.
    const auto addLiterals = [&](const QString& text, const QString& where) {
        auto it = literal.globalMatch(text);
        bool any = false;
        while (it.hasNext()) {
            const QString name = it.next().captured(1);
            if (name.isEmpty()) continue;
            played.push_back({name, where});
            any = true;
        }
        return any;
    };
    QDirIterator files(root + QStringLiteral("/src"), {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        const QString text = QString::fromUtf8(ReadFileBytes(path));
        const QString file = QDir(root).relativeFilePath(path);
        const auto lineOf = [&](qsizetype at) { return QStringLiteral("%1:%2").arg(file).arg(text.left(at).count(QLatin1Char('\n')) + 1); };
        auto calls = call.globalMatch(text);
        while (calls.hasNext()) {
            const QRegularExpressionMatch match = calls.next();
            // The arguments, up to the parenthesis that closes the call.
            qsizetype at = match.capturedEnd(), depth = 1;
            const qsizetype from = at;
            // The depth starts at 1 for the parenthesis the pattern already took. For
            // PlaySoundEffect(pick(x)) it runs 1, 2, 1, 0, and the loop stops one past the closing
            // parenthesis, hence the -1 in the length below.
            while (at < text.size() && depth > 0) {
                if (text[at] == QLatin1Char('(')) ++depth;
                else if (text[at] == QLatin1Char(')')) --depth;
                ++at;
            }
            // White space is reduced to single spaces, so that arguments spread over several lines
            // compare like those on one.
            const QString arguments = text.mid(from, at - from - 1).simplified();
            // The pattern also matches the functions' own declarations and definitions; a
            // parameter list gives itself away by its types.
            if (arguments.contains(QLatin1String("const ")) || arguments.contains(QLatin1String("QString&"))) continue;  // declared
            // Literals anywhere among the arguments count, so a call that chooses between two
            // names with ?: adds both.
            if (addLiterals(arguments, lineOf(match.capturedStart()))) continue;
            QString first = arguments.section(QLatin1Char(','), 0, 0).trimmed();
            // The prefix is 20 characters long: QString::fromLatin1(kStopMusicEvent) loses those
            // and the last parenthesis, leaving kStopMusicEvent to look up in `relayed`.
            if (first.startsWith(QLatin1String("QString::fromLatin1(")) && first.endsWith(QLatin1Char(')')))
                first = first.mid(20).chopped(1);
            // The first argument must equal an entry as a whole. A new way of passing a name on is
            // reported here until it is listed, and it should be listed only if its names are
            // collected elsewhere in this walk.
            if (!relayed.contains(first)) *unexplained << QStringLiteral("%1: %2(%3)").arg(lineOf(match.capturedStart()), match.captured(1), arguments);
        }
        auto tables = table.globalMatch(text);
        while (tables.hasNext()) {
            const QRegularExpressionMatch match = tables.next();
            // The result is of no interest here: a matching constant without string literals
            // simply adds nothing.
            addLiterals(match.captured(1), lineOf(match.capturedStart()));
        }
    }
    QDirIterator scenes(root + QStringLiteral("/content/scenes"), {QStringLiteral("*.scene")}, QDir::Files);
    while (scenes.hasNext()) {
        const QString path = scenes.next();
        auto lines = musicLine.globalMatch(QString::fromUtf8(ReadFileBytes(path)));
        while (lines.hasNext()) {
            QString name = lines.next().captured(1);
            // "*SeaSeason" and "SeaSeason" are the same event in the bank; a line left empty once
            // the star is gone is skipped.
            if (name.startsWith(QLatin1Char('*'))) name.remove(0, 1);
            if (!name.isEmpty()) played.push_back({name, QDir(root).relativeFilePath(path)});
        }
    }
    return played;
}
}  // namespace

TEST(SoundBank, TheSampleChapterHasEveryEventTheGameAndItsScenesPlay)
{
    QString error;
    const auto bank = SoundBank::load(sampleBankPath(), &error);
    ASSERT_TRUE(bank) << error.toStdString();
    QStringList unexplained;
    const std::vector<PlayedSound> played = SoundsPlayedBySourcesAndScenes(&unexplained);
    EXPECT_TRUE(unexplained.isEmpty()) << "calls that play a name from no known place:\n"
                                       << unexplained.join(QLatin1Char('\n')).toStdString();
    // The walk finds names of each kind: an effect's call, the sound layer's tables, the console's.
    QSet<QString> names;
    for (const PlayedSound& sound : played) names.insert(sound.name);
    // Guards against a walk that finds nothing, for instance after the folders have moved: the
    // loop below would then pass without checking a single name.
    for (const char* found : {"MenuNav", "StopMusic", "ClickStone", "StormSeason", "Kingship"}) EXPECT_TRUE(names.contains(QString::fromLatin1(found))) << found;
    for (const PlayedSound& sound : played)
        EXPECT_TRUE(bank->find(sound.name)) << sound.name.toStdString() << " (played at " << sound.where.toStdString() << ") is not in the sound bank";
    EXPECT_EQ(bank->find("StopMusic")->action, SoundEvent::Action::Stop);
    EXPECT_TRUE(bank->find("SeaSeason")->loop) << "music loops";
    EXPECT_FALSE(bank->find("ClickStone")->loop);

    for (const QString& name : bank->eventNames()) {
        const SoundEvent* event = bank->find(name);
        // A stop event names no sound file, so there is nothing to open for it.
        if (event->action != SoundEvent::Action::Play) continue;
        const QByteArray bytes = ReadFileBytes(event->file);
        EXPECT_TRUE(isPcm16Wav(bytes)) << event->file.toStdString();
        EXPECT_LT(bytes.size(), 16 * 1024) << event->file.toStdString() << " should stay a few KB";
    }
}

TEST(SoundBank, RefusesBadRecordsAndKeepsTheRest)
{
    QTemporaryDir dir;
    WriteFileBytes(dir.filePath("tone.wav"), "RIFF");
    // Lies one folder above the bank so that "../x.wav" names a file that exists. That record is
    // then refused for leaving the bank's folder, not for a missing file.
    WriteFileBytes(dir.filePath("x.wav"), "RIFF");
    const QString path = dir.filePath("Sounds/SoundBank.plist");
    QDir().mkpath(dir.filePath("Sounds"));
    QFile::copy(dir.filePath("tone.wav"), dir.filePath("Sounds/tone.wav"));
    // Each refused record has one thing wrong. "NotWav" points at the bank itself, a file that
    // exists but is no sound; the gain of 1.5 is above 1; the loop is text where a boolean
    // belongs.
    WriteFileBytes(path, bankXml(
        "<key>Good</key><dict><key>file</key><string>tone.wav</string><key>gain</key><real>0.5</real></dict>"
        "<key>Stop</key><dict><key>action</key><string>stop</string></dict>"
        "<key>Missing</key><dict><key>file</key><string>nothere.wav</string></dict>"
        "<key>Escapes</key><dict><key>file</key><string>../x.wav</string></dict>"
        "<key>NotWav</key><dict><key>file</key><string>SoundBank.plist</string></dict>"
        "<key>BadAction</key><dict><key>action</key><string>explode</string></dict>"
        "<key>BadGain</key><dict><key>file</key><string>tone.wav</string><key>gain</key><real>1.5</real></dict>"
        "<key>BadLoop</key><dict><key>file</key><string>tone.wav</string><key>loop</key><string>yes</string></dict>"
        "<key>NotADict</key><string>tone.wav</string>"));
    QString error;
    const auto bank = SoundBank::load(path, &error);
    ASSERT_TRUE(bank) << error.toStdString();
    EXPECT_EQ(bank->eventNames(), (QStringList{"Good", "Stop"}));
    EXPECT_DOUBLE_EQ(bank->find("Good")->gain, 0.5);
    // File names are resolved against the folder of the bank, so the result does not depend on the
    // working directory.
    EXPECT_EQ(bank->find("Good")->file, QDir(dir.filePath("Sounds")).filePath("tone.wav"));
}

TEST(SoundBank, ATableThatIsNotOneIsRefusedWithItsName)
{
    QTemporaryDir dir;
    const struct {
        const char* name;
        QByteArray content;
    } cases[] = {
        {"not a property list", "this is not XML"},
        {"no events dictionary", "<plist version=\"1.0\"><dict><key>other</key><dict/></dict></plist>"},
        {"events is a list", "<plist version=\"1.0\"><dict><key>events</key><array/></dict></plist>"},
    };
    // Unlike a bad record, which is dropped on its own, a table without an events dictionary fails
    // the whole load. The error has to contain the path, since that is what leads a reader of the
    // log to the file.
    for (const auto& c : cases) {
        const QString path = dir.filePath("SoundBank.plist");
        WriteFileBytes(path, c.content);
        QString error;
        EXPECT_FALSE(SoundBank::load(path, &error)) << c.name;
        EXPECT_TRUE(error.contains(path)) << c.name << ": " << error.toStdString();
    }
}

// --- Start-up and the music rules ------------------------------------------------------------

class Sound : public ::testing::Test {
protected:
    // Leaves sound allowed but not started, so that each test can choose how start-up happens.
    // MusicRules also calls it by hand between its cases, so it must work more than once on one
    // fixture.
    void SetUp() override
    {
        SetSoundEnabledUnderTests(true);
        ResetSoundForTesting();
        auto backend = std::make_unique<SilentSoundBackend>();
        // Taken before the move, as the helper owns the backend from then on. The pointer is good
        // only while the helper keeps this backend.
        silent = backend.get();
        WwiseHelper::sharedHelper().setBackend(std::move(backend));
        for (const char* key : {"adventureMusic", "seasonMusic", "soundEffects"}) defaults().setBool(true, key);
        // With no stored volume start-up uses 1, which is why "volume 100 1" is expected further
        // down.
        defaults().removeObjectForKey("masterVolume");
    }
    void TearDown() override
    {
        ResetSoundForTesting();
        SetSoundEnabledUnderTests(false);
        // The settings are shared by the whole test process, so anything left here would reach
        // other tests.
        for (const char* key : {"adventureMusic", "seasonMusic", "soundEffects", "masterVolume"})
            defaults().removeObjectForKey(key);
    }
    static UserDefaults& defaults() { return UserDefaults::standardUserDefaults(); }

    // Starts on the main thread, where the engine is ready as soon as the call returns. The calls
    // made by start-up itself are then cleared, so tests see only what they cause.
    void start()
    {
        ASSERT_TRUE(InitSoundEngineWithBundle(sampleBundle()));
        ASSERT_TRUE(SoundEngineReady());
        silent->clearCalls();
    }

    SilentSoundBackend* silent = nullptr;
};

TEST_F(Sound, StaysOffUnderTheTestRunnerUnlessATestTurnsItOn)
{
    // Undoes what SetUp allowed, which is the state other test suites run in.
    SetSoundEnabledUnderTests(false);
    EXPECT_FALSE(InitSoundEngineWithBundle(sampleBundle()));
    EXPECT_FALSE(SoundEngineReady());
    PlayClickSound();
    EXPECT_TRUE(silent->calls().isEmpty());
}

TEST_F(Sound, ABundleWithoutASoundBankLeavesSoundOffQuietly)
{
    QTemporaryDir empty;
    EXPECT_FALSE(InitSoundEngineWithBundle(Bundle(empty.path())));
    EXPECT_FALSE(SoundEngineReady());
    // Asked for while the engine is off: the cue is kept, whereas the click after it is lost for
    // good.
    PlayAdventureMusic("SeaSeason");
    PlayClickSound();
    EXPECT_TRUE(silent->calls().isEmpty());
    EXPECT_EQ(PendingMusic(), "SeaSeason") << "music asked for still waits; nothing plays it";

    QTemporaryDir broken;
    WriteFileBytes(broken.filePath("Sounds/SoundBank.plist"), "not a property list");
    EXPECT_FALSE(InitSoundEngineWithBundle(Bundle(broken.path()))) << "an unreadable bank is no start either";
    EXPECT_FALSE(SoundEngineReady());

    EXPECT_TRUE(InitSoundEngineWithBundle(sampleBundle())) << "a later start with a bank works";
    // The cue asked for before the two failed starts has survived them and plays now.
    EXPECT_EQ(CurrentMusic(), "SeaSeason");
}

TEST_F(Sound, StartUpRegistersTheTwoObjectsAppliesTheVolumeAndStartsTheTick)
{
    // Stored before start-up, which is when the setting is read.
    defaults().setDouble(0.5, "masterVolume");
    ASSERT_TRUE(InitSoundEngineWithBundle(sampleBundle()));
    WwiseHelper& helper = WwiseHelper::sharedHelper();
    EXPECT_TRUE(helper.isRegistered(kMusicGameObject));
    EXPECT_TRUE(helper.isRegistered(kSoundEffectsGameObject));
    // The backend notes each call as verb, object, value. Object 100 carries the music and 200 the
    // effects, and both get the stored volume.
    EXPECT_EQ(silent->calls(), (QStringList{"volume 100 0.5", "volume 200 0.5"}));
    EXPECT_FALSE(helper.renderTimerRunning()) << "the timer starts on the main queue's next turn";
    DrainMainQueue(0);
    EXPECT_TRUE(helper.renderTimerRunning());
    const int before = silent->renderCount();
    DrainMainQueue(150);
    // Compares with the count before and not with a fixed number, since how often the timer fires
    // in that time varies.
    EXPECT_GT(silent->renderCount(), before) << "the tick renders";
}

TEST_F(Sound, VolumesAreClampedAndABadSettingMeansFullVolume)
{
    start();
    // Values outside 0 to 1 are pulled to the nearer end: 7 becomes 1 and -1 becomes 0.
    SetSoundVolume(7.0);
    EXPECT_DOUBLE_EQ(WwiseHelper::sharedHelper().volume(kMusicGameObject), 1.0);
    SetSoundVolume(-1.0);
    EXPECT_DOUBLE_EQ(WwiseHelper::sharedHelper().volume(kSoundEffectsGameObject), 0.0);
    defaults().setObject(QStringLiteral("loud"), "masterVolume");
    // The setting is read again on coming back to the front, so the pair of calls makes the bad
    // text count. The volume was 0 until then, so the 1 below cannot be left over.
    SoundWillResignActive();
    SoundDidBecomeActive();
    EXPECT_DOUBLE_EQ(WwiseHelper::sharedHelper().volume(kMusicGameObject), 1.0);
}

TEST_F(Sound, StartingOnTheBackgroundQueueTouchesTheMusicStateOnlyOnTheMainThread)
{
    PlayAdventureMusic("FireSeason");  // before start-up: waits
    bool result = false;
    DispatchBackground([&] { result = InitSoundEngineWithBundle(sampleBundle()); });
    // Has to come before `result` is read, and before the test can return, because the block
    // writes to it by reference.
    WaitForBackgroundQueue();
    EXPECT_TRUE(result);
    EXPECT_FALSE(SoundEngineReady()) << "the rest of start-up waits for the main queue";
    EXPECT_EQ(PendingMusic(), "FireSeason");
    // Runs the part that was queued for the main thread: the engine becomes ready and the waiting
    // cue starts.
    DrainMainQueue(0);
    EXPECT_TRUE(SoundEngineReady());
    EXPECT_EQ(CurrentMusic(), "FireSeason");
    EXPECT_TRUE(silent->calls().contains("play 100 FireSeason"));
}

TEST_F(Sound, BeforeStartUpEffectsAreDroppedAndTheLastEnabledCuePlaysOnce)
{
    PlaySoundEffect("Raid");
    PlayAdventureMusic("Battle");
    PlayAdventureMusic("Mystery");
    PlayMusicNamed("Intro", false);  // a disabled cue does not replace the waiting one
    PlayPendingMusic();              // nothing is ready to play it: it keeps waiting
    EXPECT_TRUE(silent->calls().isEmpty());
    EXPECT_EQ(PendingMusic(), "Mystery");

    ASSERT_TRUE(InitSoundEngineWithBundle(sampleBundle()));
    // Volumes are set before any music sounds. The stop comes ahead of the play even though
    // nothing was playing, and neither Raid nor Battle appears.
    EXPECT_EQ(silent->calls(), (QStringList{"volume 100 1", "volume 200 1", "stop 100", "play 100 Mystery"}));
    EXPECT_EQ(CurrentMusic(), "Mystery");
    EXPECT_TRUE(PendingMusic().isEmpty());
}

namespace {
// One step of a music case: an action and the backend calls it makes ("; "-separated).
struct MusicStep {
    const char* action;
    // Empty when the step must not reach the backend at all.
    const char* calls;
};
struct MusicCase {
    const char* name;
    std::vector<MusicStep> steps;
    // The cue the sound layer regards as playing, which a cue missing from the bank can be as
    // well.
    const char* current;  // after the last step
    const char* pending;
};

// Actions: "adventure <cue>", "season <n>", "seasonNamed <cue>", "hold", "pending", "stop",
// "effect <event>", "click", "adventureSound <event>", "set <setting> <0|1>".
void perform(const QString& action)
{
    // Words are split at single spaces and used without a check, so a step must give its verb as
    // many words as it needs, and cue names cannot contain spaces.
    const QStringList w = action.split(' ');
    const QString& verb = w[0];
    if (verb == "adventure") PlayAdventureMusic(w[1]);
    else if (verb == "season") PlaySeasonMusic(w[1].toInt());
    else if (verb == "seasonNamed") PlaySeasonMusicNamed(w[1]);
    else if (verb == "hold") HoldMusicForScene();
    else if (verb == "pending") PlayPendingMusic();
    else if (verb == "stop") StopAdventureMusic();
    else if (verb == "effect") PlaySoundEffect(w[1]);
    else if (verb == "click") PlayClickSound();
    else if (verb == "adventureSound") PlayAdventureSound(w[1]);
    else if (verb == "set") UserDefaults::standardUserDefaults().setBool(w[2] == "1", w[1]);
    else FAIL() << "unknown step " << action.toStdString();
}

// A change of cue shows as a stop followed by a play on object 100, and asking for the current cue
// again shows as nothing. Seasons 6 and 999 give no calls after season 1 because they lead to the
// same cue, SeaSeason. During a hold a cue causes just the stop, and its play follows with
// "pending".
const MusicCase kMusicCases[] = {
    {"the same cue asked for twice plays once",
     {{"adventure SeaSeason", "stop 100; play 100 SeaSeason"}, {"adventure SeaSeason", ""}}, "SeaSeason", ""},
    {"a new cue stops the old one",
     {{"adventure Battle", "stop 100; play 100 Battle"}, {"adventure Mystery", "stop 100; play 100 Mystery"}},
     "Mystery", ""},
    {"music off stops the cue that plays, even when it is asked for again",
     {{"adventure Battle", "stop 100; play 100 Battle"}, {"set adventureMusic 0", ""}, {"adventure Battle", "stop 100"}},
     "", ""},
    {"music off plays nothing new",
     {{"set adventureMusic 0", ""}, {"adventure Mystery", "stop 100"}}, "", ""},
    {"a cue asked for during a scene's hold starts only when pending music plays",
     {{"hold", ""}, {"adventure Battle", "stop 100"}, {"pending", "stop 100; play 100 Battle"}}, "Battle", ""},
    {"the last cue asked for during a hold wins",
     {{"hold", ""}, {"adventure Battle", "stop 100"}, {"adventure Mystery", "stop 100"},
      {"pending", "stop 100; play 100 Mystery"}},
     "Mystery", ""},
    {"pending music with nothing pending clears the hold only",
     {{"hold", ""}, {"pending", ""}, {"adventure Battle", "stop 100; play 100 Battle"}}, "Battle", ""},
    {"a season cue clears the hold at once",
     {{"hold", ""}, {"season 2", "stop 100; play 100 FireSeason"}}, "FireSeason", ""},
    {"a season cue by name clears the hold at once",
     {{"hold", ""}, {"seasonNamed Intro", "stop 100; play 100 Intro"}}, "Intro", ""},
    {"seasons 1, 6 and 999 share the sea music",
     {{"season 1", "stop 100; play 100 SeaSeason"}, {"season 6", ""}, {"season 999", ""},
      {"season 3", "stop 100; play 100 EarthSeason"}, {"season 4", "stop 100; play 100 DarkSeason"},
      {"season 5", "stop 100; play 100 StormSeason"}},
     "StormSeason", ""},
    {"an unknown season stops the music",
     {{"season 1", "stop 100; play 100 SeaSeason"}, {"season 7", "stop 100"}}, "", ""},
    {"season music off stops it",
     {{"season 1", "stop 100; play 100 SeaSeason"}, {"set seasonMusic 0", ""}, {"season 1", "stop 100"}}, "", ""},
    {"stopping forgets the cue so that it can start again",
     {{"adventure Battle", "stop 100; play 100 Battle"}, {"stop", "stop 100"},
      {"adventure Battle", "stop 100; play 100 Battle"}},
     "Battle", ""},
    {"effects follow their setting",
     {{"effect Raid", "play 200 Raid"}, {"click", "play 200 ClickStone"}, {"set soundEffects 0", ""},
      {"effect Raid", ""}, {"click", ""}},
     "", ""},
    {"a scene's sounds follow the adventure music setting",
     {{"adventureSound Exploration", "play 200 Exploration"}, {"set adventureMusic 0", ""},
      {"adventureSound Exploration", ""}},
     "", ""},
    {"a cue the bank does not have is the current music but plays nothing",
     {{"adventure NoSuchCue", "stop 100"}, {"adventure NoSuchCue", ""}}, "NoSuchCue", ""},
};
}  // namespace

TEST_F(Sound, MusicRules)
{
    for (const MusicCase& c : kMusicCases) {
        SCOPED_TRACE(c.name);
        // Gives each case a fresh engine, backend and settings within a single test. The
        // framework's own SetUp came before the loop and its TearDown follows it, so the two stay
        // paired.
        TearDown();
        SetUp();
        start();
        for (const MusicStep& step : c.steps) {
            // Cleared before each step, so the calls compared below belong to that step alone.
            silent->clearCalls();
            perform(QString::fromLatin1(step.action));
            EXPECT_EQ(silent->calls().join("; "), QString::fromLatin1(step.calls)) << "after " << step.action;
        }
        EXPECT_EQ(CurrentMusic(), QString::fromLatin1(c.current));
        EXPECT_EQ(PendingMusic(), QString::fromLatin1(c.pending));
    }
}

TEST_F(Sound, GoingInactiveStopsTheTickAndComingBackRestartsIt)
{
    start();
    // Start-up only queues the timer's start, so the main queue has to run once before the timer
    // can be seen running.
    DrainMainQueue(0);
    WwiseHelper& helper = WwiseHelper::sharedHelper();
    ASSERT_TRUE(helper.renderTimerRunning());

    SoundWillResignActive();
    EXPECT_FALSE(helper.renderTimerRunning());
    EXPECT_EQ(silent->calls(), QStringList{"suspend"});
    // Counted after the engine was told to go inactive, so any later render would show as a
    // difference.
    const int renders = silent->renderCount();
    DrainMainQueue(100);
    EXPECT_EQ(silent->renderCount(), renders) << "no rendering while inactive";

    // Changed while inactive to show that coming back reads the setting again, and that it does so
    // after the backend has resumed.
    defaults().setDouble(0.25, "masterVolume");
    silent->clearCalls();
    SoundDidBecomeActive();
    EXPECT_EQ(silent->calls(), (QStringList{"resume", "volume 100 0.25", "volume 200 0.25"}));
    EXPECT_TRUE(helper.renderTimerRunning());
}

TEST_F(Sound, TheTickQueuedAtStartUpDoesNotStartWhileInactive)
{
    ASSERT_TRUE(InitSoundEngineWithBundle(sampleBundle()));
    SoundWillResignActive();  // before the main queue's next turn
    // Runs the queued start, which has to notice that the app went inactive in the meantime and
    // leave the timer alone.
    DrainMainQueue(0);
    EXPECT_FALSE(WwiseHelper::sharedHelper().renderTimerRunning());
    SoundDidBecomeActive();
    // Here the timer runs without another turn of the main queue, unlike at start-up.
    EXPECT_TRUE(WwiseHelper::sharedHelper().renderTimerRunning());
}

TEST_F(Sound, EventsNeedARegisteredObjectAndAKnownName)
{
    start();
    WwiseHelper& helper = WwiseHelper::sharedHelper();
    // The event is in the bank, so the unregistered object 300 is the only reason for the refusal.
    EXPECT_FALSE(helper.postEvent("ClickStone", 300));
    // A sound the bank lacks is missing, not an error: said once in the log, play goes on.
    LogCapture log;
    EXPECT_FALSE(helper.postEvent("NoSuchEvent", kSoundEffectsGameObject));
    // Posted a second time to show that the message is logged once per missing name and not once
    // per attempt.
    EXPECT_FALSE(helper.postEvent("NoSuchEvent", kSoundEffectsGameObject));
    EXPECT_EQ(log.lines().filter("missing sound event NoSuchEvent").size(), 1) << log.lines().join('\n').toStdString();
    EXPECT_TRUE(log.lines().filter("ERROR").isEmpty()) << log.lines().join('\n').toStdString();
    EXPECT_TRUE(helper.postEvent("ClickStone", kSoundEffectsGameObject));
    // Just the last post reached the backend; the three refused ones left no trace there.
    EXPECT_EQ(silent->calls(), QStringList{"play 200 ClickStone"});
}

TEST_F(Sound, MusicIsPlayedFromTheMainThreadOnly)
{
    start();
    bool threw = false;
    DispatchBackground([&] {
        // Caught inside the block, because an exception thrown on the background thread cannot be
        // caught by the test's own.
        try {
            PlayAdventureMusic("Battle");
        } catch (const NSInternalInconsistencyException&) {
            threw = true;
        }
    });
    // Waits for the block to finish before `threw` is read, which is what makes a plain bool
    // enough.
    WaitForBackgroundQueue();
    EXPECT_TRUE(threw);
    // The refusal comes before the music state changes, so Battle has not become the current cue.
    EXPECT_TRUE(CurrentMusic().isEmpty());
}

TEST(SilentSoundBackend, KeepsOnlyTheRecentCalls)
{
    SilentSoundBackend silent;
    SoundEvent event;
    // Calls the backend directly, with more plays than it keeps. How many remain is left open:
    // fewer than 1000, with the newest, number 999, at the end.
    for (int i = 0; i < 1000; ++i) {
        event.name = QString::number(i);
        silent.play(200, event);
    }
    ASSERT_FALSE(silent.calls().isEmpty());
    EXPECT_LT(silent.calls().size(), 1000);
    EXPECT_EQ(silent.calls().last(), "play 200 999");
}
