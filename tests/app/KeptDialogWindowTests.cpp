// The reorganize dialog, kept built while it is closed, in the program's window through the
// scaling view at three quarters, on the phone and the tablet. The player opens it from the Clan
// screen by clicks, picks cards, changes the sorting, scrolls the strip and a card's details, and
// takes the reorganization through it: the council changes and the turn goes on. In the turn the
// clan's leaders change (one joins, one on the council dies, one grows in leadership). Opened
// again, it is the same dialog, not built again, and it shows and holds what a dialog built there
// and then shows and holds: the same pixels in the window, the same cards in the same order and
// places, the same council being edited, nobody chosen, the strip at its start and the keys on
// the same control; the same keys and clicks then do the same to both.
#include "AppShellFixture.h"
#include "ScreenPlayer.h"
#include "WaitUntil.h"
#include "WindowLook.h"

#include "game/Game.h"
#include "model/Person.h"
#include "playerclan/PlayerClan.h"
#include "playerclan/RingDecisions.h"
#include "ui/dialogs/ReorganizeDialogController.h"
#include "ui/screens/CardDetails.h"
#include "ui/screens/ClanScreenController.h"
#include "ui/screens/PersonList.h"
#include "ui/toolkit/Checkbox.h"
#include "ui/toolkit/ControlButton.h"
#include "ui/toolkit/GameUI.h"
#include "ui/toolkit/ListFilter.h"
#include "ui/toolkit/StandardButton.h"
#include "ui/toolkit/ViewLayer.h"

#include <QAbstractScrollArea>
#include <QItemSelectionModel>
#include <QStandardItemModel>
#include <QLabel>
#include <QPointer>
#include <QScrollBar>
#include <QWheelEvent>
#include <functional>

// Named: the unity build joins this file with others whose helpers have the same names.
namespace keptdialogwindow {

PlayerClan& us() { return *PlayerClan::playerClan(); }

// A checkbox as the state shows it: hidden, or ticked / clear, and greyed when it takes no clicks.
QString box(const Checkbox* b)
{
    if (b->isHidden()) return QStringLiteral("-");
    return QString(b->isSelected() ? QLatin1Char('x') : QLatin1Char('o')) + (b->isEnabled() ? QString() : QStringLiteral("(grey)"));
}

// Everything the dialog shows and holds besides its pixels: the caption and the families line,
// the council being edited and its seats, the confirming button, the sorting, the strip's cards in
// order (whose person, where, chosen, the two ticks, the details' text where the strip shows the
// card, how far they are scrolled), the choice, the card under the keys, how far the strip is
// scrolled, and the control holding the keys.
QString dialogState(ReorganizeDialogController& dialog)
{
    QStringList shown;
    shown << QStringLiteral("caption %1").arg(dialog.caption()->text());
    shown << QStringLiteral("families %1%2").arg(dialog.ringInfo()->text(), dialog.ringInfoTakesTouches() ? QStringLiteral(" (tap)") : QString());
    QStringList ring;
    for (int seat : dialog.workingRing()) ring << QString::number(seat);
    shown << QStringLiteral("working council %1").arg(ring.join(QLatin1Char(',')));
    for (int position = 1; position <= kMaxRing; ++position) {
        const ControlButton* seat = dialog.ringButtonForPosition(position);
        shown << QStringLiteral("seat %1 %2%3").arg(position).arg(seat->accessibleName(), seat->isEnabled() ? QString() : QStringLiteral(" (grey)"));
    }
    shown << QStringLiteral("Reorganize %1").arg(dialog.actionButton()->isEnabled() ? QStringLiteral("enabled") : QStringLiteral("greyed"));
    shown << QStringLiteral("sorted by %1").arg(dialog.filter()->value());
    PersonList* list = dialog.list();
    const QScrollBar* bar = list->scroller()->horizontalScrollBar();
    const QRect inSight(bar->value(), 0, list->scroller()->viewport()->width(), list->height());
    for (int row = 0; row < list->model()->rowCount(); ++row) {
        const PersonCell* card = list->cellAt(row);
        if (!card) {
            shown << QStringLiteral("card %1 missing").arg(row);
            continue;
        }
        const bool seen = card->geometry().intersects(inSight);
        shown << QStringLiteral("card %1: person %2 at %3+%4 %5 chief %6 council %7 details %8 scrolled %9")
                     .arg(row)
                     .arg(card->index())
                     .arg(card->x())
                     .arg(card->width())
                     .arg(card->selected() ? QStringLiteral("chosen") : QStringLiteral("-"))
                     .arg(box(card->chiefCheckbox()), box(card->ringCheckbox()),
                          seen ? card->detail()->toPlainText() : QStringLiteral("(out of sight)"))
                     .arg(card->detail()->scrollOffset());
    }
    shown << QStringLiteral("cards made %1").arg(list->content()->findChildren<PersonCell*>(Qt::FindDirectChildrenOnly).size());
    shown << QStringLiteral("chosen %1, keys on row %2, rows chosen %3")
                 .arg(list->selectedLeader())
                 .arg(list->selectionModel()->currentIndex().row())
                 .arg(list->selectionModel()->selectedRows().size());
    shown << QStringLiteral("strip scrolled %1 of %2, %3 wide").arg(bar->value()).arg(bar->maximum()).arg(list->content()->width());
    shown << QStringLiteral("leader %1").arg(dialog.leaderIndex());
    shown << QStringLiteral("keys on %1").arg(QString::fromStdString(keyplayer::named(keyplayer::holder())));
    return shown.join(QLatin1Char('\n'));
}

class KeptDialogWindowTest : public ProfileWindowFixture {
protected:
    ReorganizeDialogController* dialog() const { return InstalledScreen<ReorganizeDialogController>(shell()); }

    // The dialog opened as the player opens it: the Clan screen reached by clicks, and a click on
    // its Reorganize button.
    ReorganizeDialogController* openByClicks()
    {
        openScreenByClicks(screen_Clan);
        if (HasFatalFailure()) return nullptr;
        SettleEventsAndAnimations();
        auto* clan = InstalledScreen<ClanScreenController>(shell());
        EXPECT_NE(clan, nullptr);
        if (!clan) return nullptr;
        click(clan->reorganizeButton());
        SettleEventsAndAnimations();
        EXPECT_EQ(current(), int(screen_Reorganize)) << "the button opens the dialog";
        keys.foldCard();
        GameUI::hideAllDescriptions();
        SettleEventsAndAnimations();
        return dialog();
    }

    // The window's pixels where the dialog shows, once the strip's layered view has rendered
    // what it shows and no balloon stands over it.
    QImage looks(ReorganizeDialogController& d)
    {
        GameUI::hideAllDescriptions();
        SettleEventsAndAnimations();
        const auto rendered = [&d] {
            for (ViewLayer* layer = ViewLayer::paintedBy(d.list()->content()); layer; layer = ViewLayer::paintedBy(layer->view()->parentWidget()))
                if (layer->rendersPending()) return false;
            return true;
        };
        EXPECT_TRUE(WaitUntil(rendered, 3000)) << "the strip's layers render";
        return windowlook::shownAt(*window, &d).convertToFormat(QImage::Format_RGB32);
    }

    // The card of the first person the test `pick` takes, in the strip's order; none when nobody.
    static PersonCell* firstCard(ReorganizeDialogController& d, const std::function<bool(const PersonCell&)>& pick)
    {
        for (int row = 0; row < d.list()->model()->rowCount(); ++row)
            if (PersonCell* card = d.list()->cellAt(row); card && pick(*card)) return card;
        return nullptr;
    }

    // The strip scrolled by the wheel, over its first card's portrait.
    void wheelOver(QWidget* w, int notches)
    {
        QWidget* viewport = window->view()->viewport();
        const QPoint at = windowlook::onViewport(*window, w, QPoint(w->width() / 2, w->height() / 2));
        QWheelEvent wheel(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, notches * 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(viewport, &wheel);
        SettleEventsAndAnimations();
    }

    // What a player does in an opened dialog, played alike on the kept one and a new one: the
    // strip takes the keys by a click on a card and moves the choice by Right, a council member's
    // council tick is cleared, and the End key goes to the strip's last card.
    void playAlike(ReorganizeDialogController& d)
    {
        PersonCell* second = d.list()->cellAt(1);
        ASSERT_NE(second, nullptr);
        click(second);
        key(Qt::Key_Right);
        PersonCell* member = firstCard(d, [](const PersonCell& c) {
            return c.ringCheckbox()->isVisible() && c.ringCheckbox()->isEnabled() && c.ringCheckbox()->isSelected() &&
                   !c.chiefCheckbox()->isSelected();
        });
        ASSERT_NE(member, nullptr) << "a council member's card";
        d.list()->setSelectedLeader(member->index());
        SettleEventsAndAnimations();
        click(member->ringCheckbox());
        key(Qt::Key_End);
        GameUI::hideAllDescriptions();
        SettleEventsAndAnimations();
    }
};

TEST_P(KeptDialogWindowTest, ReopenedAfterATurnItShowsAndTakesWhatANewOneDoes)
{
    startAndResumeScaled(43, GetParam());
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(current(), int(screen_Clan));

    // The first opening: the player sorts by another skill, scrolls the strip and a card's
    // details, and reorganizes (a council member's seat given to someone off the council).
    const QPointer<ReorganizeDialogController> kept = openByClicks();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(shell()->keptScreen(screen_Reorganize), kept.data()) << "the dialog is kept";
    const int builds = shell()->buildsOfScreen(screen_Reorganize);
    key(Qt::Key_Escape);
    ASSERT_EQ(current(), int(screen_Clan));
    ASSERT_TRUE(kept && !kept->isVisible()) << "closed, it waits hidden";

    ASSERT_EQ(openByClicks(), kept.data()) << "the same dialog opens again";
    ASSERT_FALSE(HasFatalFailure());
    kept->filter()->setValue(kept->filter()->value() + 2);
    SettleEventsAndAnimations();
    wheelOver(kept->list()->cellAt(0), -6);
    PersonCell* scrolled = firstCard(*kept, [](const PersonCell& c) { return c.detail()->maximumScrollOffset() > 0 && c.isVisible(); });
    if (scrolled) wheelOver(scrolled->detail(), -2);
    PersonCell* leaving = firstCard(*kept, [](const PersonCell& c) {
        return c.ringCheckbox()->isVisible() && c.ringCheckbox()->isSelected() && !c.chiefCheckbox()->isSelected();
    });
    ASSERT_NE(leaving, nullptr) << "a council member's card";
    kept->list()->setSelectedLeader(leaving->index());
    SettleEventsAndAnimations();
    click(leaving->ringCheckbox());
    ASSERT_FALSE(leaving->ringCheckbox()->isSelected()) << "the click cleared the council tick\n" << dialogState(*kept).toStdString();
    PersonCell* joining = firstCard(*kept, [left = leaving->index()](const PersonCell& c) {
        return c.index() != left && c.ringCheckbox()->isVisible() && c.ringCheckbox()->isEnabled() && !c.ringCheckbox()->isSelected();
    });
    ASSERT_NE(joining, nullptr) << "someone off the council who may sit on it";
    kept->list()->setSelectedLeader(joining->index());
    SettleEventsAndAnimations();
    click(joining->ringCheckbox());
    const RingDecisions::WorkingRing chosen = kept->workingRing();
    ASSERT_TRUE(kept->actionButton()->isEnabled()) << "the changed council can be confirmed\n" << dialogState(*kept).toStdString();
    click(kept->actionButton());
    EXPECT_EQ(RingDecisions::currentRing(us()), chosen) << "Reorganize seats the council chosen";
    playTheTurnOutByClicks();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(kept && !kept->isVisible()) << "the dialog waits hidden through the turn";

    // The clan's leaders change: one joins, a council member dies, the least in leadership grows.
    std::unique_ptr<Person> newcomer = Person::initWithClan(1, QStringLiteral("Orlan"), kMale, QStringLiteral("FaceA01"), 1, 2, us().newPersonIndex());
    newcomer->setAge(30);
    us().addLeader(std::move(newcomer));
    Person* dying = us().findPerson(us().ring(3));
    ASSERT_NE(dying, nullptr);
    dying->setLocation(loc_Dead);
    us().killedLeaderRunPersonDied(dying->index(), false);
    const QList<Person*> listed = kept->peopleToList();
    ASSERT_FALSE(listed.isEmpty());
    listed.last()->setLeadership(listed.first()->leadership() + 10);

    ReorganizeDialogController* back = openByClicks();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(back, kept.data()) << "the same dialog came back";
    EXPECT_EQ(shell()->buildsOfScreen(screen_Reorganize), builds) << "and was not built again";
    ASSERT_NE(back, nullptr);
    const QString keptState = dialogState(*back);
    const QImage keptLook = looks(*back);
    SaveScreenshot(window.get(), QStringLiteral("window-kept-reorganize-%1").arg(DeviceProfile::current().name));
    playAlike(*back);
    ASSERT_FALSE(HasFatalFailure());
    const QString keptPlayed = dialogState(*back);
    const QImage keptPlayedLook = looks(*back);
    EXPECT_LT(windowlook::differenceFromWindow(*window, back), windowlook::kSameLook) << "drawn where it is";

    // A new dialog, there and then.
    key(Qt::Key_Escape);
    ASSERT_EQ(current(), int(screen_Clan));
    shell()->dropKeptScreens();
    ReorganizeDialogController* fresh = openByClicks();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh, kept.data());
    EXPECT_EQ(shell()->buildsOfScreen(screen_Reorganize), builds + 1) << "a new dialog was built";
    EXPECT_EQ(keptState.toStdString(), dialogState(*fresh).toStdString());
    EXPECT_EQ(windowlook::differingPixels(keptLook, looks(*fresh)), 0) << "the kept dialog shows what a new one shows";
    playAlike(*fresh);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(keptPlayed.toStdString(), dialogState(*fresh).toStdString()) << "the same keys and clicks did the same";
    EXPECT_EQ(windowlook::differingPixels(keptPlayedLook, looks(*fresh)), 0) << "and show the same";
}

// The kept dialog goes with what the kept screens go with: a change of the large font setting
// builds it again.
TEST_P(KeptDialogWindowTest, TheLargeFontSettingBuildsItAgain)
{
    startAndResumeScaled(47, GetParam());
    ASSERT_FALSE(HasFatalFailure());
    const QPointer<ReorganizeDialogController> first = openByClicks();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_NE(first, nullptr);
    key(Qt::Key_Escape);
    ASSERT_EQ(current(), int(screen_Clan));
    UserDefaults::standardUserDefaults().setBool(true, QStringLiteral("largeFont"));
    ReorganizeDialogController* again = openByClicks();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(shell()->buildsOfScreen(screen_Reorganize), 2);
    EXPECT_NE(again, nullptr);
    EXPECT_TRUE(first.isNull()) << "the dialog kept with the other fonts is gone";
}

INSTANTIATE_TEST_SUITE_P(Profiles, KeptDialogWindowTest, ::testing::Values(DeviceLayout::Phone, DeviceLayout::Tablet),
                         [](const auto& info) { return info.param == DeviceLayout::Phone ? std::string("Phone") : std::string("Tablet"); });

}  // namespace keptdialogwindow
