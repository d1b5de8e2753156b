// The music rules and the sound engine's start-up over WwiseHelper.
#include "utilities/VarnholSound.h"

#include "platform/Assert.h"
#include "platform/Bundle.h"
#include "platform/Dispatch.h"
#include "utilities/Log.h"
#include "platform/RunningUnitTests.h"
#include "utilities/SoundBank.h"
#include "platform/UserDefaults.h"
#include "utilities/WwiseHelper.h"

#include <atomic>
#include <utility>

namespace {
const QString kSettingAdventureMusic = QStringLiteral("adventureMusic");
const QString kSettingSeasonMusic = QStringLiteral("seasonMusic");
const QString kSettingSoundEffects = QStringLiteral("soundEffects");
const QString kSettingMasterVolume = QStringLiteral("masterVolume");
const QString kStopMusicEvent = QStringLiteral("StopMusic");
const QString kClickSoundEvent = QStringLiteral("ClickStone");

struct SeasonCue {
    int season;
    const char* cue;
};
// Seasons 1, 6 and 999 share a cue, so moving from one of them to another lets the music play on:
// PlayMusicNamed sees the cue that is already current.
constexpr SeasonCue kSeasonCues[] = {
    {1, "SeaSeason"}, {2, "FireSeason"}, {3, "EarthSeason"}, {4, "DarkSeason"},
    {5, "StormSeason"}, {6, "SeaSeason"}, {999, "SeaSeason"},
};

// The music state. Main thread only: start-up hands over to the main queue before touching it.
struct MusicState {
    // Set once by finishStart. Until then cues wait, and stops and effects post nothing.
    bool ready = false;
    // The cue last started and not stopped since; empty when there is none.
    QString current;
    // A single slot: a later cue that has to wait replaces the earlier one.
    QString pending;
    // Holds back new cues only; setting it does not stop the music that is playing.
    bool sceneHold = false;
};
MusicState& soundState()
{
    static MusicState s;
    return s;
}

// Atomic because start-up may be asked for from a background thread, while the music state belongs
// to the main thread.
std::atomic<bool> g_startRequested{false};
std::atomic<bool> g_soundEnabledUnderTests{false};

void assertSoundOnMainThread()
{
    VH_ASSERT(IsMainThread(), QStringLiteral("music and effects are played from the main thread"));
}

bool setting(const QString& key) { return UserDefaults::standardUserDefaults().boolForKey(key); }

double masterVolume()
{
    // Read as a QVariant so that a setting never made can be told from a volume of 0, which is a
    // valid choice.
    const QVariant value = UserDefaults::standardUserDefaults().objectForKey(kSettingMasterVolume);
    // Never set and no default registered: full volume rather than silence.
    if (!value.isValid()) return 1.0;
    // A failed conversion returns 0, which would mute the game, so the flag decides and not the
    // number.
    bool ok = false;
    const double volume = value.toDouble(&ok);
    if (!ok) {
        Log::error(QStringLiteral("setting %1 \"%2\" is not a number; full volume")
                       .arg(kSettingMasterVolume, value.toString()));
        return 1.0;
    }
    return volume;
}

// Plays the cue that waited, if any. The pending slot is emptied first, so that a cue that has
// to wait again (the engine is not ready yet) is kept rather than lost.
void playPending()
{
    const QString cue = std::exchange(soundState().pending, QString());
    // Passes true because only cues that were enabled when asked for reach the slot; the setting
    // is not read again.
    if (!cue.isEmpty()) PlayMusicNamed(cue, true);
}

// The part of start-up that touches the music state, on the main thread.
void finishStart(SoundBank bank)
{
    // The order matters. The game objects must be registered before the volume is set, since
    // WwiseHelper ignores a volume for an unknown object. The volume comes before the waiting cue,
    // which would otherwise start at the 1.0 given at registration. The ready flag must be set
    // before playPending, or the cue would only go back to waiting.
    WwiseHelper& helper = WwiseHelper::sharedHelper();
    helper.installBank(std::move(bank));
    helper.registerGameObject(kMusicGameObject, QStringLiteral("Music"));
    helper.registerGameObject(kSoundEffectsGameObject, QStringLiteral("Sound Effects"));
    // Only queued here: the tick looks at the ready flag when it runs on the main queue, after
    // this function has set it.
    StartSoundTick();
    soundState().ready = true;
    SetSoundVolume(masterVolume());
    playPending();
}
}  // namespace

bool InitSoundEngine() { return InitSoundEngineWithBundle(Bundle::mainBundle()); }

bool InitSoundEngineWithBundle(const Bundle& bundle)
{
    // Tested before the start is claimed, so a test that turns sound on later can still start the
    // engine.
    if (RunningUnitTests() && !g_soundEnabledUnderTests) {
        Log::message(QStringLiteral("sound stays off under the test runner"));
        return false;
    }
    // The exchange tests and claims in one step, so of two simultaneous calls only one loads the
    // bank. The other gets true although start-up may still be under way; SoundEngineReady tells
    // when it is done.
    if (g_startRequested.exchange(true)) return true;  // started once per run

    const QString path = bundle.pathForResource(QStringLiteral("SoundBank"), QStringLiteral("plist"),
                                                QStringLiteral("Sounds"));
    if (path.isEmpty()) {
        Log::message(QStringLiteral("sound: the bundle %1 has no Sounds/SoundBank.plist; sound stays off")
                         .arg(bundle.bundlePath()));
        // Gives the claim back, so that a later call tries again instead of reporting a start that
        // never happened.
        g_startRequested = false;
        return false;
    }
    QString error;
    std::optional<SoundBank> bank = SoundBank::load(path, &error);
    if (!bank) {
        Log::error(QStringLiteral("sound stays off: %1").arg(error));
        g_startRequested = false;
        return false;
    }
    Log::message(QStringLiteral("sound engine: %1 events from %2").arg(bank->size()).arg(path));

    // On another thread the bank moves into the queued task, and true is returned before the
    // engine is ready. The lambda is mutable because it moves the bank out of its own capture.
    if (IsMainThread()) finishStart(std::move(*bank));
    else DispatchMain([bank = std::move(*bank)]() mutable { finishStart(std::move(bank)); });
    return true;
}

void SetSoundVolume(double volume)
{
    assertSoundOnMainThread();
    WwiseHelper& helper = WwiseHelper::sharedHelper();
    helper.setVolume(kMusicGameObject, volume);
    helper.setVolume(kSoundEffectsGameObject, volume);
    helper.renderAudio();
}

void PlayMusicNamed(const QString& cue, bool enabled)
{
    assertSoundOnMainThread();
    MusicState& s = soundState();
    if (!s.ready) {
        // A disabled cue changes nothing here: no music plays yet, and a cue already waiting
        // stays.
        if (enabled) s.pending = cue;
        return;
    }
    // A cue asked for again while it plays does not restart; a disabled setting always stops.
    if (enabled && cue == s.current) return;
    // Stops before looking at the hold, so during a scene the old music falls silent at once while
    // the new cue waits.
    StopCurrentMusic();
    if (!enabled) return;
    if (s.sceneHold) {
        s.pending = cue;
        return;
    }
    // Must follow StopCurrentMusic, which clears this field.
    s.current = cue;
    WwiseHelper& helper = WwiseHelper::sharedHelper();
    helper.postEvent(cue, kMusicGameObject);
    helper.renderAudio();
}

bool AdventureMusicEnabled() { return setting(kSettingAdventureMusic); }

void PlayAdventureMusic(const QString& cue) { PlayMusicNamed(cue, AdventureMusicEnabled()); }

void PlaySeasonMusic(int season)
{
    assertSoundOnMainThread();
    // Cleared before the cue is asked for; with the hold still set, the cue would go to the
    // pending slot instead of playing.
    soundState().sceneHold = false;
    for (const SeasonCue& entry : kSeasonCues) {
        if (entry.season == season) {
            PlayMusicNamed(QString::fromLatin1(entry.cue), setting(kSettingSeasonMusic));
            return;
        }
    }
    // Reached only by a season without a table entry, such as 7.
    StopCurrentMusic();
}

void PlaySeasonMusicNamed(const QString& cue)
{
    assertSoundOnMainThread();
    soundState().sceneHold = false;
    PlayMusicNamed(cue, setting(kSettingSeasonMusic));
}

void HoldMusicForScene()
{
    assertSoundOnMainThread();
    soundState().sceneHold = true;
}

void PlayPendingMusic()
{
    assertSoundOnMainThread();
    // The hold has to go first, or playPending would put the cue straight back into the slot.
    soundState().sceneHold = false;
    playPending();
}

void StopCurrentMusic()
{
    assertSoundOnMainThread();
    MusicState& s = soundState();
    // Forgetting the cue lets the same one be started again later; PlayMusicNamed would otherwise
    // take it for still playing. A pending cue is left waiting.
    s.current.clear();
    if (!s.ready) return;
    WwiseHelper& helper = WwiseHelper::sharedHelper();
    helper.postEvent(kStopMusicEvent, kMusicGameObject);
    helper.renderAudio();
}

void StopAdventureMusic() { StopCurrentMusic(); }
void StopSeasonMusic() { StopCurrentMusic(); }

void PostSoundEffect(const QString& event)
{
    assertSoundOnMainThread();
    // Effects are not kept for later as music is: one that comes before the engine is ready would
    // sound out of place afterwards.
    if (!soundState().ready) return;
    WwiseHelper& helper = WwiseHelper::sharedHelper();
    helper.postEvent(event, kSoundEffectsGameObject);
    helper.renderAudio();
}

void PlaySoundEffect(const QString& event)
{
    // The setting is checked here and not in PostSoundEffect, which plays whatever it is given
    // once the engine is ready.
    if (setting(kSettingSoundEffects)) PostSoundEffect(event);
}

void PlayClickSound() { PlaySoundEffect(kClickSoundEvent); }

void PlayAdventureSound(const QString& event)
{
    if (AdventureMusicEnabled()) PostSoundEffect(event);
}

void StartSoundTick()
{
    // Not when the engine was reset meanwhile; not while the application is inactive (becoming
    // active starts the timer again).
    DispatchMain([] {
        if (soundState().ready && !WwiseHelper::sharedHelper().isSuspended()) StartSoundTimer();
    });
}

void StartSoundTimer() { WwiseHelper::sharedHelper().startRenderTimer(); }

void SoundWillResignActive()
{
    assertSoundOnMainThread();
    // Before start-up has finished there is no timer to stop.
    if (!soundState().ready) return;
    WwiseHelper& helper = WwiseHelper::sharedHelper();
    helper.stopRenderTimer();
    helper.suspend();
}

void SoundDidBecomeActive()
{
    assertSoundOnMainThread();
    if (!soundState().ready) return;
    WwiseHelper& helper = WwiseHelper::sharedHelper();
    helper.wakeFromSuspend();
    // Read afresh, so a volume changed while the application was inactive takes effect on return.
    SetSoundVolume(masterVolume());
    StartSoundTimer();
}

bool SoundEngineReady() { return soundState().ready; }
QString CurrentMusic() { return soundState().current; }
QString PendingMusic() { return soundState().pending; }
bool MusicHeldForScene() { return soundState().sceneHold; }

void SetSoundEnabledUnderTests(bool enabled) { g_soundEnabledUnderTests = enabled; }

void ResetSoundForTesting()
{
    assertSoundOnMainThread();
    // With the ready flag false again, a tick still waiting in the main queue does not start the
    // timer.
    soundState() = MusicState();
    // Lets InitSoundEngine run anew. Whether sound is enabled under tests is kept as it was set.
    g_startRequested = false;
    WwiseHelper::sharedHelper().reset();
}
