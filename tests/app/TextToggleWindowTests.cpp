// Space hides a page's text to show the picture whole and brings it back, in the game's window at
// a scale other than 1, on the phone and the tablet, on the scene, quest and intro screens. Every
// key goes to the program's window as the keyboard gives it and on through the scaling view to the
// answer that holds the keys: Space there is the text's, not the answer's (the text leaves the
// window's pixels where it stood and the page is not answered); Space again brings the text back
// with the keys on the same answer, and Return answers with it. A restore option of the naming
// page keeps its own Space.
#include "AppShellFixture.h"
#include "WindowLook.h"

#include "game/GameTypes.h"
#include "model/Person.h"
#include "playerclan/PlayerClan.h"
#include "script/QueueKinds.h"
#include "ui/scene/IntroController.h"
#include "ui/scene/QuestController.h"
#include "ui/scene/SceneController.h"
#include "ui/toolkit/Checkbox.h"
#include "ui/toolkit/DeviceProfile.h"

#include <QApplication>
#include <QGraphicsView>
#include <QPointer>

namespace {

class TextToggleWindowTest : public TipsOffWindowFixture {
protected:
    // A saved game resumed from the chooser, the window at three quarters of the game's size.
    void resume(quint32 seed) { startAndResumeScaled(seed, GetParam()); }

    InteractiveController* page() const
    {
        return window && window->gameScreen() ? qobject_cast<InteractiveController*>(window->gameScreen()->installedScreen()) : nullptr;
    }
    void key(Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier) { windowlook::pressKey(*window, k, modifiers); }
    QWidget* holder() const { return windowlook::holdingTheKeys(*window); }
    static std::string named(const QWidget* w)
    {
        return w ? QStringLiteral("%1 \"%2\"").arg(QString::fromLatin1(w->metaObject()->className()), w->accessibleName()).toStdString()
                 : std::string("nothing");
    }

    // The page's answers that take the keys, down the page.
    static QList<StandardButton*> answers(InteractiveController* played)
    {
        QList<StandardButton*> found;
        for (QWidget* view : played->columnViews())
            if (auto* b = qobject_cast<StandardButton*>(view); b && b->isVisible() && b->isEnabled() && (b->focusPolicy() & Qt::TabFocus))
                found.append(b);
        return found;
    }

    // The window's pixels over the place where `widget` shows now.
    QImage windowPixels(const QRect& area) const { return window->grab(area).toImage(); }
    QRect windowArea(QWidget* widget) const
    {
        const QRectF inRoot(widget->mapTo(window->root(), QPoint()), widget->size());
        QWidget* viewport = window->view()->viewport();
        return window->view()->mapFromScene(inRoot).boundingRect().translated(viewport->mapTo(window.get(), QPoint()));
    }

    // On the page that shows: the keys go to its last answer by Tab; Space hides the text and
    // leaves the answer be, Space brings the text back with the keys on that answer, and Return
    // answers with it.
    void expectSpaceTogglesTheTextAndReturnAnswers(const QString& where)
    {
        SCOPED_TRACE(where.toStdString());
        QPointer<InteractiveController> played = page();
        ASSERT_TRUE(played);
        ASSERT_TRUE(WaitUntil([&] { return played && answers(played).contains(qobject_cast<StandardButton*>(holder())); }))
            << "an answer of the page holds the keys; they are on " << named(holder());
        const QList<StandardButton*> buttons = answers(played);
        ASSERT_GE(buttons.size(), 2) << "the page offers two answers";
        for (int i = 0; i < 12 && holder() != buttons.last(); ++i) key(Qt::Key_Tab);
        ASSERT_EQ(holder(), buttons.last()) << "Tab reaches the last answer; the keys are on " << named(holder());
        QPointer<StandardButton> answer = buttons.last();
        const QString title = answer->title(ControlButton::Normal);
        const QString shownBefore = played->introText()->text();
        ASSERT_FALSE(shownBefore.contains(title));
        ASSERT_FALSE(played->backgroundRevealed());
        const QRect area = windowArea(played->textHolder());
        ASSERT_TRUE(window->rect().intersects(area)) << "the text shows in the window";
        const QImage withText = windowPixels(area);

        key(Qt::Key_Space);
        ASSERT_TRUE(played);
        EXPECT_TRUE(played->backgroundRevealed()) << "Space on the answer hides the text";
        ASSERT_TRUE(answer && played->columnViews().contains(answer.data())) << "Space did not answer the page";
        EXPECT_EQ(played->introText()->text(), shownBefore) << "nothing was answered";
        EXPECT_NE(windowPixels(area), withText) << "the text went from where the window showed it";
        SaveScreenshot(window.get(), QStringLiteral("text-away-%1-%2").arg(where, DeviceProfile::current().name));

        key(Qt::Key_Space);
        ASSERT_TRUE(played);
        EXPECT_FALSE(played->backgroundRevealed()) << "Space again brings the text back";
        EXPECT_EQ(windowArea(played->textHolder()), area) << "the text stands where it stood";
        EXPECT_EQ(windowPixels(area), withText) << "and shows in the window as it did";
        ASSERT_EQ(holder(), answer.data()) << "the keys are back on the answer; they are on " << named(holder());

        key(Qt::Key_Return);
        EXPECT_TRUE(!played || played->introText()->text().contains(title)) << "Return answered with \"" << title.toStdString() << "\"";
    }
};

TEST_P(TextToggleWindowTest, SpaceTogglesASceneTextWhileAnAnswerHoldsTheKeys)
{
    resume(16);
    ASSERT_FALSE(HasFatalFailure());
    const QString name = QStringLiteral("scene_ShowcaseCouncil");
    Game::sharedGame().setCurrentScene(name, kQueueScene);
    window->gameScreen()->showScene(name, kQueueScene, false);
    ASSERT_TRUE(WaitUntil([&] { return qobject_cast<SceneController*>(page()) && page()->yesNoCount() == 1; }));
    expectSpaceTogglesTheTextAndReturnAnswers(QStringLiteral("scene"));
}

TEST_P(TextToggleWindowTest, SpaceTogglesAQuestTextWhileAnAnswerHoldsTheKeys)
{
    resume(16);
    ASSERT_FALSE(HasFatalFailure());
    const PlayerClan* us = PlayerClan::playerClan();
    Game::setVariableToPerson(QStringLiteral("quester"), us->ringMember(2), us->ring(2));
    Game::setVariableToPerson(QStringLiteral("quester2"), us->ringMember(3), us->ring(3));
    const QString name = QStringLiteral("quest_ShowcaseJourney");
    Game::sharedGame().setCurrentScene(name, kQueueQuest);
    window->gameScreen()->showScene(name, kQueueQuest, false);
    ASSERT_TRUE(WaitUntil([&] { return qobject_cast<QuestController*>(page()) != nullptr; }));
    expectSpaceTogglesTheTextAndReturnAnswers(QStringLiteral("quest"));
}

TEST_P(TextToggleWindowTest, SpaceTogglesTheIntroTextWhileAnAnswerHoldsTheKeys)
{
    AppShellFixture::startOnProfile(GetParam(), 0.75);
    ASSERT_FALSE(HasFatalFailure());
    pressNewGame(23);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(WaitUntil([&] { return qobject_cast<IntroController*>(page()) != nullptr; }));
    SettleEventsAndAnimations();
    // The first page that offers more than one answer.
    for (int pages = 0; pages < 10 && page() && answers(page()).size() < 2; ++pages) {
        ASSERT_TRUE(WaitUntil([&] { return page() && answers(page()).contains(qobject_cast<StandardButton*>(holder())); }));
        key(Qt::Key_Return);
    }
    ASSERT_TRUE(qobject_cast<IntroController*>(page()));
    expectSpaceTogglesTheTextAndReturnAnswers(QStringLiteral("intro"));
    ASSERT_FALSE(HasFatalFailure());

    // On the naming page a restore option keeps its Space: it chooses the option, the text stays.
    for (int pages = 0; pages < 20 && page() && !qobject_cast<IntroController*>(page())->nameField(); ++pages) {
        ASSERT_TRUE(WaitUntil([&] {
            QWidget* h = holder();
            return page() && h && (page()->isAncestorOf(h) || page()->textHolder()->isAncestorOf(h));
        })) << "a control of the page holds the keys; they are on " << named(holder());
        key(Qt::Key_Return);
    }
    auto* naming = qobject_cast<IntroController*>(page());
    ASSERT_TRUE(naming && naming->nameField()) << "the keys led to the naming page";
    auto* any = naming->findChild<RadioButton*>(QStringLiteral("restore1"));
    auto* once = naming->findChild<RadioButton*>(QStringLiteral("restore2"));
    ASSERT_TRUE(any && once);
    ASSERT_FALSE(once->isSelected());
    // The page's field to type in waits for the player's click: the player clicks the first
    // option, then goes on by keys.
    windowlook::click(*window, any);
    ASSERT_FALSE(HasFatalFailure());
    for (int i = 0; i < 12 && holder() != once; ++i) key(Qt::Key_Tab);
    ASSERT_EQ(holder(), once) << "Tab reaches the restore option; the keys are on " << named(holder());
    key(Qt::Key_Space);
    EXPECT_TRUE(once->isSelected()) << "Space chose the option";
    EXPECT_FALSE(naming->backgroundRevealed()) << "and left the text where it is";
}

INSTANTIATE_TEST_SUITE_P(, TextToggleWindowTest, ::testing::Values(DeviceLayout::Tablet, DeviceLayout::Phone),
                         [](const ::testing::TestParamInfo<DeviceLayout>& info) {
                             return DeviceProfile::profile(info.param).name.toStdString();
                         });

}  // namespace
