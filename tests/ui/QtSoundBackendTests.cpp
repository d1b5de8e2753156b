// The audio-device sound backend: what each game object holds after events, volumes, stops and
// suspension, and how the sound layer treats it on a machine without audio output.
#include "platform/Dispatch.h"
#include "ui/sound/QtSoundBackend.h"
#include "utilities/SoundBank.h"
#include "utilities/VarnholSound.h"
#include "utilities/WwiseHelper.h"
#include "TestSupport.h"

#include <QMediaDevices>
#include <QSoundEffect>
#include <gtest/gtest.h>

namespace {
// Each test loads its own bank from the content directory. A failed load is recorded with the
// loader's message and yields an empty bank, and the calling test runs on because EXPECT does not
// abort. The tests dereference what find() returns, so every cue they name has to exist in
// SoundBank.plist.
SoundBank sampleBank()
{
    QString error;
    auto bank = SoundBank::load(QStringLiteral(VARNHOL_CONTENT_DIR "/Sounds/SoundBank.plist"), &error);
    EXPECT_TRUE(bank) << error.toStdString();
    return bank ? *bank : SoundBank();
}

// Qt reads sound files on a thread of its own: let every file finish loading before the backend
// goes, so that no read is still under way when the test program ends.
void settle(const QtSoundBackend& backend)
{
    // Asks the backend for its voices afresh on each call, across both game objects, so the loop
    // below sees loads finish. One voice still loading is enough to keep it busy.
    const auto busy = [&] {
        for (int object : {kMusicGameObject, kSoundEffectsGameObject})
            for (const auto& v : backend.voices(object))
                if (v.loading) return true;
        return false;
    };
    // At most 200 rounds of 10 ms, the 2 s of the message, ending early once nothing loads. The
    // check after the loop asks again, so a load that ends in the last round still passes.
    for (int i = 0; i < 200 && busy(); ++i) DrainMainQueue(10);
    EXPECT_FALSE(busy()) << "sound files still loading after 2 s";
}

// The result points into the list passed in, so it is valid only while that list lives unchanged.
// Null means that no voice carries the event.
const QtSoundBackend::VoiceState* voiceOf(const QList<QtSoundBackend::VoiceState>& voices, const QString& event)
{
    for (const auto& v : voices)
        if (v.event == event) return &v;
    return nullptr;
}
}  // namespace

TEST(QtSoundBackend, MusicLoopsEffectsPlayOnceAtTheObjectsVolumeTimesTheGain)
{
    const SoundBank bank = sampleBank();
    QtSoundBackend backend;
    // Set before anything plays, so the voice created next has to pick up the object's stored
    // volume.
    backend.setVolume(kMusicGameObject, 0.5);
    backend.play(kMusicGameObject, *bank.find("SeaSeason"));
    backend.play(kSoundEffectsGameObject, *bank.find("ClickStone"));

    const auto music = backend.voices(kMusicGameObject);
    ASSERT_EQ(music.size(), 1);
    EXPECT_EQ(music[0].event, "SeaSeason");
    EXPECT_EQ(music[0].source, QUrl::fromLocalFile(bank.find("SeaSeason")->file));
    EXPECT_EQ(music[0].loopCount, int(QSoundEffect::Infinite));
    EXPECT_NEAR(music[0].volume, 0.5 * bank.find("SeaSeason")->gain, 1e-6);
    // The test has run no event loop since play(), so this flag must be set without waiting for
    // the file to load.
    EXPECT_TRUE(music[0].playing);

    const auto effects = backend.voices(kSoundEffectsGameObject);
    ASSERT_EQ(effects.size(), 1);
    EXPECT_EQ(effects[0].loopCount, 1);
    // This object was never given a volume, so the expected value is the gain alone, that is, a
    // default volume of 1.
    EXPECT_NEAR(effects[0].volume, bank.find("ClickStone")->gain, 1e-6);

    backend.setVolume(kMusicGameObject, 0.25);
    // The list is fetched again because the copy in music still holds the volume from before the
    // change.
    EXPECT_NEAR(backend.voices(kMusicGameObject)[0].volume, 0.25 * bank.find("SeaSeason")->gain, 1e-6)
        << "what plays follows the volume";
    settle(backend);
}

TEST(QtSoundBackend, StoppingAnObjectLeavesTheOtherPlaying)
{
    const SoundBank bank = sampleBank();
    QtSoundBackend backend;
    backend.play(kMusicGameObject, *bank.find("Battle"));
    backend.play(kSoundEffectsGameObject, *bank.find("Raid"));
    backend.stopAll(kMusicGameObject);
    // A stopped voice stays in the list with its flag cleared, which is why index 0 still exists
    // here.
    EXPECT_FALSE(backend.voices(kMusicGameObject)[0].playing);
    EXPECT_TRUE(backend.voices(kSoundEffectsGameObject)[0].playing);

    backend.play(kMusicGameObject, *bank.find("Mystery"));  // a file used by two cues plays as the later one
    backend.play(kMusicGameObject, *bank.find("DarkSeason"));
    const auto music = backend.voices(kMusicGameObject);
    // Three cues have gone to the music object, counting the stopped Battle, but two of them share
    // a file.
    EXPECT_EQ(music.size(), 2) << "one voice per file: drum.wav and dark.wav";
    EXPECT_TRUE(voiceOf(music, "DarkSeason"));
    settle(backend);
}

TEST(QtSoundBackend, SuspensionStopsEverythingAndBringsTheMusicBack)
{
    const SoundBank bank = sampleBank();
    QtSoundBackend backend;
    backend.play(kMusicGameObject, *bank.find("FireSeason"));
    backend.play(kSoundEffectsGameObject, *bank.find("Raid"));
    backend.setSuspended(true);
    EXPECT_FALSE(backend.voices(kMusicGameObject)[0].playing);
    EXPECT_FALSE(backend.voices(kSoundEffectsGameObject)[0].playing);

    backend.play(kSoundEffectsGameObject, *bank.find("ClickStone"));  // dropped while inactive
    backend.setSuspended(false);
    EXPECT_TRUE(backend.voices(kMusicGameObject)[0].playing) << "the music loop comes back";
    // An effect cut off by the suspension is not resumed, unlike the music. The temporary list
    // lives until the end of the full expression, long enough to read the flag through the
    // pointer.
    EXPECT_FALSE(voiceOf(backend.voices(kSoundEffectsGameObject), "Raid")->playing);
    // Even the dropped effect must have a voice in the list for this lookup; it just never starts,
    // not even on resuming.
    EXPECT_FALSE(voiceOf(backend.voices(kSoundEffectsGameObject), "ClickStone")->playing);
    settle(backend);
}

TEST(QtSoundBackend, AFileThatIsNotSoundIsReportedNotFatal)
{
    // Declared before the backend and so destroyed after it: the file outlasts the voice that
    // reads it.
    QTemporaryDir dir;
    WriteFileBytes(dir.filePath("broken.wav"), "RIFF but nothing else");
    SoundEvent broken;
    broken.name = "Broken";
    broken.file = dir.filePath("broken.wav");
    const SoundBank bank = sampleBank();
    QtSoundBackend backend;
    backend.play(kSoundEffectsGameObject, broken);
    backend.play(kSoundEffectsGameObject, *bank.find("ClickStone"));
    // The list is held in a local so that the pointer from voiceOf stays valid while the flag is
    // read.
    const auto settled = [&] {
        const auto voices = backend.voices(kSoundEffectsGameObject);
        return voiceOf(voices, "Broken")->failed;
    };
    // The failure is reported asynchronously, so the queue is drained for up to 100 rounds of 10
    // ms, about 1 s.
    for (int i = 0; i < 100 && !settled(); ++i) DrainMainQueue(10);
    const auto voices = backend.voices(kSoundEffectsGameObject);
    EXPECT_TRUE(voiceOf(voices, "Broken")->failed);
    EXPECT_FALSE(voiceOf(voices, "ClickStone")->failed) << "the sample file decodes";
    settle(backend);
}

TEST(QtSoundBackend, WithoutAnAudioDeviceTheSoundLayerStaysSilent)
{
    WwiseHelper helper;
    helper.setBackend(std::make_unique<QtSoundBackend>());
    // The expected name follows from the machine running the test, so the check holds with or
    // without an audio output.
    const bool hasOutput = !QMediaDevices::audioOutputs().isEmpty();
    EXPECT_EQ(helper.backend().name(), hasOutput ? QStringLiteral("QtMultimedia") : QStringLiteral("silent"));
    helper.reset();
}
