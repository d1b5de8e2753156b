// The game's sound: starting the sound engine, the music rules (one current cue, the settings
// that silence music and effects, new music held back while a scene screen is installed) and
// sound effects. Music plays on game object 100, effects on 200. Main thread, except
// InitSoundEngine, which may run on the background queue.
#pragma once

#include <QString>

class Bundle;

inline constexpr int kMusicGameObject = 100;
inline constexpr int kSoundEffectsGameObject = 200;

// Starts the sound engine with the main bundle's sound bank ("Sounds/SoundBank.plist"). False,
// with a log line, when the bundle has no bank or it cannot be read: sound stays off for the run.
// The bank is read on the calling thread; the rest of start-up (game objects, volume, the music
// asked for meanwhile) runs on the main queue, at once when called there.
bool InitSoundEngine();
bool InitSoundEngineWithBundle(const Bundle& bundle);

// The volume of both game objects (the setting "masterVolume").
void SetSoundVolume(double volume);

// The music rule: before start-up finishes an enabled cue waits as pending; a cue asked for
// again while it plays does not restart; otherwise the current music stops and, when enabled,
// the cue plays (or waits as pending while a scene holds music back). Not enabled: music stops.
void PlayMusicNamed(const QString& cue, bool enabled);
// The setting "adventureMusic": music and sounds of scenes.
bool AdventureMusicEnabled();
void PlayAdventureMusic(const QString& cue);
// Season screens: clears the scene hold, then plays the season's cue under "seasonMusic"
// (1, 6 and 999 "SeaSeason", 2 "FireSeason", 3 "EarthSeason", 4 "DarkSeason", 5 "StormSeason";
// any other season stops the music).
void PlaySeasonMusic(int season);
void PlaySeasonMusicNamed(const QString& cue);
// A scene or raid screen is being shown: new music waits as pending.
void HoldMusicForScene();
// The next screen is installed: clears the hold and plays what is pending.
void PlayPendingMusic();
void StopCurrentMusic();
void StopAdventureMusic();
void StopSeasonMusic();

// Effects: posted once the engine is ready, dropped before.
void PostSoundEffect(const QString& event);
void PlaySoundEffect(const QString& event);     // under the setting "soundEffects"
void PlayClickSound();                          // "ClickStone" under "soundEffects"
void PlayAdventureSound(const QString& event);  // under "adventureMusic"

// The render tick: StartSoundTick queues StartSoundTimer on the main queue.
void StartSoundTick();
void StartSoundTimer();
// The application goes inactive (the render timer stops, playback pauses) and comes back
// (the engine wakes, "masterVolume" is applied again and the timer restarts).
void SoundWillResignActive();
void SoundDidBecomeActive();

// What the rules decided, for screens and tests.
bool SoundEngineReady();
QString CurrentMusic();
QString PendingMusic();
bool MusicHeldForScene();

// Under the test runner sound stays off unless a test turns it on.
void SetSoundEnabledUnderTests(bool enabled);
// Tests: back to unstarted (no engine, no music state, the silent backend).
void ResetSoundForTesting();
