// The base screen controller and the advisor helper, driven on a screen of the profile's size:
// a clan row's balloon opened and closed by clicks, where row balloons stand, the letterbox
// switch, leaving a screen, and the advice and person balloons of a helped view.
#include "GameUiTest.h"

#include "model/Person.h"
#include "platform/NotificationCenter.h"
#include "ui/toolkit/AdvisorHelper.h"
#include "ui/toolkit/BaseController.h"
#include "ui/toolkit/ClanDataSource.h"
#include "ui/toolkit/DescriptionBox.h"
#include "ui/toolkit/ListCell.h"
#include "ui/toolkit/GameUI.h"
#include "ui/toolkit/ScreenHost.h"

#include <QListView>
#include <QPushButton>
#include <QTest>

namespace {

// A screen with one clan list that opens the clan's balloon on a click, as the relations
// screen does.
class ClanListScreen : public BaseController {
public:
    ClanListScreen(QRect listFrame, bool upOrDown, QWidget* parent)
        : BaseController(QStringLiteral("ClanListScreen"), parent), m_upOrDown(upOrDown)
    {
        list = new QListView(this);
        list->setGeometry(listFrame);
        list->setFrameShape(QFrame::NoFrame);
        list->setAutoFillBackground(false);
        list->viewport()->setAutoFillBackground(false);
        source = new ClanDataSource(QStringLiteral("ClanCell"), this);
        source->cooperateWithTableView(list);
        connect(list, &QAbstractItemView::clicked, this,
                [this](const QModelIndex& index) { selectedClan(index, list, source); });
    }
    bool descriptionIsUpOrDown() const override { return m_upOrDown; }

    QListView* list;
    ClanDataSource* source;

private:
    bool m_upOrDown;
};

class BaseControllerTest : public GameUiTest {
protected:
    // The game window: a screen of the profile's size holding the controller.
    ClanListScreen* makeScreen(QRect listFrame, bool upOrDown = false)
    {
        window = std::make_unique<QWidget>();
        window->resize(int(GameUI::screenWidth()), int(GameUI::screenHeight()));
        window->setAutoFillBackground(true);
        QPalette p = window->palette();
        p.setColor(QPalette::Window, GameUI::sagaBackgroundColor());
        window->setPalette(p);
        auto* screen = new ClanListScreen(listFrame, upOrDown, window.get());
        screen->setGeometry(window->rect());
        setAttitudes(others.mid(0, 3), {});
        for (Clan* c : others) c->setKnowledge(1);
        others[0]->setIsClose(true);
        screen->source->setClans(others);
        window->show();
        return screen;
    }
    QList<DescriptionBox*> balloons() const
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return window->findChildren<DescriptionBox*>();
    }
    // The balloon of `row` points into that row and covers none of the list's rows.
    void expectBesideItsRow(ClanListScreen* screen, int row, const char* what)
    {
        DescriptionBox* box = screen->explanation();
        ASSERT_NE(box, nullptr) << what;
        const QPoint origin = screen->list->viewport()->mapTo(window.get(), QPoint());
        const QRect itsRow = screen->list->visualRect(screen->source->index(row, 0)).translated(origin);
        const std::optional<QPointF> tip = box->pointsAt();
        ASSERT_TRUE(tip.has_value()) << what << ": the balloon points";
        EXPECT_TRUE(QRectF(itsRow).adjusted(-1, -1, 1, 1).contains(*tip)) << what << ": it points at " << tip->x() << "," << tip->y();
        // Off the row's words by a few points: a tip on a letter reads as a mark over it.
        const QModelIndex index = screen->source->index(row, 0);
        for (const QRectF& word : ListCellDelegate::wordRects(index.data(CellRole).value<ListCell>(), screen->list->visualRect(index)))
            EXPECT_FALSE(word.translated(origin).adjusted(-4, -4, 4, 4).contains(*tip))
                << what << ": it points at " << tip->x() << "," << tip->y() << " by the row's words (" << word.x() + origin.x() << ","
                << word.y() + origin.y() << " " << word.width() << "x" << word.height() << ")";
        for (int other = 0; other < screen->source->rowCount(); ++other) {
            const QRect r = screen->list->visualRect(screen->source->index(other, 0)).translated(origin);
            EXPECT_FALSE(box->geometry().intersects(r)) << what << ": the balloon lies over row " << other;
        }
    }
    void clickRow(QAbstractItemView* list, int row)
    {
        const QRect rect = list->visualRect(list->model()->index(row, 0));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(rect.left() + 30, rect.center().y()));
    }

    std::unique_ptr<QWidget> window;
};

TEST_F(BaseControllerTest, AClanRowOpensItsBalloonAndASecondClickClosesIt)
{
    ClanListScreen* screen = makeScreen(QRect(40, 80, 360, 420));
    ASSERT_FALSE(others[1]->explanationWithDetail(2).isEmpty());

    clickRow(screen->list, 1);
    ASSERT_EQ(balloons().size(), 1);
    DescriptionBox* box = screen->explanation();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->parentWidget(), window.get()) << "balloons go to the root view";
    EXPECT_EQ(box->descriptionLabel()->text(), others[1]->explanationWithDetail(2));
    EXPECT_EQ(box->style(), 'G');
    // The list stands in the left half: the balloon points at the row from its right, and stands
    // clear of the list's rows (it stood 20 points inside them, over the row's end).
    EXPECT_EQ(box->side(), DescriptionBox::RightOfPoint);
    expectBesideItsRow(screen, 1, "left half");
    EXPECT_EQ(screen->selectedRow(), 1u);
    EXPECT_EQ(screen->selectedTable(), screen->list);

    clickRow(screen->list, 1);
    EXPECT_TRUE(balloons().isEmpty());
    EXPECT_EQ(screen->explanation(), nullptr);
    EXPECT_EQ(screen->selectedTable(), nullptr);

    clickRow(screen->list, 1);
    EXPECT_EQ(balloons().size(), 1) << "a third click opens it again";

    // Another row replaces the balloon.
    clickRow(screen->list, 2);
    ASSERT_EQ(balloons().size(), 1);
    EXPECT_EQ(screen->explanation()->descriptionLabel()->text(), others[2]->explanationWithDetail(2));

    // The same row number in another list is another row.
    auto* second = new QListView(screen);
    second->setGeometry(420, 80, 160, 300);
    ClanDataSource other(QStringLiteral("ClanCell"));
    other.cooperateWithTableView(second);
    other.setClans(others);
    second->show();
    screen->selectedClanFromListIndexPath(others[2], second, other.index(2, 0));
    EXPECT_EQ(balloons().size(), 1);
    EXPECT_EQ(screen->selectedTable(), second);

    // A touch on the balloon closes it through the notifications.
    QTest::mouseClick(screen->explanation(), Qt::LeftButton, {}, QPoint(40, 20));
    EXPECT_TRUE(balloons().isEmpty());
}

TEST_F(BaseControllerTest, RowBalloonsStandBesideOrAboveAndBelowTheirRows)
{
    struct Case {
        const char* what;
        QRect listFrame;
        bool upOrDown;
        int row;
        int side;
    };
    const Case cases[] = {
        {"left half", {40, 80, 300, 400}, false, 0, DescriptionBox::RightOfPoint},
        {"right half", {600, 80, 300, 400}, false, 0, DescriptionBox::LeftOfPoint},
        {"near the top", {40, 80, 300, 400}, true, 0, DescriptionBox::BelowPoint},
        {"lower down", {40, 80, 300, 400}, true, 2, DescriptionBox::AbovePoint},
        // A narrower list, whose names run under the middle of their rows: the tip keeps off them.
        {"narrow, near the top", {40, 80, 200, 400}, true, 0, DescriptionBox::BelowPoint},
        {"narrow, lower down", {40, 80, 200, 400}, true, 2, DescriptionBox::AbovePoint},
    };
    for (const Case& c : cases) {
        ClanListScreen* screen = makeScreen(c.listFrame, c.upOrDown);
        ASSERT_FALSE(others[c.row]->explanationWithDetail(2).isEmpty()) << c.what;
        clickRow(screen->list, c.row);
        ASSERT_NE(screen->explanation(), nullptr) << c.what;
        EXPECT_EQ(screen->explanation()->side(), c.side) << c.what;
        expectBesideItsRow(screen, c.row, c.what);
    }
    // No text, no balloon.
    ClanListScreen* screen = makeScreen(QRect(40, 80, 300, 400));
    screen->showInfo(QString(), screen->list, screen->source->index(0, 0));
    EXPECT_TRUE(balloons().isEmpty());
}

TEST_F(BaseControllerTest, ClanListWithItsBalloonOnTwoProfiles)
{
    for (DeviceLayout layout : {DeviceLayout::Tablet, DeviceLayout::Phone}) {
        useLayout(layout);
        const bool phone = layout == DeviceLayout::Phone;
        ClanListScreen* screen = makeScreen(phone ? QRect(60, 40, 300, 300) : QRect(40, 80, 380, 480));
        screen->setSelectedClan(nullptr);
        EXPECT_TRUE(screen->selectClan(others[0], screen->list, screen->source, false).isValid());
        clickRow(screen->list, 0);
        ASSERT_NE(screen->explanation(), nullptr);
        // The balloon stays on the screen.
        EXPECT_TRUE(window->rect().contains(screen->explanation()->geometry()));
        SaveScreenshot(window.get(), QStringLiteral("clan-list-balloon-%1").arg(DeviceProfile::current().name));
    }
}

TEST_F(BaseControllerTest, SelectingAClanAndLeavingTheScreen)
{
    ClanListScreen* screen = makeScreen(QRect(40, 80, 300, 200));
    const QModelIndex found = screen->selectClan(others[4], screen->list, screen->source, true);
    ASSERT_TRUE(found.isValid());
    EXPECT_EQ(found.row(), 4);
    EXPECT_EQ(screen->selectedClan(), others[4]);
    EXPECT_TRUE(screen->list->selectionModel()->isRowSelected(4, QModelIndex()));
    // A clan the list does not hold: nothing selected, the selected clan stays.
    Clan* stranger = Clan::clanWithName<Clan>(QStringLiteral("Stranger"), QString(),
                                              QVariantMap{{QStringLiteral("osl"), QStringLiteral("stranger")}});
    EXPECT_FALSE(screen->selectClan(stranger, screen->list, screen->source, false).isValid());
    EXPECT_FALSE(screen->list->selectionModel()->hasSelection());
    EXPECT_EQ(screen->selectedClan(), others[4]);

    // The hooks: the completion runs at once and nothing lasts.
    bool completed = false;
    EXPECT_EQ(screen->transitionIn(true, true, [&] { completed = true; }), 0.0);
    EXPECT_TRUE(completed);
    EXPECT_EQ(screen->rectForElement(QStringLiteral("anything")), QRectF());
    EXPECT_EQ(screen->windowTitle(), QStringLiteral("ClanListScreen"));
    // The council's advice by seat: a seat with no remark shows the line it keeps until the
    // next composition; seats outside the ring have none.
    const QString shown = screen->adviceForAdvisor(1);
    EXPECT_FALSE(shown.isEmpty());
    EXPECT_EQ(shown, us->adviceForAdvisor(1));
    EXPECT_EQ(screen->adviceForAdvisor(1), shown);
    EXPECT_TRUE(screen->adviceForAdvisor(0).isNull());
    EXPECT_TRUE(screen->adviceForAdvisor(8).isNull());

    // A leaving screen no longer closes its balloon on the notifications.
    clickRow(screen->list, 0);
    ASSERT_EQ(balloons().size(), 1);
    screen->leavingScreen();
    GameUI::hideAllDescriptions();
    EXPECT_EQ(balloons().size(), 1);
}

TEST_F(BaseControllerTest, TheLetterboxPlacementFollowsTheTablet)
{
    struct Case {
        DeviceLayout layout;
        double top43, topWide;
    };
    for (const Case& c : {Case{DeviceLayout::Phone, 1000, 1000}, Case{DeviceLayout::Wide, 1, 1000},
                          Case{DeviceLayout::Tablet, 1000, 1}, Case{DeviceLayout::LargeTablet, 1000, 1}}) {
        useLayout(c.layout);
        BaseController screen(QStringLiteral("Battle"));
        LayoutConstraint top43, bottom43, topWide, bottomWide;
        screen.letterboxTop43 = &top43;
        screen.letterboxBottom43 = &bottom43;
        screen.letterboxTopWide = &topWide;
        screen.letterboxBottomWide = &bottomWide;
        screen.adjustLetterboxConstraints();
        EXPECT_EQ(top43.priority, c.top43) << DeviceProfile::current().name.toStdString();
        EXPECT_EQ(bottom43.priority, c.top43);
        EXPECT_EQ(topWide.priority, c.topWide);
        EXPECT_EQ(bottomWide.priority, c.topWide);
    }
}

// --- The advisor helper -------------------------------------------------------------------------

class AdvisorHelperTest : public GameUiTest {
protected:
    Person& addLeader(const QString& name)
    {
        std::unique_ptr<Person> person =
            Person::initWithClan(1, name, kMale, QStringLiteral("FaceA01"), 1, 2, us->newPersonIndex());
        person->setAge(30);
        Person& added = *person;
        us->addLeader(std::move(person));
        return added;
    }
    QList<DescriptionBox*> balloons(QWidget& root) const
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return root.findChildren<DescriptionBox*>();
    }
};

TEST_F(AdvisorHelperTest, DetailSetsByWhatIsAsked)
{
    struct Case {
        int what;
        bool quest;
        qint64 details;
    };
    for (const Case& c : {Case{1, false, 0x20B}, Case{1, true, 0x20B}, Case{2, false, 0xF}, Case{2, true, 0xF},
                          Case{4, false, 0x6E}, Case{4, true, 0x104F}, Case{0, false, 0x7E}, Case{3, true, 0x104F},
                          Case{AdvisorHelper::kCouncilCard, false, 0x7F}, Case{AdvisorHelper::kCouncilCard, true, 0x104F}})
        EXPECT_EQ(AdvisorHelper::detailSet(c.what, c.quest), c.details) << c.what << (c.quest ? " quest" : "");
}

TEST_F(AdvisorHelperTest, ASecondTapOnTheSamePersonClosesTheInformation)
{
    ButtonOnAPage at(QSize(1024, 768), QStringLiteral("Leader"), QRect(300, 400, 80, 100));
    QWidget& root = at.page;
    QPushButton* button = at.button;
    Person& first = addLeader(QStringLiteral("Orlan"));
    Person& second = addLeader(QStringLiteral("Vessa"));
    AdvisorHelper helper(button);
    EXPECT_EQ(helper.showingFor(), -1);
    EXPECT_TRUE(helper.description().endsWith(QStringLiteral(" for -1")));

    helper.toggleInfoFor(&first, 1, button, 4);
    ASSERT_EQ(balloons(root).size(), 1);
    EXPECT_EQ(helper.showing(), AdvisorHelper::ShowingInfo);
    EXPECT_EQ(helper.showingFor(), first.index());
    DescriptionBox* info = helper.infoBox();
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->style(), 'P');
    EXPECT_EQ(info->side(), DescriptionBox::LeftOfPoint);
    // Anchored 16 points inside the view's left edge, 11 points down.
    EXPECT_EQ(info->geometry().right() + 1, 300 + 16);
    // Read out as it shows: the name first, then the details with the gender.
    EXPECT_EQ(info->descriptionLabel()->accessibleName(), QStringLiteral("Orlan\n") + first.attributedTextFor(0x6E | 0x100).plainText());

    helper.toggleInfoFor(&second, 0, button, 4);
    ASSERT_EQ(balloons(root).size(), 1) << "another person replaces the balloon";
    EXPECT_EQ(helper.showingFor(), second.index());
    EXPECT_EQ(helper.infoBox()->x(), 300 + 80 - 16);

    helper.toggleInfoFor(&second, 0, button, 4);
    EXPECT_TRUE(balloons(root).isEmpty());
    EXPECT_EQ(helper.showing(), AdvisorHelper::ShowingNothing);
    EXPECT_EQ(helper.showingFor(), -1);
}

TEST_F(AdvisorHelperTest, AdviceNeedsAPersonAtHand)
{
    ButtonOnAPage at(QSize(1024, 768), QStringLiteral("Advisor"), QRect(500, 600, 60, 60));
    QWidget& root = at.page;
    QPushButton* button = at.button;
    Person& present = addLeader(QStringLiteral("Orlan"));
    Person& away = addLeader(QStringLiteral("Vessa"));
    away.setLocation(loc_Away);
    AdvisorHelper helper(button);
    // An open balloon of any owner goes whenever advice is asked for.
    int closings = 0;
    const auto token = NotificationCenter::defaultCenter().addObserver(
        QString::fromLatin1(kHideDescriptionNotification), [&](const Notification&) { ++closings; });

    helper.showAdviceForView(QStringLiteral("Raid the Ashford herds."), &present, button);
    ASSERT_EQ(balloons(root).size(), 1);
    DescriptionBox* advice = helper.adviceBox();
    ASSERT_NE(advice, nullptr);
    EXPECT_EQ(advice->style(), 'A');
    EXPECT_EQ(advice->side(), DescriptionBox::AbovePoint);
    EXPECT_EQ(advice->geometry().bottom() + 1, 600) << "above the top edge of the view";
    EXPECT_EQ(helper.showing(), AdvisorHelper::ShowingAdvice);
    EXPECT_EQ(closings, 1);

    helper.showAdviceForView(QStringLiteral("Stay home."), &away, button);
    EXPECT_TRUE(balloons(root).isEmpty());
    EXPECT_EQ(closings, 2);
    helper.showAdvice(QStringLiteral("Nobody"), nullptr, QPointF(100, 100));
    EXPECT_TRUE(balloons(root).isEmpty());
    EXPECT_EQ(closings, 3);
    // Words nobody says (a statement its scene left empty) raise no empty balloon.
    for (const QString& nothing : {QString(), QStringLiteral(""), QStringLiteral(" \n")}) {
        helper.showAdvice(nothing, &present, QPointF(500, 500));
        EXPECT_TRUE(balloons(root).isEmpty()) << "advice \"" << nothing.toStdString() << "\"";
    }
    EXPECT_EQ(closings, 6) << "and takes down what showed";

    // Advice is cancelled by the management menu.
    helper.showAdvice(QStringLiteral("Trade"), &present, QPointF(500, 500));
    ASSERT_EQ(balloons(root).size(), 1);
    NotificationCenter::defaultCenter().post(QString::fromLatin1(kAdviceCancelNotification));
    EXPECT_TRUE(balloons(root).isEmpty());
    NotificationCenter::defaultCenter().removeObserver(token);
}

TEST_F(AdvisorHelperTest, PinnedAdviceKeepsWithinTheHelpedView)
{
    // On the scene screen advice is pinned: the helped view's left edge and its right edge plus
    // 8 limit the balloon. A long advice text under a narrow view shows it.
    struct SceneHost : ScreenHost {
        bool shouldPinAdvice() const override { return true; }
    } scene;
    QWidget root;
    root.resize(1024, 768);
    auto* row = new QWidget(&root);
    row->setGeometry(200, 500, 500, 100);
    root.show();
    Person& speaker = addLeader(QStringLiteral("Orlan"));
    AdvisorHelper helper(row);
    const QString advice = QStringLiteral("We should send the emissary before the storms.");

    helper.showAdvice(advice, &speaker, QPointF(650, 500));
    ASSERT_NE(helper.adviceBox(), nullptr);
    const int unpinnedRight = helper.adviceBox()->geometry().right() + 1;
    ScreenHost::setCurrent(&scene);
    helper.showAdvice(advice, &speaker, QPointF(650, 500));
    ScreenHost::setCurrent(nullptr);
    ASSERT_NE(helper.adviceBox(), nullptr);
    const QRect pinned = helper.adviceBox()->geometry();
    ASSERT_GT(unpinnedRight, 708) << "the test needs a balloon that crosses the limit";
    EXPECT_EQ(pinned.right() + 1, 200 + 500 + 8 - 2) << "ends 2 points before the right limit";
    EXPECT_GT(helper.adviceBox()->offset().x(), 0) << "the pointer shifts back towards the point";
}

TEST_F(AdvisorHelperTest, TheSeasonBalloonOfTheCurrentTurn)
{
    game->setTime(11 * 3 + 10);  // Sacred Time of the fourth year
    ASSERT_EQ(game->turnInYear(), 11);
    std::unique_ptr<DescriptionBox> box(DescriptionBox::seasonBalloon(QPointF(500, 300), 3));
    EXPECT_EQ(box->style(), 'S');
    EXPECT_EQ(box->descriptionLabel()->text(), DescriptionBox::seasonContent(11, game->shortSeasonName()).text);
    EXPECT_EQ(box->width(), 170 + 20);
}

}  // namespace
