// A scene's council, its more-info panel and its saga in the game's window, through the scaling
// view at three quarters of the game's size, every step the player's own: a click where the
// window shows the HUD's advice button, a face of the council's row, Hide, More, the panel's Saga
// button or the picture, and keys as the keyboard gives them. The first remark falls back from an
// absent seat and Tab walks the seats; the row's faces, names, clicks and empty seats; opening the
// advice lifts the words; the panel opens away from the text (over it on the phone) and keeps out
// of the text toggle's way; its lists and date open their balloons; the saga slides in and out.
#include "AppShellFixture.h"
#include "DrawingChecks.h"
#include "KeyPlayer.h"
#include "WindowLook.h"

#include "game/GameTypes.h"
#include "game/Treasure.h"
#include "game/TreasureList.h"
#include "model/Person.h"
#include "model/PersonTypes.h"
#include "playerclan/PlayerClan.h"
#include "script/QueueKinds.h"
#include "script/Script.h"
#include "ui/scene/SceneController.h"
#include "ui/screens/AdvisorsView.h"
#include "ui/screens/SagaView.h"
#include "ui/shell/GuidanceController.h"
#include "ui/toolkit/AdvisorHelper.h"
#include "ui/toolkit/ClanDataSource.h"
#include "ui/toolkit/ControlButton.h"
#include "ui/toolkit/DescriptionBox.h"
#include "ui/toolkit/DeviceProfile.h"
#include "ui/toolkit/GameUI.h"
#include "ui/toolkit/LeaderButton.h"
#include "ui/toolkit/PlacedCovers.h"
#include "ui/toolkit/ScreenReader.h"
#include "ui/toolkit/StandardButton.h"
#include "ui/toolkit/StandardLabel.h"
#include "ui/toolkit/TreasureDataSource.h"

#include <QAbstractItemView>
#include <QFontMetrics>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <array>

namespace {

class SceneCouncilWindowTest : public TipsOffWindowFixture {
protected:
    void TearDown() override
    {
        SetScreenReaderRunningForTesting(std::nullopt);
        TipsOffWindowFixture::TearDown();
    }

    // A saved game resumed from the chooser in the scaled window, and the scene `name` brought on
    // as the turn loop brings it.
    // `before` sets the game's state the scene finds, once the game is up.
    SceneController* play(quint32 seed, const QString& name, const std::function<void()>& before = {})
    {
        startAndResumeScaled(seed, GetParam());
        if (HasFatalFailure()) return nullptr;
        if (before) before();
        Game::sharedGame().setCurrentScene(name, kQueueScene);
        shell()->showScene(name, kQueueScene, false);
        EXPECT_TRUE(WaitUntil([this] { return scene() != nullptr; })) << "the scene screen plays " << name.toStdString();
        SettleEventsAndAnimations();
        return scene();
    }
    SceneController* scene() const { return shell() ? qobject_cast<SceneController*>(shell()->installedScreen()) : nullptr; }
    GuidanceController* hud() const { return shell()->guidance(); }
    AdvisorsView* row() const { return hud()->advisorsRow(); }

    // A click where the window shows `at` of `widget`, and what it sets moving let come to rest
    // (unless `settle` is false).
    void clickAt(const QWidget* widget, QPoint at, bool settle = true)
    {
        ASSERT_TRUE(widget->isVisible()) << widget->metaObject()->className();
        QTest::mouseClick(window->view()->viewport(), Qt::LeftButton, {}, windowlook::onViewport(*window, widget, at));
        if (settle) SettleEventsAndAnimations();
    }
    void key(Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier) { windowlook::pressKey(*window, k, modifiers); }
    QWidget* holder() const { return windowlook::holdingTheKeys(*window); }

    // The HUD's button that reads `name` to a screen reader and shows now.
    ControlButton* hudButton(const QString& name) const
    {
        for (ControlButton* button : hud()->findChildren<ControlButton*>())
            if (button->isVisible() && button->isEnabled() && button->accessibleName() == name) return button;
        return nullptr;
    }
    // The council's advice opened by the HUD's advice button as the profile offers it: the
    // phone's scene shows the button; the big layout's brings it out with the more-info panel,
    // which the advice then takes the place of.
    void openAdvice()
    {
        AdviceButton* advice = hud()->adviceButton();
        if (!advice->isVisible()) {
            ASSERT_TRUE(GameUI::bigLayout()) << "the phone's scene shows its advice button";
            toggleMore();
            ASSERT_FALSE(HasFatalFailure());
            ASSERT_TRUE(scene()->showingInfo()) << "More opened the panel";
        }
        ASSERT_TRUE(advice->isVisible() && advice->isEnabled()) << "the HUD's advice button";
        click(advice);
        ASSERT_TRUE(scene()->showingAdvice()) << "the council's advice opened";
        EXPECT_FALSE(scene()->showingInfo()) << "the advice closed the panel";
    }
    // The council's advice closed by the HUD's Hide.
    void hideAdvice()
    {
        ControlButton* hide = hudButton(QStringLiteral("Hide Advisors"));
        ASSERT_NE(hide, nullptr) << "the HUD offers Hide while the council speaks";
        click(hide);
        ASSERT_FALSE(scene()->showingAdvice()) << "Hide closed the council's advice";
    }
    // The seat's face clicked in the council's row, to hear that seat.
    void hear(int seat)
    {
        ASSERT_NE(row()->currentPosition(), seat) << "a click on the speaking face shows the member's details instead";
        click(row()->buttonAtPosition(seat));
        ASSERT_EQ(row()->currentPosition(), seat) << "the click on the face gave its seat's remark";
    }
    // The more-info panel opened (or closed) by the HUD's More: the phone's scene offers More with
    // its council, which the HUD's advice button brings.
    void toggleMore()
    {
        ControlButton* more = hudButton(QStringLiteral("More Info"));
        if (!more && GameUI::smallLayout()) {
            AdviceButton* advice = hud()->adviceButton();
            ASSERT_TRUE(advice->isVisible() && advice->isEnabled()) << "the phone's scene offers its council";
            click(advice);
            more = hudButton(QStringLiteral("More Info"));
        }
        ASSERT_NE(more, nullptr) << "the HUD offers More on a scene";
        click(more);
    }
    // A click on the scene's picture where it shows clear of the text, the panel, the HUD and the
    // picture's frame: the first point of a coarse grid, from the top a tenth down and from the
    // middle outwards, where a click reaches the picture itself.
    void clickPicture(bool settle = true)
    {
        SceneController* played = scene();
        QWidget* root = window->root();
        QWidget* picture = played->background();
        const QRect area = QRect(picture->mapTo(root, QPoint()), picture->size()) & QRect(played->mapTo(root, QPoint()), played->size());
        for (int y = area.top() + area.height() / 10; y < area.bottom(); y += 10)
            for (int dx = 0; dx < area.width() / 2; dx += 10)
                for (const int x : {area.center().x() - dx, area.center().x() + dx}) {
                    const QPoint at(x, y);
                    if (root->childAt(at) != picture) continue;
                    clickAt(root, at, settle);
                    return;
                }
        ADD_FAILURE() << "no part of the picture shows clear of the text and the HUD";
    }

    static QList<StandardButton*> responses(InteractiveController* played)
    {
        QList<StandardButton*> out;
        for (QWidget* view : played->columnViews())
            if (auto* button = qobject_cast<StandardButton*>(view); button && button->property("response").toBool()) out << button;
        return out;
    }
    // The page of the wolves at the fold, with its three responses, played in the scaled window
    // and the council's row brought up: the seats whose members are at hand to be clicked (three
    // at the least).
    struct CouncilOverResponses {
        QPointer<SceneController> scene;
        QList<StandardButton*> answers;
        AdvisorsView* council = nullptr;
        QList<int> seats;
    };
    void openTheCouncilOverTheWolves(CouncilOverResponses& page)
    {
        page.scene = play(6, QStringLiteral("scene_WolvesAtTheFold"));
        ASSERT_TRUE(page.scene);
        ASSERT_NE(window->view()->scale(), 1.0);
        ASSERT_TRUE(page.scene->canShowAdvice()) << "the council has nothing to say on the wolves";
        page.answers = responses(page.scene);
        ASSERT_EQ(page.answers.size(), 3);
        openAdvice();
        ASSERT_FALSE(HasFatalFailure());
        page.council = row();
        ASSERT_TRUE(page.council->isVisible());
        for (int seat = 1; seat <= 7; ++seat)
            if (page.council->leaderAtPosition(seat) && page.council->buttonAtPosition(seat)->isEnabled() && page.council->leaderAtPosition(seat)->isAvailable())
                page.seats << seat;
        ASSERT_GE(page.seats.size(), 3);
    }
    // The seat the scene's first remark should come from, worked out from the council itself.
    static int expectedFirstSeat(int first, int second)
    {
        const PlayerClan* us = PlayerClan::playerClan();
        const auto available = [us](int seat) {
            const Person* member = us->ringMember(seat);
            return member && member->isAvailable();
        };
        if (available(first)) return first;
        if (available(second)) return second;
        for (int seat = 1; seat <= 7; ++seat)
            if (available(seat)) return seat;
        return 0;
    }
    // Gives the player clan two treasures of the sample chapter.
    static void giveTreasures()
    {
        PlayerClan* us = PlayerClan::playerClan();
        for (int pool : {1, 2}) {
            const TreasurePtr found = Game::sharedGame().randomTreasureFromPool(pool);
            ASSERT_TRUE(found);
            us->treasures().addTreasure(found);
        }
    }
};

// The tablet's council row stands in the band above the HUD, where its faces are clicked.
class TabletSceneCouncilWindowTest : public SceneCouncilWindowTest {};
// The phone's More opens a panel over the text.
class PhoneSceneCouncilWindowTest : public SceneCouncilWindowTest {};

// The first remark of a scene with its text on the left comes from seat 7, else seat 6, else the
// first member at hand. The advice button shows that seat's remark in a balloon over its face, the
// one the council composed for the scene; a click on the chief's face gives his, which marks the
// answer he recommends; Tab from the page's last control walks the seats in turn, each speaking
// as it takes the keys, and from the last goes on to the page's first answer; Hide closes the
// balloon with the advice.
TEST_P(TabletSceneCouncilWindowTest, TheFirstAdviceFallsBackAndTheSeatsCycle)
{
    QPointer<SceneController> scene = play(6, QStringLiteral("scene_ShowcaseWell"));
    ASSERT_TRUE(scene);
    ASSERT_TRUE(scene->canShowAdvice());
    const int seat = expectedFirstSeat(7, 6);
    ASSERT_GT(seat, 0);
    ASSERT_NE(seat, 1) << "the chief is heard by a click below";
    EXPECT_EQ(scene->firstAdviceSeat(), seat);
    EXPECT_EQ(scene->currentAdvisor(), seat) << "the first remark is chosen as the screen arrives";

    // Seat 7's member away: seat 6 speaks first (or the next one at hand).
    PlayerClan* us = PlayerClan::playerClan();
    Person* seventh = us->ringMember(7);
    ASSERT_NE(seventh, nullptr);
    const int home = seventh->location();
    seventh->setLocation(loc_Exploring);
    ASSERT_FALSE(seventh->isAvailable());
    EXPECT_EQ(scene->firstAdviceSeat(), expectedFirstSeat(7, 6));
    EXPECT_NE(scene->firstAdviceSeat(), 7);
    seventh->setLocation(home);

    openAdvice();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(row()->isVisible()) << "the HUD shows the advisors row";
    EXPECT_EQ(row()->currentPosition(), seat);
    const QString remark = scene->script()->adviceForAdvisor(seat);
    ASSERT_FALSE(remark.isEmpty());
    DescriptionBox* balloon = row()->advisorHelper()->adviceBox();
    ASSERT_NE(balloon, nullptr);
    EXPECT_TRUE(balloon->isVisible());
    EXPECT_EQ(balloon->descriptionLabel()->text(), remark);
    SaveCheckedScreenshot(window.get(), QStringLiteral("scene-window-advice-%1").arg(DeviceProfile::current().name));

    // The chief recommends digging: his remark colours response 1 as recommended.
    hear(1);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(scene->currentAdvisor(), 1);
    EXPECT_EQ(scene->script()->adviceForAdvisor(1), QStringLiteral("Dig deeper. A clan that leaves its wells soon leaves its hall."));
    ASSERT_NE(row()->advisorHelper()->adviceBox(), nullptr);
    EXPECT_EQ(row()->advisorHelper()->adviceBox()->descriptionLabel()->text(), scene->script()->adviceForAdvisor(1));
    const QList<StandardButton*> buttons = responses(scene);
    ASSERT_EQ(buttons.size(), 2);
    EXPECT_EQ(buttons[0]->accessibleDescription(), QStringLiteral("(Recommended)"));
    EXPECT_TRUE(buttons[1]->accessibleDescription().isEmpty());

    // Tab walks the page's controls and on to the council's first seat, then seat by seat.
    QList<int> seats;
    for (int s = 1; s <= 7; ++s)
        if (QWidget* face = row()->buttonAtPosition(s); face && face->isVisible() && face->isEnabled()) seats << s;
    ASSERT_GE(seats.size(), 2);
    for (int i = 0; i < 12 && holder() != row()->buttonAtPosition(seats.first()); ++i) key(Qt::Key_Tab);
    ASSERT_EQ(holder(), row()->buttonAtPosition(seats.first())) << "Tab reaches the council's first seat";
    EXPECT_EQ(scene->currentAdvisor(), seats.first());
    for (qsizetype i = 1; i < seats.size(); ++i) {
        key(Qt::Key_Tab);
        EXPECT_EQ(holder(), row()->buttonAtPosition(seats[i]));
        EXPECT_EQ(scene->currentAdvisor(), seats[i]);
        EXPECT_EQ(row()->currentPosition(), seats[i]);
    }
    key(Qt::Key_Tab);
    EXPECT_EQ(holder(), buttons[0]) << "on from the last seat to the first answer";
    hideAdvice();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(row()->advisorHelper()->adviceBox(), nullptr) << "the balloon closed with the advice";
}

// A council member's card (the speaking face clicked again) opens with the member's name as its
// heading: alone on the first line, in the font of a name heading a description, the details
// under it; and the window draws the card where it stands. (It began with the age.)
TEST_P(SceneCouncilWindowTest, APersonsCardOpensWithTheName)
{
    QPointer<SceneController> scene = play(7, QStringLiteral("scene_ShowcaseWell"));
    ASSERT_TRUE(scene);
    openAdvice();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_NE(window->view()->scale(), 1.0);
    for (int seat : {1, 3}) {
        SCOPED_TRACE(seat);
        const Person* member = PlayerClan::playerClan()->ringMember(seat);
        ASSERT_NE(member, nullptr);
        if (row()->currentPosition() != seat) hear(seat);
        ASSERT_FALSE(HasFatalFailure());
        click(row()->buttonAtPosition(seat));
        ASSERT_EQ(row()->advisorHelper()->showing(), AdvisorHelper::ShowingInfo);
        DescriptionBox* card = row()->advisorHelper()->infoBox();
        ASSERT_NE(card, nullptr);
        ASSERT_TRUE(card->isVisible());
        const std::optional<AttributedString> text = card->descriptionLabel()->attributedText();
        ASSERT_TRUE(text.has_value());
        const QStringList lines = text->string().split(QLatin1Char('\n'));
        ASSERT_GE(lines.size(), 2) << text->string().toStdString();
        EXPECT_EQ(lines.first(), member->name()) << "the card's first line";
        const QList<AttributedString::Run> runs = text->runs();
        ASSERT_FALSE(runs.isEmpty());
        EXPECT_TRUE(runs.first().text.startsWith(member->name()));
        ASSERT_TRUE(runs.first().attributes.font.has_value());
        EXPECT_EQ(*runs.first().attributes.font, GameUI::boldNameFont()) << "set as a heading";
        EXPECT_TRUE(card->descriptionLabel()->accessibleName().startsWith(member->name() + QLatin1Char('\n')));
        EXPECT_LT(windowlook::differenceFromWindow(*window, card), windowlook::kSameLook) << "drawn where it stands";
        SaveScreenshot(window.get(), QStringLiteral("scene-window-person-card-%1-%2").arg(seat).arg(DeviceProfile::current().name));
        click(row()->buttonAtPosition(seat));
        ASSERT_EQ(row()->advisorHelper()->showing(), AdvisorHelper::ShowingNothing);
    }
}

// The council row: a face per seat with the member's name, the crown over the chief's; the
// speaking face clicked again shows the member's details, and a third click closes them; a click
// on another face gives that seat's remark; a screen reader hears the seats from the speaking one.
TEST_P(TabletSceneCouncilWindowTest, TheAdvisorsRowsSeatsAndClicks)
{
    QPointer<SceneController> scene = play(7, QStringLiteral("scene_ShowcaseWell"));
    ASSERT_TRUE(scene);
    openAdvice();
    ASSERT_FALSE(HasFatalFailure());
    AdvisorsView* council = row();
    EXPECT_FALSE(council->isQuest());
    EXPECT_EQ(council->advisorCount(), 7);
    const PlayerClan* us = PlayerClan::playerClan();
    for (int seat = 1; seat <= 7; ++seat) {
        SCOPED_TRACE(seat);
        const Person* member = us->ringMember(seat);
        EXPECT_EQ(council->leaderAtPosition(seat), member);
        if (member) {
            // The name fits under the face: made smaller, or cut short with an ellipsis; a
            // screen reader has it whole.
            QLabel* name = council->nameAtPosition(seat);
            EXPECT_TRUE(name->text() == member->name() || (name->text().endsWith(QChar(0x2026)) && member->name().startsWith(name->text().chopped(1))))
                << name->text().toStdString();
            EXPECT_LE(QFontMetrics(name->font()).horizontalAdvance(name->text()), name->width()) << name->text().toStdString();
            EXPECT_EQ(name->accessibleName(), member->name());
            // A name of a usual length has room under its face: it is never cut.
            if (member->name().size() <= 8) {
                EXPECT_EQ(name->text(), member->name());
            }
        }
    }
    ASSERT_TRUE(council->chiefBadge());
    EXPECT_TRUE(council->chiefBadge()->isVisible());

    // Advice, details, nothing: the chief's face clicked (the scene's first remark is seat 7's or
    // 6's), then clicked again twice.
    hear(1);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(council->advisorHelper()->showing(), AdvisorHelper::ShowingAdvice);
    click(council->buttonAtPosition(1));
    EXPECT_EQ(council->advisorHelper()->showing(), AdvisorHelper::ShowingInfo);
    click(council->buttonAtPosition(1));
    EXPECT_EQ(council->advisorHelper()->showing(), AdvisorHelper::ShowingNothing);

    // A click on another face asks the screen for that seat's remark.
    click(council->buttonAtPosition(3));
    EXPECT_EQ(scene->currentAdvisor(), 3);
    EXPECT_EQ(council->currentPosition(), 3);
    EXPECT_EQ(council->advisorHelper()->showing(), AdvisorHelper::ShowingAdvice);

    // The screen reader's order starts at the current seat and wraps.
    click(council->buttonAtPosition(6));
    ASSERT_EQ(council->currentPosition(), 6);
    EXPECT_EQ(council->accessibilityOrder(), (QList<int>{6, 7, 1, 2, 3, 4, 5}));
}

// In a scene the council has no words on, a click on a face is answered at once: the member's
// card, which names the member and stands above the row, clear of the other faces and of the
// HUD's strip with the season's name; a second click on that face closes it, and a click on
// another face answers with that member's card. (The first click only moved the ring, and the
// second opened a card without a name over four faces and the season's name.)
TEST_P(TabletSceneCouncilWindowTest, AFaceClickedInASceneWithoutRemarksShowsItsNamedCardClearOfTheRow)
{
    QPointer<SceneController> scene = play(6, QStringLiteral("scene_ShowcaseTraders"));
    ASSERT_TRUE(scene);
    ASSERT_FALSE(scene->canShowAdvice()) << "the scene gives the council words";
    openAdvice();
    ASSERT_FALSE(HasFatalFailure());
    AdvisorsView* council = row();
    ASSERT_TRUE(council->isVisible());
    QWidget* root = window->root();
    const auto inRoot = [root](const QWidget* w) { return QRect(w->mapTo(root, QPoint()), w->size()); };
    QList<int> seats;
    for (int seat = 1; seat <= 7; ++seat)
        if (council->leaderAtPosition(seat) && council->buttonAtPosition(seat)->isEnabled()) seats << seat;
    ASSERT_GE(seats.size(), 3);
    for (const int seat : {seats[1], seats[0], seats.last()}) {
        SCOPED_TRACE(seat);
        ASSERT_NE(council->currentPosition(), seat);
        click(council->buttonAtPosition(seat));
        AdvisorHelper* helper = council->advisorHelper();
        ASSERT_EQ(helper->showing(), AdvisorHelper::ShowingInfo) << "the click on the face is not answered";
        DescriptionBox* card = helper->infoBox();
        ASSERT_NE(card, nullptr);
        ASSERT_TRUE(card->isVisible());
        const QString name = council->leaderAtPosition(seat)->name();
        EXPECT_TRUE(card->descriptionLabel()->text().contains(name)) << "the card does not name " << name.toStdString();
        const QRect drawn = inRoot(card);
        for (const int other : seats)
            if (other != seat) EXPECT_FALSE(drawn.intersects(inRoot(council->buttonAtPosition(other)))) << "the card covers seat " << other;
        EXPECT_FALSE(drawn.intersects(inRoot(hud()->seasonLabel()))) << "the card covers the season's name";
        EXPECT_TRUE(QRect(QPoint(), root->size()).contains(drawn)) << "the card runs out of the window";
        EXPECT_LT(windowlook::differenceFromWindow(*window, card), windowlook::kSameLook) << "the card is not drawn where it is";
    }
    click(council->buttonAtPosition(seats.last()));
    EXPECT_EQ(council->advisorHelper()->showing(), AdvisorHelper::ShowingNothing) << "a second click closes the card";
}

// A seat the council left vacant before the scene has no face in the row, a button that takes no
// clicks, and says so to a screen reader.
TEST_P(TabletSceneCouncilWindowTest, AnEmptySeatShowsNoFace)
{
    QPointer<SceneController> scene = play(7, QStringLiteral("scene_ShowcaseWell"), [] {
        PlayerClan* clan = PlayerClan::playerClan();
        ASSERT_GT(clan->ring(6), 0);
        std::array<int, kMaxRing> seats{};
        for (int seat = 1; seat <= kMaxRing; ++seat) seats[seat - 1] = clan->ring(seat);
        seats[5] = -1;
        clan->setRing(seats, false);
    });
    ASSERT_TRUE(scene);
    openAdvice();
    ASSERT_FALSE(HasFatalFailure());
    AdvisorsView* council = row();
    EXPECT_FALSE(council->buttonAtPosition(6)->isEnabled());
    EXPECT_TRUE(council->nameAtPosition(6)->text().isEmpty()) << council->nameAtPosition(6)->text().toStdString();
    EXPECT_TRUE(council->accessibleLabelForSeat(6).startsWith(QStringLiteral("(empty seat on the "))) << council->accessibleLabelForSeat(6).toStdString();
    EXPECT_TRUE(council->buttonAtPosition(5)->isEnabled()) << "the other seats keep their faces";
    const qint64 speaking = council->currentPosition();
    clickAt(council->buttonAtPosition(6), council->buttonAtPosition(6)->rect().center());
    EXPECT_EQ(council->currentPosition(), speaking) << "a click on the empty seat gives no remark";
}

// During an expedition only seat 4 shows in the row, without the chief's crown, and it speaks the
// scene's first voice: the expedition's leader's.
TEST_P(TabletSceneCouncilWindowTest, DuringAnExpeditionOnlyItsLeadersSeatSpeaks)
{
    QPointer<SceneController> scene = play(7, QStringLiteral("scene_ShowcaseWell"), [] {
        PlayerClan* clan = PlayerClan::playerClan();
        Game::setVariableToInteger(QStringLiteral("expeditionAdvice"), 1);
        Game::setVariableToPerson(QStringLiteral("expeditionLeader"), clan->ringMember(2), clan->ring(2));
    });
    ASSERT_TRUE(scene);
    openAdvice();
    ASSERT_FALSE(HasFatalFailure());
    AdvisorsView* council = row();
    for (int seat = 1; seat <= 7; ++seat) EXPECT_EQ(council->buttonAtPosition(seat)->parentWidget()->isHidden(), seat != 4) << seat;
    EXPECT_FALSE(council->chiefBadge()->isVisible());
    EXPECT_EQ(council->currentPosition(), 4);
    ASSERT_NE(council->advisorHelper()->adviceBox(), nullptr);
    EXPECT_EQ(council->advisorHelper()->adviceBox()->descriptionLabel()->text(), scene->script()->adviceForAdvisor(1));
    EXPECT_NE(scene->script()->adviceForAdvisor(1), scene->script()->adviceForAdvisor(4)) << "the fixture tells the voices apart";
    Game::setVariableToInteger(QStringLiteral("expeditionAdvice"), 0);
}

// The saga panel: the scene's More and then the panel's Saga slide it in over the dimmed scene
// with its close button and no restore button; "Close" takes it away again and the text is back.
TEST_P(SceneCouncilWindowTest, TheSagaPanelOpensAndCloses)
{
    QPointer<SceneController> scene = play(8, QStringLiteral("scene_ShowcaseTraders"));
    ASSERT_TRUE(scene);
    toggleMore();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(scene->showingInfo());
    ASSERT_NE(scene->infoSagaButton(), nullptr);
    click(scene->infoSagaButton());
    ASSERT_TRUE(scene->showingSaga());
    QPointer<SagaView> saga = scene->saga();
    ASSERT_TRUE(saga);
    EXPECT_TRUE(saga->closeButton()->isVisible());
    EXPECT_FALSE(saga->restoreButton()->isVisible()) << "the scene's saga restores nothing";
    EXPECT_EQ(saga->geometry().left(), 0) << "slid in";
    EXPECT_FALSE(saga->sagaText()->text().isEmpty());
    EXPECT_GT(saga->years()->count(), 0) << "the saga's years";
    SaveCheckedScreenshot(window.get(), QStringLiteral("scene-window-saga-%1").arg(DeviceProfile::current().name));
    click(saga->closeButton());
    EXPECT_FALSE(scene->showingSaga());
    EXPECT_FALSE(saga) << "the panel is gone";
    if (scene->showingInfo()) toggleMore();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_FALSE(scene->showingInfo());
    EXPECT_FALSE(scene->backgroundRevealed()) << "the text came back";
}

// The scene's saga page, opened by the HUD's More and the panel's Saga, keeps clear of the HUD:
// no part of the HUD that shows (More, the big layout's advice face beside it, the strip) lies on
// the page in the window, and the window draws every widget where it is. The page takes the keys
// on its Close; Tab goes round its own controls (its years, Share and Close), each showing its
// ring in the window, never to the text or the panel beneath it; Escape closes it and gives the
// keys back. Both sides of the text, as the HUD's More stands on the side away from it.
class SceneSagaWindowTest : public SceneCouncilWindowTest {
public:
    static std::string named(const QWidget* w)
    {
        return w ? std::string(w->metaObject()->className()) + " \"" + w->accessibleName().toStdString() + "\"" : std::string("nothing");
    }
    void checkScene(quint32 seed, const char* name)
    {
        SCOPED_TRACE(name);
        QPointer<SceneController> played = play(seed, QString::fromLatin1(name));
        ASSERT_TRUE(played);
        toggleMore();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(played->showingInfo());
        click(played->infoSagaButton());
        ASSERT_TRUE(played->showingSaga());
        QPointer<SagaView> saga = played->saga();
        ASSERT_TRUE(saga);
        const QWidget* root = window->root();
        const auto inRoot = [root](const QWidget* w) { return QRect(w->mapTo(root, QPoint()), w->size()); };
        const QRect page = inRoot(saga);
        EXPECT_GT(page.height(), played->height() * 2 / 3) << "the page keeps most of the screen";
        int shown = 0;
        for (QWidget* part : hud()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (!part->isVisible() || part->testAttribute(Qt::WA_TransparentForMouseEvents)) continue;
            ++shown;
            const QRect at = inRoot(part);
            EXPECT_FALSE(at.intersects(page)) << named(part) << " (" << part->objectName().toStdString() << ") at " << at.x() << "," << at.y()
                                              << " " << at.width() << "x" << at.height() << " lies on the saga page (" << page.x() << ","
                                              << page.y() << " " << page.width() << "x" << page.height() << ")";
        }
        EXPECT_GT(shown, 0) << "the HUD shows its parts beside the page";
        EXPECT_EQ(MisdrawnWidgets(window.get()), QStringList());
        SaveCheckedScreenshot(window.get(), QStringLiteral("scene-saga-clear-%1-%2").arg(QString::fromLatin1(name), DeviceProfile::current().name));
        // The keys: on Close, then round the page's controls by Tab.
        EXPECT_EQ(holder(), saga->closeButton()) << "the keys are on " << named(holder());
        QList<QWidget*> reached;
        for (int i = 0; i < 12; ++i) {
            QWidget* on = holder();
            ASSERT_NE(on, nullptr) << "nothing holds the keys";
            if (reached.contains(on)) break;
            reached << on;
            EXPECT_TRUE(saga->isAncestorOf(on)) << "the keys are on " << named(on) << ", beneath the page";
            key(Qt::Key_Tab);
        }
        for (QWidget* control : std::initializer_list<QWidget*>{saga->years(), saga->shareButton(), saga->closeButton()}) {
            if (!control->isVisible()) continue;
            if (!reached.contains(control)) {
                ADD_FAILURE() << named(control) << " is not reached by Tab";
                continue;
            }
            control->setFocus(Qt::TabFocusReason);
            SettleEventsAndAnimations();
            EXPECT_TRUE(keyplayer::showsRing(control) && windowlook::ringShowsInTheWindow(*window, control))
                << named(control) << " shows no ring in the window";
        }
        key(Qt::Key_Escape);
        EXPECT_FALSE(played->showingSaga()) << "Escape closes the page";
        EXPECT_TRUE(played->isVisible()) << "the scene stays";
        QWidget* back = holder();
        EXPECT_TRUE(back && back->isVisible() && !saga) << "the keys are on " << named(back);
    }
};

TEST_P(SceneSagaWindowTest, TextAtTheRight) { checkScene(8, "scene_ShowcaseTraders"); }
TEST_P(SceneSagaWindowTest, TextAtTheLeft) { checkScene(3, "scene_ShowcaseWell"); }

// Opening the council's advice raises the column's bottom inside the panel by the advice's overlap
// and scrolls the words so that their end stays in sight; Hide puts the column back.
TEST_P(SceneCouncilWindowTest, OpeningTheAdviceMovesTheWordsUp)
{
    QPointer<SceneController> scene = play(6, QStringLiteral("scene_ShowcaseMessenger"));
    ASSERT_TRUE(scene);
    QWidget* column = scene->textHolder();
    const int gapBefore = scene->panel()->height() - (column->geometry().bottom() + 1);
    const double raise = GameUI::bottomMargin() + GameUI::constant(QStringLiteral("bottomAdviceOverlap"));
    ASSERT_GT(raise, 0);
    openAdvice();
    ASSERT_FALSE(HasFatalFailure());
    const int gapWith = scene->panel()->height() - (column->geometry().bottom() + 1);
    EXPECT_EQ(gapWith - gapBefore, int(std::round(raise))) << "the column's bottom rises by the overlap";
    // The end of the words is in sight: scrolled to the end when they do not all fit.
    QScrollBar* bar = scene->scroller()->verticalScrollBar();
    const int hidden = scene->scrollContents()->height() - scene->scroller()->viewport()->height();
    EXPECT_EQ(bar->value(), hidden > 0 ? std::min(bar->maximum(), int(std::round(std::min(raise, double(hidden))))) : 0);
    hideAdvice();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(scene->panel()->height() - (column->geometry().bottom() + 1), gapBefore) << "closed, the column is back";
}

// The text's bar shows exactly when the words, to the bottom of the page's last control, end past
// the view, with the council down and up: the room under the words is there to scroll into, never
// a reason to scroll (these scenes' words fit, the council up or down). The panel stands where it
// stood with the council down: the council raises the words' bottom inside it, and whether that
// room gives way in the view changes nothing of it (the phone's rises whole above the faces).
class SceneBarWindowTest : public SceneCouncilWindowTest {
public:
    void checkScene(quint32 seed, const char* name)
    {
        SCOPED_TRACE(name);
        QPointer<SceneController> played = play(seed, QString::fromLatin1(name));
        ASSERT_TRUE(played);
        const auto panelInWindow = [&] { return QRect(played->panel()->mapTo(window->root(), QPoint()), played->panel()->size()); };
        const QRect panel = panelInWindow();
        const auto check = [&](const char* when) {
            const QRect now = panelInWindow();
            // (The phone's panel rises whole above the council's faces.)
            if (GameUI::smallLayout()) EXPECT_EQ(now.size(), panel.size()) << when << ": the panel is " << now.width() << "x" << now.height() << ", not " << panel.width() << "x" << panel.height();
            else EXPECT_EQ(now, panel) << when << ": the panel stands at " << now.x() << "," << now.y() << " " << now.width() << "x" << now.height()
                                  << ", not at " << panel.x() << "," << panel.y() << " " << panel.width() << "x" << panel.height();
            const QList<QWidget*> views = played->columnViews();
            ASSERT_FALSE(views.isEmpty());
            QWidget* last = views.last();
            const int wordsEnd = last->mapTo(played->scrollContents(), QPoint(0, last->height())).y();
            const int past = wordsEnd - played->scroller()->viewport()->height();
            QScrollBar* bar = played->scroller()->verticalScrollBar();
            EXPECT_EQ(bar->isVisible(), past > 0) << when << ": the words end " << past << " points past the view";
            // Where it scrolls, the whole room is there to scroll into below the words.
            if (past > 0) {
                EXPECT_GE(bar->maximum(), past + int(GameUI::constant(QStringLiteral("finalGap")))) << when;
            }
        };
        check("council down");
        openAdvice();
        ASSERT_FALSE(HasFatalFailure());
        check("council up");
        hideAdvice();
        ASSERT_FALSE(HasFatalFailure());
        check("council down again");
    }
};

TEST_P(SceneBarWindowTest, FirstSpring) { checkScene(6, "scene_FirstSpring"); }
TEST_P(SceneBarWindowTest, Messenger) { checkScene(6, "scene_ShowcaseMessenger"); }
TEST_P(SceneBarWindowTest, Well) { checkScene(3, "scene_ShowcaseWell"); }

// Hide clicked by the mouse (which gives it the keys as it takes the council down) leaves the
// keys on the page's first answer with its ring in the window, as when the scene opens.
TEST_P(TabletSceneCouncilWindowTest, HideByTheMouseGivesTheKeysToTheFirstAnswer)
{
    QPointer<SceneController> scene = play(6, QStringLiteral("scene_FirstSpring"));
    ASSERT_TRUE(scene);
    openAdvice();
    ASSERT_FALSE(HasFatalFailure());
    const QList<StandardButton*> answers = responses(scene);
    ASSERT_FALSE(answers.isEmpty());
    ControlButton* hide = hudButton(QStringLiteral("Hide Advisors"));
    ASSERT_NE(hide, nullptr);
    clickAt(hide, hide->rect().center());
    ASSERT_FALSE(scene->showingAdvice()) << "Hide closed the council's advice";
    QWidget* first = answers.first();
    ASSERT_EQ(holder(), first) << "the keys are on " << (holder() ? holder()->metaObject()->className() : "nothing");
    const QImage with = windowlook::shownAt(*window, first);
    first->clearFocus();
    const QImage without = windowlook::shownAt(*window, first);
    first->setFocus(Qt::TabFocusReason);
    SettleEventsAndAnimations();
    EXPECT_NE(with, without) << "the first answer's ring shows in the window";
}

// The button that ends a scene stands centred under its words on both sides of the screen, as
// the window shows it: a click on the well's second answer brings "Done" in the middle of the
// text's column, drawn where it is.
TEST_P(SceneCouncilWindowTest, TheButtonThatEndsTheSceneStandsCentredUnderTheWords)
{
    QPointer<SceneController> scene = play(4, QStringLiteral("scene_ShowcaseWell"));
    ASSERT_TRUE(scene);
    const QList<StandardButton*> answers = responses(scene);
    ASSERT_GE(answers.size(), 2);
    click(answers[1]);
    StandardButton* done = scene->proceedButton();
    ASSERT_NE(done, nullptr);
    ASSERT_TRUE(done->isVisible());
    EXPECT_EQ(done->title(ControlButton::Normal), QStringLiteral("Done"));
    QWidget* column = scene->scrollContents();
    ASSERT_TRUE(column->isAncestorOf(done));
    ASSERT_LT(done->width() * 3, column->width() * 2) << "narrower than its column, so that its place shows";
    // In the window's pixels: the button's middle over the column's middle, within a pixel of
    // scaling either way.
    QWidget* viewport = window->view()->viewport();
    const QPointF doneMiddle = window->view()->mapFromScene(QRectF(done->mapTo(window->root(), QPoint()), done->size()).center());
    const QPointF columnMiddle = window->view()->mapFromScene(QRectF(column->mapTo(window->root(), QPoint()), column->size()).center());
    EXPECT_NEAR(doneMiddle.x(), columnMiddle.x(), 1.5) << "Done's middle against its column's, in " << viewport->width() << " window pixels";
    QStringList misdrawn;
    for (const QString& fault : MisdrawnWidgets(window.get()))
        if (fault.contains(QStringLiteral("proceedButton"))) misdrawn << fault;
    EXPECT_EQ(misdrawn.join(QLatin1Char('\n')).toStdString(), "") << "the window draws Done where it is";
    SaveScreenshot(window.get(), QStringLiteral("scene-window-done-%1").arg(DeviceProfile::current().name));
}

// The well's text stands at the left: More brings the panel in at the right edge with the clan's
// values and the picture moves left by as much; More again takes it away and the picture back.
TEST_P(TabletSceneCouncilWindowTest, MoreOpensThePanelAwayFromTheTextAndClosesIt)
{
    QPointer<SceneController> scene = play(41, QStringLiteral("scene_ShowcaseWell"));
    ASSERT_TRUE(scene);
    ASSERT_EQ(scene->position(), 1);
    giveTreasures();
    toggleMore();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(scene->showingInfo());
    QWidget* panel = scene->infoView();
    EXPECT_EQ(panel->objectName(), QStringLiteral("SceneInfo_Right"));
    EXPECT_EQ(scene->infoSide(), 1) << "the right edge";
    EXPECT_GT(panel->geometry().left(), scene->width() / 2) << "at the right, away from the text";
    EXPECT_LE(panel->geometry().right(), scene->width());
    EXPECT_EQ(scene->background()->geometry().left(), -std::min(scene->width() - 40, 340))
        << "the picture moved aside by the panel's width";
    EXPECT_FALSE(panel->geometry().intersects(scene->panel()->geometry())) << "the text stays readable";
    EXPECT_NE(hudButton(QStringLiteral("More Info")), nullptr) << "More is enabled again when the slide ended";

    Game& game = Game::sharedGame();
    const PlayerClan* us = PlayerClan::playerClan();
    EXPECT_EQ(scene->infoDate()->text(), QStringLiteral("%1\n%2").arg(game.seasonName(), game.yearName()));
    EXPECT_EQ(scene->infoHorses()->text(), QString::number(us->horses()));
    EXPECT_EQ(scene->infoFood()->text(), us->foodText());
    EXPECT_EQ(scene->infoFood()->accessibleName(), QStringLiteral("Food Stockpile: %1").arg(us->foodText()));
    EXPECT_EQ(scene->infoClanSource()->filter(), int(filter_DebutedClans));
    EXPECT_EQ(scene->infoClans()->model()->rowCount(), int(scene->infoClanSource()->clans().size()));
    EXPECT_GT(scene->infoClans()->model()->rowCount(), 0);
    const QList<TreasurePtr> sorted = us->treasures().allTreasuresSorted();
    ASSERT_EQ(scene->infoTreasureSource()->treasures().size(), sorted.size());
    ASSERT_GE(sorted.size(), 2);
    for (int i = 0; i < sorted.size(); ++i) EXPECT_EQ(scene->infoTreasureSource()->treasureAtRow(i), sorted.at(i));
    SaveCheckedScreenshot(window.get(), QStringLiteral("scene-window-info-%1").arg(DeviceProfile::current().name));

    toggleMore();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_FALSE(scene->showingInfo());
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(scene->background()->geometry(), scene->rect()) << "the picture is back";
    EXPECT_FALSE(scene->backgroundRevealed());
}

// While the text slides a click on More does nothing; while the panel shows a click on the
// picture leaves the text where it is; a response closes the panel.
TEST_P(TabletSceneCouncilWindowTest, TheToggleAndTheResponsesAndThePanelKeepOutOfEachOthersWay)
{
    QPointer<SceneController> scene = play(42, QStringLiteral("scene_ShowcaseWell"));
    ASSERT_TRUE(scene);
    ControlButton* more = hudButton(QStringLiteral("More Info"));
    ASSERT_NE(more, nullptr);
    // A slide long enough to click during: the picture clicked, and More before the slide ends.
    setDurationDivisor(20);
    clickPicture(false);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(scene->toggling()) << "the click on the picture set the text sliding";
    ASSERT_TRUE(more->isVisible()) << "More shows while the text slides";
    clickAt(more, more->rect().center(), false);
    EXPECT_TRUE(scene->toggling()) << "the click came while the text slid";
    ASSERT_TRUE(WaitUntil([&scene] { return !scene->toggling(); }));
    SettleEventsAndAnimations();
    EXPECT_TRUE(scene->backgroundRevealed()) << "the text went";
    EXPECT_FALSE(scene->showingInfo()) << "More is ignored while the text moves";
    clickPicture();
    ASSERT_TRUE(WaitUntil([&scene] { return !scene->toggling(); }));
    setDurationDivisor(1e7);
    SettleEventsAndAnimations();
    ASSERT_FALSE(scene->backgroundRevealed());

    toggleMore();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(scene->showingInfo());
    clickPicture();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_FALSE(scene->toggling());
    EXPECT_FALSE(scene->backgroundRevealed()) << "the text stayed";
    EXPECT_TRUE(scene->showingInfo());

    const QList<StandardButton*> first = responses(scene);
    ASSERT_GE(first.size(), 2);
    click(first[1]);
    EXPECT_FALSE(scene->showingInfo()) << "a response closes the panel";
    EXPECT_EQ(scene->introText()->text(), QStringLiteral("Drive the cattle down to the river"));
}

// A click on the date shows the season's balloon and a second removes it; with a screen reader it
// shows none. A treasure's row shows its summary in a balloon; a second click on it closes the
// balloon and the selection. A clan's row opens the clan's balloon and deselects the treasure.
TEST_P(SceneCouncilWindowTest, TheListsAndTheDateOpenTheirBalloons)
{
    QPointer<SceneController> scene = play(43, QStringLiteral("scene_ShowcaseTraders"));
    ASSERT_TRUE(scene);
    giveTreasures();
    toggleMore();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(scene->showingInfo());
    if (GameUI::bigLayout()) {
        EXPECT_EQ(scene->infoView()->objectName(), QStringLiteral("SceneInfo_Left"));
        EXPECT_LT(scene->infoView()->geometry().center().x(), scene->width() / 2) << "the traders' text is at the right";
    }

    click(scene->infoDate());
    QPointer<DescriptionBox> season = scene->seasonBalloon();
    ASSERT_TRUE(season);
    EXPECT_TRUE(season->isVisible());
    click(scene->infoDate());
    EXPECT_FALSE(scene->seasonBalloon());
    SetScreenReaderRunningForTesting(true);
    click(scene->infoDate());
    EXPECT_FALSE(scene->seasonBalloon()) << "a screen reader reads the date itself";
    SetScreenReaderRunningForTesting(std::nullopt);

    QAbstractItemView* treasures = scene->infoTreasures();
    const QModelIndex row = treasures->model()->index(0, 0);
    treasures->scrollTo(row);
    clickAt(treasures->viewport(), treasures->visualRect(row).center());
    EXPECT_EQ(scene->selectedTreasureRow(), 0);
    bool summaryShown = false;
    const QString summary = scene->infoTreasureSource()->treasureAtRow(0)->summaryWithParens();
    for (DescriptionBox* balloon : window->root()->findChildren<DescriptionBox*>())
        if (balloon->isVisible() && balloon->descriptionLabel() && balloon->descriptionLabel()->text().contains(summary.left(20)))
            summaryShown = true;
    EXPECT_TRUE(summaryShown) << summary.toStdString();
    // Read as the player reads it: the balloon covers no word of the scene's text, nor the
    // panel's lists and buttons.
    SaveCheckedScreenshot(window.get(), QStringLiteral("scene-window-info-treasure-%1").arg(DeviceProfile::current().name));
    clickAt(treasures->viewport(), treasures->visualRect(row).center());
    EXPECT_EQ(scene->selectedTreasureRow(), -1);
    EXPECT_TRUE(treasures->selectionModel()->selectedIndexes().isEmpty());

    QAbstractItemView* clans = scene->infoClans();
    const QModelIndex clanRow = clans->model()->index(0, 0);
    clans->scrollTo(clanRow);
    clickAt(clans->viewport(), clans->visualRect(clanRow).center());
    EXPECT_EQ(scene->selectedTable(), clans);
    EXPECT_EQ(scene->selectedTreasureRow(), -1);
}

// The more-info panel of a clan with no treasure says "None" under its Treasures caption, above
// the empty list, where the window draws it (the caption stood over nothing).
TEST_P(SceneCouncilWindowTest, NoTreasureSaysNoneInTheMorePanel)
{
    const auto noTreasure = [] {
        TreasureList& treasures = PlayerClan::playerClan()->treasures();
        for (const TreasurePtr& treasure : treasures.allTreasuresSorted()) treasures.removeTreasure(treasure);
    };
    QPointer<SceneController> scene = play(43, QStringLiteral("scene_ShowcaseTraders"), noTreasure);
    ASSERT_TRUE(scene);
    toggleMore();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(scene->showingInfo());
    ASSERT_NE(window->view()->scale(), 1.0);
    ASSERT_EQ(scene->infoTreasures()->model()->rowCount(), 0);
    StandardLabel* none = scene->infoNoTreasures();
    ASSERT_NE(none, nullptr);
    ASSERT_TRUE(none->isVisible()) << "nothing says the clan has no treasure";
    EXPECT_EQ(none->text(), QStringLiteral("None"));
    EXPECT_EQ(none->textColor(), GameUI::lightUIColor());
    const auto inPanel = [&](const QWidget* w) { return QRect(w->mapTo(scene->infoView(), QPoint()), w->size()); };
    QLabel* caption = nullptr;
    for (QLabel* label : scene->infoView()->findChildren<QLabel*>())
        if (label->isVisible() && label->text() == QLatin1String("Treasures")) caption = label;
    ASSERT_NE(caption, nullptr);
    EXPECT_LE(inPanel(caption).bottom(), inPanel(none).top()) << "under its caption";
    EXPECT_LE(inPanel(none).bottom(), inPanel(scene->infoTreasures()).top()) << "above its list";
    EXPECT_LT(windowlook::differenceFromWindow(*window, none), windowlook::kSameLook) << "drawn where it stands";
    SaveScreenshot(window.get(), QStringLiteral("scene-window-info-no-treasure-%1").arg(DeviceProfile::current().name));

    // A treasure found meanwhile takes the word's place when the panel opens again.
    giveTreasures();
    toggleMore();
    ASSERT_FALSE(scene->showingInfo());
    toggleMore();
    ASSERT_TRUE(scene->showingInfo());
    EXPECT_FALSE(none->isVisible());
    EXPECT_GT(scene->infoTreasures()->model()->rowCount(), 0);
}

// The more-info panel's treasures, as the window shows them: a treasure has no picture, and its
// name starts at its row's start, not a picture's width in from it. (An empty place stood before
// every name where an icon would go.)
TEST_P(SceneCouncilWindowTest, TheTreasuresNamesStartAtTheirRows)
{
    QPointer<SceneController> scene = play(43, QStringLiteral("scene_ShowcaseTraders"));
    ASSERT_TRUE(scene);
    giveTreasures();
    toggleMore();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(scene->showingInfo());
    ASSERT_NE(window->view()->scale(), 1.0);
    QAbstractItemView* treasures = scene->infoTreasures();
    ASSERT_GE(treasures->model()->rowCount(), 2);
    // An icon's place would put the name a row's height in: the icon is a square as high as the row.
    const double iconPlace = GameUI::listRowHeight() / 2;
    for (int row = 0; row < treasures->model()->rowCount(); ++row) {
        const QModelIndex index = treasures->model()->index(row, 0);
        treasures->scrollTo(index);
        SettleEventsAndAnimations();
        const double ink = windowlook::firstInkFromLeft(*window, treasures->viewport(), treasures->visualRect(index));
        EXPECT_GE(ink, 0) << "row " << row << ": no name drawn";
        EXPECT_LT(ink, iconPlace) << "row " << row << ": the name starts " << ink << " points into its row";
    }
    SaveScreenshot(window.get(), QStringLiteral("scene-window-info-treasure-names-%1").arg(DeviceProfile::current().name));
}

// On the phone the panel always opens at the right and covers the text, which slides away and
// comes back when More closes the panel.
TEST_P(PhoneSceneCouncilWindowTest, MoreOpensThePanelOverTheText)
{
    QPointer<SceneController> scene = play(44, QStringLiteral("scene_ShowcaseTraders"));
    ASSERT_TRUE(scene);
    ASSERT_EQ(scene->position(), 3);
    giveTreasures();
    toggleMore();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(scene->showingInfo());
    EXPECT_EQ(scene->infoView()->objectName(), QStringLiteral("SceneInfo"));
    EXPECT_EQ(scene->infoSide(), 1);
    EXPECT_GT(scene->infoView()->geometry().center().x(), scene->width() / 2) << "at the right";
    EXPECT_TRUE(scene->backgroundRevealed()) << "the text slid away";
    EXPECT_EQ(scene->slide(), 1.0);
    EXPECT_EQ(scene->seamCover(Qt::LeftEdge)->geometry().left(), scene->background()->geometry().left())
        << "the side frame moves with the picture";
    SaveCheckedScreenshot(window.get(), QStringLiteral("scene-window-info-%1").arg(DeviceProfile::current().name));
    toggleMore();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_FALSE(scene->showingInfo());
    EXPECT_FALSE(scene->backgroundRevealed()) << "the text came back";
    EXPECT_EQ(scene->slide(), 0.0);
}

// The phone's council: the advice button brings the council up and the panel stands above its
// faces; a click on the chief's face gives his remark; Hide takes the council away; the panel's
// Saga shows the saga over the scene and its Close takes it away. Each is checked for cut texts
// and covered controls as the window shows it.
TEST_P(PhoneSceneCouncilWindowTest, TheCouncilAndTheSagaAsTheWindowShowsThem)
{
    QPointer<SceneController> scene = play(3, QStringLiteral("scene_ShowcaseWell"));
    ASSERT_TRUE(scene);
    EXPECT_EQ(scene->position(), 1);
    SaveCheckedScreenshot(window.get(), QStringLiteral("scene-window-left-%1").arg(DeviceProfile::current().name));
    openAdvice();
    ASSERT_FALSE(HasFatalFailure());
    if (row()->currentPosition() != 1) hear(1);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_NE(row()->advisorHelper()->adviceBox(), nullptr);
    EXPECT_EQ(row()->advisorHelper()->adviceBox()->descriptionLabel()->text(), scene->script()->adviceForAdvisor(1));
    // The panel stands above the faces while the council speaks.
    const int panelBottom = scene->panel()->mapTo(window->root(), QPoint(0, scene->panel()->height())).y();
    EXPECT_LE(panelBottom, row()->mapTo(window->root(), QPoint(0, 0)).y() + 2);
    SaveCheckedScreenshot(window.get(), QStringLiteral("scene-window-advice-%1").arg(DeviceProfile::current().name));
    hideAdvice();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(row()->advisorHelper()->adviceBox(), nullptr) << "the balloon closed with the council";
    toggleMore();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(scene->showingInfo());
    click(scene->infoSagaButton());
    ASSERT_TRUE(scene->showingSaga());
    QPointer<SagaView> saga = scene->saga();
    ASSERT_TRUE(saga);
    SaveCheckedScreenshot(window.get(), QStringLiteral("scene-window-saga-%1").arg(DeviceProfile::current().name));
    click(saga->closeButton());
    EXPECT_FALSE(scene->showingSaga());
}

// A page of a scene the turns bring, with responses (the wolves at the fold): a click on a face
// of the council's row gives that member's advice on the page, the remark the scene's council
// placed for the seat, in a balloon that points at the face, drawn where it stands, and covering
// none of the page's responses; on the phone the face clicked grows and shows its name, so that the
// player knows who speaks. (The faces gave only their cards, and on the phone the card covered the
// text and two of the three responses.)
TEST_P(SceneCouncilWindowTest, AFaceClickedOnAPageWithResponsesGivesItsAdviceClearOfThem)
{
    CouncilOverResponses page;
    openTheCouncilOverTheWolves(page);
    ASSERT_FALSE(HasFatalFailure());
    SceneController* scene = page.scene;
    AdvisorsView* council = page.council;
    const QList<StandardButton*>& answers = page.answers;
    const QList<int>& seats = page.seats;
    QStringList remarks;
    for (const AdviceWords& words : scene->script()->advice()) remarks << words.text;
    QWidget* root = window->root();
    const auto inRoot = [root](const QWidget* w) { return QRect(w->mapTo(root, QPoint()), w->size()); };
    int ownWords = 0;
    for (const int seat : {seats[0], seats[1], seats.last()}) {
        SCOPED_TRACE(testing::Message() << "seat " << seat);
        if (council->currentPosition() == seat) {
            // The speaking face: its remark is up already (a click would turn to the card).
            ASSERT_EQ(council->advisorHelper()->showing(), AdvisorHelper::ShowingAdvice);
        } else {
            click(council->buttonAtPosition(seat));
        }
        ASSERT_EQ(council->currentPosition(), seat);
        ASSERT_EQ(council->advisorHelper()->showing(), AdvisorHelper::ShowingAdvice) << "the click gave no advice";
        DescriptionBox* balloon = council->advisorHelper()->adviceBox();
        ASSERT_NE(balloon, nullptr);
        ASSERT_TRUE(balloon->isVisible());
        const QString said = scene->script()->adviceForAdvisor(seat);
        ASSERT_FALSE(said.isEmpty());
        EXPECT_EQ(balloon->descriptionLabel()->text(), said);
        ownWords += remarks.contains(said);
        // It points at the face clicked.
        const std::optional<QPointF> tip = balloon->pointsAt();
        ASSERT_TRUE(tip) << "the balloon points at nothing";
        const QPoint at = balloon->parentWidget()->mapTo(root, tip->toPoint());
        const QRect face = inRoot(council->buttonAtPosition(seat)->parentWidget());
        EXPECT_TRUE(face.adjusted(-2, -2, 2, 2).contains(at)) << "the pointer ends at (" << at.x() << "," << at.y() << "), the face is at ("
                                                            << face.x() << "," << face.y() << " " << face.width() << "x" << face.height() << ")";
        // Clear of every response, its outline and the pointer it reaches back with.
        for (const QRect& covered : PlacedCovers::areaOf(balloon))
            for (StandardButton* answer : answers)
                EXPECT_FALSE(covered.intersects(inRoot(answer))) << "the balloon covers \"" << answer->text().toStdString() << "\"";
        EXPECT_LT(windowlook::differenceFromWindow(*window, balloon), windowlook::kSameLook) << "the balloon is not drawn where it is";
        // Whose words they are: the face's name shows under it.
        QLabel* name = council->nameAtPosition(seat);
        EXPECT_TRUE(name->isVisible()) << "the face that speaks is not named";
        EXPECT_TRUE(council->leaderAtPosition(seat)->name().startsWith(name->text().remove(QChar(0x2026)))) << name->text().toStdString();
        EXPECT_FALSE(name->text().isEmpty());
    }
    EXPECT_GE(ownWords, 2) << "the faces said stock lines, not the scene's advice";
    SaveCheckedScreenshot(window.get(), QStringLiteral("scene-window-wolves-advice-%1").arg(DeviceProfile::current().name));
}

// On the phone, a page of a scene with responses (the wolves at the fold): the speaking face
// clicked again opens that member's card, which names the member and stands clear of every
// response, drawn where it stands and inside the window; a third click closes it. (The card stood
// over the scene's text and the left end of the responses.)
TEST_P(PhoneSceneCouncilWindowTest, ASpeakingFacesCardOnAPageWithResponsesStandsClearOfThem)
{
    CouncilOverResponses page;
    openTheCouncilOverTheWolves(page);
    ASSERT_FALSE(HasFatalFailure());
    AdvisorsView* council = page.council;
    const QList<StandardButton*>& answers = page.answers;
    const QList<int>& seats = page.seats;
    QWidget* root = window->root();
    const auto inRoot = [root](const QWidget* w) { return QRect(w->mapTo(root, QPoint()), w->size()); };
    for (const int seat : {seats[0], seats[seats.size() / 2], seats.last()}) {
        SCOPED_TRACE(testing::Message() << "seat " << seat);
        if (council->currentPosition() != seat) click(council->buttonAtPosition(seat));
        ASSERT_EQ(council->currentPosition(), seat);
        ASSERT_EQ(council->advisorHelper()->showing(), AdvisorHelper::ShowingAdvice) << "the face does not speak";
        click(council->buttonAtPosition(seat));
        ASSERT_EQ(council->advisorHelper()->showing(), AdvisorHelper::ShowingInfo) << "the second click opens no card";
        DescriptionBox* card = council->advisorHelper()->infoBox();
        ASSERT_NE(card, nullptr);
        ASSERT_TRUE(card->isVisible());
        const QString name = council->leaderAtPosition(seat)->name();
        EXPECT_TRUE(card->descriptionLabel()->text().contains(name)) << "the card does not name " << name.toStdString();
        for (const QRect& covered : PlacedCovers::areaOf(card))
            for (StandardButton* answer : answers)
                EXPECT_FALSE(covered.intersects(inRoot(answer))) << "the card covers \"" << answer->text().toStdString() << "\"";
        EXPECT_TRUE(QRect(QPoint(), root->size()).contains(inRoot(card))) << "the card runs out of the window";
        EXPECT_LT(windowlook::differenceFromWindow(*window, card), windowlook::kSameLook) << "the card is not drawn where it is";
        SaveScreenshot(window.get(), QStringLiteral("scene-window-wolves-card-%1").arg(seat));
        click(council->buttonAtPosition(seat));
        ASSERT_EQ(council->advisorHelper()->showing(), AdvisorHelper::ShowingNothing) << "a third click does not close the card";
    }
}

const auto profileName = [](const ::testing::TestParamInfo<DeviceLayout>& info) { return DeviceProfile::profile(info.param).name.toStdString(); };
INSTANTIATE_TEST_SUITE_P(, SceneCouncilWindowTest, ::testing::Values(DeviceLayout::Tablet, DeviceLayout::Phone), profileName);
INSTANTIATE_TEST_SUITE_P(, TabletSceneCouncilWindowTest, ::testing::Values(DeviceLayout::Tablet), profileName);
INSTANTIATE_TEST_SUITE_P(, SceneSagaWindowTest, ::testing::Values(DeviceLayout::Tablet, DeviceLayout::Phone), profileName);
INSTANTIATE_TEST_SUITE_P(, SceneBarWindowTest, ::testing::Values(DeviceLayout::Tablet, DeviceLayout::Phone), profileName);
INSTANTIATE_TEST_SUITE_P(, PhoneSceneCouncilWindowTest, ::testing::Values(DeviceLayout::Phone), profileName);

}  // namespace
