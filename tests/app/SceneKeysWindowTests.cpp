// A scene answered by keys in the game's window at a scale other than 1, on the phone and the
// tablet: on every page a control of the page holds the keys and shows its ring in the window's
// pixels, after each answer and after the leader chooser the scene opens has closed. The scene
// asks yes or no, then for a clan from a list, then for a leader in the chooser (a leader is
// picked there by a click on the person's card and by the arrow keys on the strip, which rings the
// chosen card; the chooser's CHOOSE is pressed by keys); its last page's Done then holds the keys
// and answers Return. On the bare picture (the text sliding in as the scene arrives, or sent away
// by a click on the picture) no key answers: Return and Space bring the text back as a click on
// the picture does, with the keys on the answer that held them, and an answer is chosen only
// once it shows with the keys on it.
#include "AppShellFixture.h"
#include "WindowLook.h"

#include "game/GameTypes.h"
#include "model/Person.h"
#include "playerclan/PlayerClan.h"
#include "ui/scene/SceneController.h"
#include "ui/screens/PersonList.h"
#include "ui/toolkit/ChooseLeaderDialog.h"
#include "ui/toolkit/DeviceProfile.h"

#include <QLabel>
#include <QListView>
#include <QPointer>
#include <optional>

namespace {

class SceneKeysWindowTest : public TipsOffWindowFixture {
protected:

    // A saved game resumed from the chooser, the window at three quarters of the game's size and
    // the keys given to it as a player's window has them.
    void resume(quint32 seed)
    {
        startAndResumeScaled(seed, GetParam());
    }

    SceneController* scene() const
    {
        return window->gameScreen() ? qobject_cast<SceneController*>(window->gameScreen()->installedScreen()) : nullptr;
    }
    void key(Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier) { windowlook::pressKey(*window, k, modifiers); }
    QWidget* holder() const { return windowlook::holdingTheKeys(*window); }
    static QString named(const QWidget* w)
    {
        return w ? QStringLiteral("%1 \"%2\"").arg(QString::fromLatin1(w->metaObject()->className()), w->accessibleName()) : QStringLiteral("nothing");
    }

    // The control of the scene's page that holds the keys: one of the page's column that shows
    // (the scene lifts its text above the HUD, out of its own widgets).
    QWidget* pageHolder() const
    {
        QWidget* w = holder();
        if (!w || !scene() || !w->isVisible()) return nullptr;
        for (QWidget* view : scene()->columnViews())
            if (view == w || view->isAncestorOf(w)) return w;
        return nullptr;
    }

    // Tab (or Shift+Tab) until `target` holds the keys; the ring goes with them in the window:
    // the place of the control that held them changes as it loses them (unless `onlyTarget`),
    // and so does the target's.
    void tabTo(QWidget* target, bool back = false, bool onlyTarget = false)
    {
        for (int i = 0; i < 12 && holder() != target; ++i) {
            QWidget* before = holder();
            ASSERT_NE(before, nullptr) << "something holds the keys";
            const QImage beforeWith = windowlook::shownAt(*window, before);
            const QImage targetWithout = windowlook::shownAt(*window, target);
            key(Qt::Key_Tab, back ? Qt::ShiftModifier : Qt::NoModifier);
            ASSERT_NE(holder(), before) << "Tab moves the keys on from " << named(before).toStdString();
            if (holder() == target) {
                if (!onlyTarget) {
                    EXPECT_NE(windowlook::shownAt(*window, before), beforeWith) << "the ring leaves " << named(before).toStdString();
                }
                EXPECT_NE(windowlook::shownAt(*window, target), targetWithout) << "the ring shows on " << named(target).toStdString();
            }
        }
        ASSERT_EQ(holder(), target) << "the keys reach " << named(target).toStdString() << "; they are on " << named(holder()).toStdString();
    }

    // The ring of the control that holds the keys shows in the window, and frames its words:
    // its place there differs from the same place with the keys taken off it for the look (no
    // player's step), by the ring's pixels alone.
    void expectRingShown(StandardButton* control)
    {
        ASSERT_EQ(holder(), control);
        const QImage with = windowlook::shownAt(*window, control);
        control->clearFocus();
        const QImage without = windowlook::shownAt(*window, control);
        control->setFocus(Qt::TabFocusReason);
        SettleEventsAndAnimations();
        ASSERT_EQ(holder(), control);
        EXPECT_NE(with, without) << "the ring of " << named(control).toStdString() << " shows in the window";
        EXPECT_GT(windowlook::expectRingClearOfWords(without, with, control->titleColor(ControlButton::Normal)), 0);
    }
};

TEST_P(SceneKeysWindowTest, EveryPageHoldsTheKeysWithItsRingShownAfterEachAnswerAndAfterTheLeaderChooser)
{
    resume(16);
    ASSERT_FALSE(HasFatalFailure());
    const QString name = QStringLiteral("scene_ShowcaseCouncil");
    Game::sharedGame().setCurrentScene(name, kQueueScene);
    window->gameScreen()->showScene(name, kQueueScene, false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return scene() && pageHolder(); }, 5000)) << "a control of the scene's page holds the keys; they are on "
                                                                                 << named(holder()).toStdString();
    QPointer<SceneController> played = scene();

    // Yes or no: the first answer holds the keys and shows its ring; Return answers with it.
    ASSERT_EQ(played->yesNoCount(), 1);
    auto* yes = qobject_cast<StandardButton*>(pageHolder());
    ASSERT_NE(yes, nullptr) << "an answer holds the keys; they are on " << named(holder()).toStdString();
    EXPECT_EQ(yes->title(ControlButton::Normal), QStringLiteral("Yes"));
    expectRingShown(yes);
    ASSERT_FALSE(HasFatalFailure());
    key(Qt::Key_Return);
    ASSERT_TRUE(played);
    EXPECT_TRUE(played->introText()->text().endsWith(QStringLiteral("Yes.")));

    // The clans: a control of the new page holds the keys at once; the list takes a clan by the
    // arrow keys and Proceed, reached by Tab, answers.
    QListView* clans = played->chooseList();
    ASSERT_NE(clans, nullptr);
    ASSERT_NE(pageHolder(), nullptr) << "after the answer the keys are on the next page; they are on " << named(holder()).toStdString();
    if (holder() != clans) tabTo(clans);
    ASSERT_FALSE(HasFatalFailure());
    key(Qt::Key_Down);
    if (clans->selectionModel()->selectedRows().isEmpty()) key(Qt::Key_Space);
    ASSERT_EQ(clans->selectionModel()->selectedRows().size(), 1) << "the keys chose a clan";
    ASSERT_NE(played->proceedButton(), nullptr);
    ASSERT_TRUE(played->proceedButton()->isEnabled());
    tabTo(played->proceedButton());
    ASSERT_FALSE(HasFatalFailure());
    key(Qt::Key_Return);

    // The leader chooser: a leader picked on the strip by a click; the strip reached by Tab rings
    // the chosen card, the arrow keys move the choice to the next card and back; CHOOSE by keys.
    // Guarded: CHOOSE closes the chooser and it is deleted.
    QPointer<ChooseLeaderDialog> chooser = window->root()->findChild<ChooseLeaderDialog*>();
    ASSERT_TRUE(chooser) << "the scene asks for a leader";
    ASSERT_TRUE(chooser->isVisible());
    ASSERT_TRUE(WaitUntil([&] { return !chooser->testAttribute(Qt::WA_TransparentForMouseEvents); })) << "the chooser has come in";
    PersonList* strip = chooser->list();
    const int leader = PlayerClan::playerClan()->ring(1);
    PersonCell* card = strip->cellForPersonIndex(leader);
    ASSERT_NE(card, nullptr);
    windowlook::click(*window, card);
    ASSERT_EQ(strip->selectedLeader(), leader) << "the click picked the leader";
    ASSERT_TRUE(chooser->chooseButton()->isEnabled());
    ASSERT_TRUE(holder() && chooser->isAncestorOf(holder())) << "the chooser holds the keys; they are on " << named(holder()).toStdString();
    if (holder() != strip) tabTo(strip, false, true);
    ASSERT_FALSE(HasFatalFailure());
    // The chosen card shows the ring in the window: its place differs with the keys taken off
    // the strip for the look.
    const auto expectCardRinged = [&](PersonCell* ringed) {
        ASSERT_EQ(holder(), strip);
        EXPECT_EQ(strip->currentCell(), ringed);
        const QImage with = windowlook::shownAt(*window, ringed);
        strip->clearFocus();
        const QImage without = windowlook::shownAt(*window, ringed);
        strip->setFocus(Qt::TabFocusReason);
        SettleEventsAndAnimations();
        EXPECT_NE(with, without) << "the ring shows on the card of " << named(ringed).toStdString();
    };
    expectCardRinged(card);
    ASSERT_FALSE(HasFatalFailure());
    const int row = int(strip->leaders().indexOf(PlayerClan::playerClan()->personWithIndex(leader)));
    ASSERT_GE(row, 0);
    ASSERT_GE(strip->leaders().size(), 2);
    const bool last = row == strip->leaders().size() - 1;
    key(last ? Qt::Key_Left : Qt::Key_Right);
    ASSERT_NE(strip->selectedLeader(), leader) << "the arrow key moved the choice";
    EXPECT_EQ(strip->selectedCell(), strip->cellAt(last ? row - 1 : row + 1));
    expectCardRinged(strip->selectedCell());
    key(last ? Qt::Key_Right : Qt::Key_Left);
    ASSERT_EQ(strip->selectedLeader(), leader) << "the other arrow key brought the choice back";
    expectCardRinged(card);
    ASSERT_TRUE(chooser->chooseButton()->isEnabled());
    tabTo(chooser->chooseButton());
    ASSERT_FALSE(HasFatalFailure());
    key(Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !chooser || !chooser->isVisible(); }, 5000)) << "CHOOSE closes the chooser";
    SettleEventsAndAnimations();

    // The last page: its Done holds the keys with the ring shown, and Return ends the scene.
    ASSERT_TRUE(played);
    ASSERT_NE(played->proceedButton(), nullptr);
    EXPECT_EQ(played->proceedButton()->title(ControlButton::Normal), QStringLiteral("Done"));
    ASSERT_EQ(holder(), played->proceedButton()) << "after the chooser the keys are on Done; they are on " << named(holder()).toStdString();
    EXPECT_TRUE(played->introText()->text().endsWith(QStringLiteral("%1.").arg(PlayerClan::playerClan()->personWithIndex(leader)->name())));
    SaveScreenshot(window.get(), QStringLiteral("scene-keys-done-%1").arg(DeviceProfile::current().name));
    expectRingShown(played->proceedButton());
    ASSERT_FALSE(HasFatalFailure());
    key(Qt::Key_Return);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !played || window->gameScreen()->installedScreen() != played.data(); }, 5000))
        << "Return on Done ends the scene";
}

TEST_P(SceneKeysWindowTest, OnTheBarePictureNoKeyAnswersAndReturnOrSpaceBringTheTextBack)
{
    resume(16);
    ASSERT_FALSE(HasFatalFailure());
    const QString name = QStringLiteral("scene_ShowcaseWell");
    // The scene comes in at the game's own pace, so that a key can come while its text slides in.
    setDurationDivisor(1);
    Game::sharedGame().setCurrentScene(name, kQueueScene);
    window->gameScreen()->showScene(name, kQueueScene, false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return scene() && scene()->toggling() && !scene()->backgroundRevealed(); }, 15000))
        << "the scene's text slides in over its picture";
    QPointer<SceneController> played = scene();
    const QString asked = played->introText()->text();
    const auto answers = [&] {
        QList<StandardButton*> found;
        for (QWidget* view : played->columnViews())
            if (auto* b = qobject_cast<StandardButton*>(view); b && b->property("response").toBool()) found.append(b);
        return found;
    };
    ASSERT_EQ(answers().size(), 2) << "the page offers two answers";
    const auto unanswered = [&] { return played && played->introText()->text() == asked && answers().size() == 2; };
    // Whatever holds the keys as the text comes, Return answers nothing.
    key(Qt::Key_Return);
    EXPECT_TRUE(unanswered()) << "Return while the text slid in answered nothing";
    ASSERT_TRUE(played);
    setDurationDivisor(1e7);
    ASSERT_TRUE(QTest::qWaitFor([&] { return played && !played->toggling() && pageHolder(); }, 15000))
        << "the text is in with an answer holding the keys; they are on " << named(holder()).toStdString();
    ASSERT_FALSE(played->backgroundRevealed());
    // The keys on the second answer.
    const QList<StandardButton*> offered = answers();
    ASSERT_EQ(offered.size(), 2) << "the page still offers its two answers";
    QPointer<StandardButton> answer = offered.last();
    for (int i = 0; i < 20 && holder() != answer; ++i) key(Qt::Key_Tab);
    ASSERT_EQ(holder(), answer.data()) << "Tab reaches the second answer; the keys are on " << named(holder()).toStdString();

    // A place where the window shows the bare picture, clear of the text, the council and the HUD.
    QLabel* picture = played->background();
    std::optional<QPoint> bare;
    for (int y = picture->height() / 10; !bare && y < picture->height(); y += picture->height() / 10)
        for (int x = picture->width() / 10; !bare && x < picture->width(); x += picture->width() / 10)
            if (window->root()->childAt(picture->mapTo(window->root(), QPoint(x, y))) == picture) bare = QPoint(x, y);
    ASSERT_TRUE(bare.has_value()) << "the picture shows somewhere beside the text";
    const auto clickPicture = [&] {
        QTest::mouseClick(window->view()->viewport(), Qt::LeftButton, {}, windowlook::onViewport(*window, picture, *bare));
        SettleEventsAndAnimations();
    };

    // Return and Space on the bare picture bring the text back with the keys on the answer, as
    // a click on the picture does; an answer's number answers nothing there.
    struct Case {
        const char* name;
        Qt::Key key;
        bool bringsTheText;
    };
    for (const Case c : {Case{"Return", Qt::Key_Return, true}, Case{"Space", Qt::Key_Space, true}, Case{"1", Qt::Key_1, false}}) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(played);
        clickPicture();
        ASSERT_TRUE(played);
        ASSERT_TRUE(played->backgroundRevealed()) << "a click on the picture sends the text away";
        ASSERT_TRUE(answer);
        EXPECT_FALSE(answer->hasFocus()) << "the answer out of sight keeps no keys";
        key(c.key);
        ASSERT_TRUE(unanswered()) << c.name << " on the bare picture answered nothing";
        EXPECT_EQ(played->backgroundRevealed(), !c.bringsTheText) << c.name << (c.bringsTheText ? " brings the text back" : " leaves the picture bare");
        if (played->backgroundRevealed()) clickPicture();
        ASSERT_TRUE(played);
        ASSERT_FALSE(played->backgroundRevealed()) << "the text is back";
        EXPECT_EQ(holder(), answer.data()) << "the keys are back on the answer; they are on " << named(holder()).toStdString();
    }

    // With the text in sight and the keys on the answer, Return answers with it.
    ASSERT_TRUE(answer);
    ASSERT_EQ(holder(), answer.data());
    const QString title = answer->title(ControlButton::Normal);
    key(Qt::Key_Return);
    EXPECT_TRUE(!played || played->introText()->text().contains(title)) << "Return answered with \"" << title.toStdString() << "\"";
}

INSTANTIATE_TEST_SUITE_P(, SceneKeysWindowTest, ::testing::Values(DeviceLayout::Tablet, DeviceLayout::Phone),
                         [](const ::testing::TestParamInfo<DeviceLayout>& info) {
                             return DeviceProfile::profile(info.param).name.toStdString();
                         });

}  // namespace
