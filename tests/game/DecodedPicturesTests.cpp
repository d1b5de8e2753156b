// The chapter's pictures decoded ahead of time on a worker: the picture asked for is the file's,
// decoded once whichever thread asks first; a scene's first picture is read from its words
// without running them; and the headless player, which shows no pictures, decodes none.
#include "GameTestSupport.h"
#include "HeldPool.h"
#include "game/DecodedPictures.h"
#include "game/GameTypes.h"
#include "headless/HeadlessTurnDriver.h"
#include "script/ScenePicture.h"
#include "script/ScriptManager.h"

#include <QFile>
#include <QPainter>
#include <QTemporaryDir>
#include <QThreadPool>
#include <gtest/gtest.h>
#include <functional>
#include <vector>

namespace {

// A picture with a mark that tells its corners apart, written as `file`.
QImage WriteProbePicture(const QString& file, QColor colour, QSize size = QSize(64, 48))
{
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(colour);
    QPainter(&picture).fillRect(QRect(4, 4, 10, 6), Qt::white);
    EXPECT_TRUE(picture.save(file));
    return QImage(file);
}

bool SameProbePixels(const QImage& a, const QImage& b)
{
    return !a.isNull() && a.convertToFormat(QImage::Format_RGB32) == b.convertToFormat(QImage::Format_RGB32);
}

}  // namespace

// Started elsewhere, the picture is not there until its decoding has run; asked for then, it is
// the file's picture, decoded once: asking again, or starting it again while it is on its way,
// decodes nothing more.
TEST(DecodedPictures, APictureDecodedElsewhereIsTheFilesAndIsDecodedOnce)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Probe.png"));
    const QImage expected = WriteProbePicture(file, Qt::darkGreen);
    DecodedPictures& pictures = DecodedPictures::shared();
    pictures.forget();
    {
        HeldPool held(pictures.workers());
        QFuture<QImage> coming = pictures.decodeElsewhere(file);
        EXPECT_FALSE(pictures.ready(file)) << "the worker has not run yet";
        EXPECT_FALSE(coming.isFinished());
        pictures.decodeElsewhere(file);
        EXPECT_EQ(pictures.decodings().elsewhere, 1) << "a decoding on its way is not started twice";
        held.release();
        const QImage shown = pictures.picture(file);
        EXPECT_TRUE(SameProbePixels(shown, expected));
        EXPECT_TRUE(coming.isFinished());
        EXPECT_TRUE(SameProbePixels(coming.result(), expected));
    }
    EXPECT_TRUE(pictures.ready(file));
    EXPECT_TRUE(SameProbePixels(pictures.picture(file), expected));
    EXPECT_TRUE(pictures.decodeElsewhere(file).isFinished()) << "a kept picture is there at once";
    EXPECT_EQ(pictures.decodings().here, 0) << "the thread that asked waited for the worker's picture";
    EXPECT_EQ(pictures.decodings().elsewhere, 1);

    // The file written anew (another size, so that it differs however soon it is written) while
    // its old picture is kept: started again, the new picture.
    const QImage rewritten = WriteProbePicture(file, Qt::red, QSize(80, 40));
    EXPECT_FALSE(pictures.ready(file));
    EXPECT_TRUE(SameProbePixels(pictures.decodeElsewhere(file).result(), rewritten));
    EXPECT_TRUE(SameProbePixels(pictures.picture(file), rewritten));
    EXPECT_EQ(pictures.decodings().elsewhere, 2);
    EXPECT_EQ(pictures.decodings().here, 0);
    pictures.forget();
}

// A decoding nobody asks for again (its scene was left at once) does not hold anything up: its
// picture is kept when it arrives, and a file that does not decode gives a null picture.
TEST(DecodedPictures, DecodingsNobodyTakesAreKeptAndABadFileIsNull)
{
    QTemporaryDir dir;
    const QString bad = dir.filePath(QStringLiteral("Bad.png"));
    {
        QFile file(bad);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not a picture");
    }
    DecodedPictures& pictures = DecodedPictures::shared();
    pictures.forget();
    std::vector<QImage> expected;
    for (int i = 0; i < 3; ++i) {
        const QString file = dir.filePath(QStringLiteral("Left%1.png").arg(i));
        expected.push_back(WriteProbePicture(file, QColor::fromHsv(i * 100, 200, 200)));
        pictures.decodeElsewhere(file);
    }
    EXPECT_TRUE(pictures.decodeElsewhere(bad).result().isNull());
    DecodedPictures::shared().workers().waitForDone();
    for (int i = 0; i < 3; ++i) {
        const QString file = dir.filePath(QStringLiteral("Left%1.png").arg(i));
        EXPECT_TRUE(pictures.ready(file)) << i;
        EXPECT_TRUE(SameProbePixels(pictures.picture(file), expected[size_t(i)])) << i;
    }
    EXPECT_TRUE(pictures.picture(bad).isNull());
    EXPECT_EQ(pictures.decodings().elsewhere, 4);
    EXPECT_EQ(pictures.decodings().here, 0);
    pictures.forget();
}

namespace {

// Scene words: a text record is its byte count and then its bytes, two to a word, low first.
struct ProbeSceneWords {
    std::vector<uint16_t> words;
    // The word `op` with a text operand whose record is appended after `end`.
    void textOp(uint16_t op, const QByteArray& text)
    {
        words.push_back(op);
        pending.push_back({words.size(), text});
        words.push_back(0);
    }
    void word(uint16_t w) { words.push_back(w); }
    // The records after the code, each operand pointing at its own.
    std::vector<uint16_t> build()
    {
        std::vector<uint16_t> out = words;
        for (const auto& [at, text] : pending) {
            out[at] = uint16_t(out.size());
            out.push_back(uint16_t(text.size()));
            for (qsizetype i = 0; i < text.size(); i += 2)
                out.push_back(uint16_t(uint8_t(text[i])) | uint16_t(i + 1 < text.size() ? uint8_t(text[i + 1]) << 8 : 0));
        }
        return out;
    }
    std::vector<std::pair<size_t, QByteArray>> pending;
};

constexpr uint16_t kOpPicture = 0x0202, kOpMusic = 0x0201, kOpPosition = 0x0203, kOpNewPicture = 0x0209, kOpText = 0x0211;

}  // namespace

// The picture a scene's opening words name, found without running them; none where the words
// do something first, where the picture waits on placeholders, or where a record would be read
// past the words' end.
TEST(ScenePicture, TheOpeningWordsNameTheFirstPicture)
{
    struct Case {
        const char* what;
        std::function<std::vector<uint16_t>()> words;
        const char* picture;
    };
    const Case cases[] = {
        {"the picture first", [] { ProbeSceneWords s; s.textOp(kOpPicture, "Ford"); s.textOp(kOpText, "Hello"); return s.build(); }, "Ford"},
        {"after music and side", [] { ProbeSceneWords s; s.textOp(kOpMusic, "Drums"); s.word(kOpPosition); s.word(1); s.textOp(kOpPicture, "Harvest.jpg"); return s.build(); }, "Harvest.jpg"},
        {"the last of two", [] { ProbeSceneWords s; s.textOp(kOpPicture, "Ford"); s.textOp(kOpPicture, "Snow"); s.word(kOpNewPicture); return s.build(); }, "Snow"},
        {"text first", [] { ProbeSceneWords s; s.textOp(kOpText, "Hello"); s.textOp(kOpPicture, "Ford"); return s.build(); }, ""},
        {"placeholders", [] { ProbeSceneWords s; s.textOp(kOpPicture, "<clan>Hall"); return s.build(); }, ""},
        {"no words", [] { return std::vector<uint16_t>{}; }, ""},
        {"operand cut off", [] { return std::vector<uint16_t>{kOpPicture}; }, ""},
        {"record past the end", [] { return std::vector<uint16_t>{kOpPicture, 2, 9, 0x6f46}; }, ""},
        {"record pointer past the end", [] { return std::vector<uint16_t>{kOpPicture, 40}; }, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<uint16_t> words = c.words();
        EXPECT_EQ(LeadingPictureOfScene(words), QString::fromLatin1(c.picture));
    }
}

// The sample chapter's compiled scenes: those that open on a picture name it.
class ScenePictureSampleTest : public SampleGameTest {};

TEST_F(ScenePictureSampleTest, TheSampleScenesOpeningPictures)
{
    Game& game = start(3);
    const struct {
        const char* scene;
        const char* picture;
    } cases[] = {
        {"scene_ShowcaseWell", "Ford"},
        {"scene_WolvesAtTheFold", "Wolves"},
        {"scene_Feast", "PicHearth"},
        {"news_NoChief", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scene);
        EXPECT_EQ(LeadingPictureOfScene(game.scripts().sceneWords(QString::fromLatin1(c.scene))), QString::fromLatin1(c.picture));
    }
}

// The headless player plays a year of scenes and decodes no picture, here or elsewhere.
TEST_F(ScenePictureSampleTest, TheHeadlessPlayerDecodesNoPicture)
{
    Game& game = start(7);
    DecodedPictures::shared().forget();
    HeadlessTurnDriver player(game, 7);
    player.playTurns(14);
    DecodedPictures::shared().workers().waitForDone();
    ASSERT_GT(player.scenesShown(), 0) << "scenes played";
    bool pictured = false;
    for (const QString& scene : player.played())
        if (game.scriptExists(scene) && !LeadingPictureOfScene(game.scripts().sceneWords(scene)).isEmpty()) pictured = true;
    EXPECT_TRUE(pictured) << "a scene that opens on a picture played";
    EXPECT_EQ(DecodedPictures::shared().decodings().here, 0);
    EXPECT_EQ(DecodedPictures::shared().decodings().elsewhere, 0);
}
