// The reorganize dialog's card strip and sort bar as the program's window shows them, scaled,
// on the phone and the tablet: a card's letters keep clear of the dividers between the cards and
// of the strip's ends; the sort bar's titles and the chevrons at its ends keep off each other,
// and every title shows whole and is reached by the mouse and by the keys; the strip's scroll bar
// lies over none of the cards' words.
#include "AppShellFixture.h"
#include "DrawingChecks.h"
#include "WindowLook.h"

#include "game/GameTypes.h"
#include "model/Person.h"
#include "playerclan/PlayerClan.h"
#include "ui/dialogs/ReorganizeDialogController.h"
#include "ui/screens/CardDetails.h"
#include "ui/screens/PersonList.h"
#include "ui/toolkit/ListFilter.h"

#include <QAbstractScrollArea>
#include <QScrollBar>
#include <algorithm>
#include <cmath>

namespace {

class ReorganizeLookWindowTest : public TipsOffWindowFixture {
protected:
    // The saved game resumed by keys in the window scaled by `scale`, `newcomers` young people
    // joined to the clan's leaders, and the reorganize dialog opened from the Clan page by clicks.
    ReorganizeDialogController* openScaledBy(double scale, int newcomers = 0)
    {
        savedGame(21);
        startOnProfile(scale);
        if (HasFatalFailure()) return nullptr;
        resumeByKeys();
        if (HasFatalFailure()) return nullptr;
        PlayerClan& us = *PlayerClan::playerClan();
        for (int i = 0; i < newcomers; ++i) {
            auto person = Person::initWithClanCanBeTrickster(1, false, us.newPersonIndex());
            person->setAge(25);
            us.addLeader(std::move(person));
        }
        openScreenByClicks(screen_Clan);
        if (HasFatalFailure()) return nullptr;
        QAbstractButton* opens = shownButtonNamed(QStringLiteral("Reorganize"));
        EXPECT_NE(opens, nullptr) << "the Clan page shows no Reorganize";
        if (!opens) return nullptr;
        click(opens);
        SettleEventsAndAnimations();
        EXPECT_EQ(current(), int(screen_Reorganize)) << "Reorganize opens its dialog";
        keys.foldCard();
        auto* dialog = InstalledScreen<ReorganizeDialogController>(shell());
        EXPECT_NE(dialog, nullptr);
        EXPECT_NE(window->view()->scale(), 1.0);
        return dialog;
    }
};

// How far in from a divider (or the strip's end) a card's letters stand at the least, in points.
constexpr double kLetterRoom = 3;
// How far above the strip's scroll bar a card's words end at the least, in points.
constexpr int kBarRoom = 4;

// A person's name, for messages.
std::string nameOf(const PersonList* list, const PersonCell* card)
{
    for (const Person* person : list->leaders())
        if (person && person->index() == card->index()) return person->name().toStdString();
    return std::to_string(card->index());
}

// Every card wholly in sight in the strip: none of its letters lies within kLetterRoom points of
// its sides, where the dividers between the cards stand (and, for the first, the strip's end), as
// the window draws them: the window's pixels there are the same with the card's words hidden.
// (The details ran up to the divider, "Ysolt" against it.)
TEST_P(ReorganizeLookWindowTest, ACardsLettersKeepClearOfTheDividers)
{
    ReorganizeDialogController* dialog = openScaledBy(1.25);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_NE(dialog, nullptr);
    PersonList* list = dialog->list();
    const double scale = window->view()->scale();
    const QRect inSight(list->scroller()->viewport()->mapTo(list, QPoint()), list->scroller()->viewport()->size());
    SaveScreenshot(window.get(), QStringLiteral("window-reorganize-card-room-%1").arg(DeviceProfile::current().name));
    int looked = 0;
    for (int position = 0; PersonCell* card = list->cellAt(position); ++position) {
        if (!card->isVisible() || !card->initialized() || !inSight.contains(QRect(card->mapTo(list, QPoint()), card->size()))) continue;
        ++looked;
        QList<QWidget*> words;
        for (CardDetails* view : card->findChildren<CardDetails*>())
            if (view->isVisible()) words << view;
        if (card->name() && card->name()->isVisible()) words << card->name();
        ASSERT_FALSE(words.isEmpty());
        const QImage shown = windowlook::shownAt(*window, card).convertToFormat(QImage::Format_RGB32);
        for (QWidget* w : words) w->hide();
        const QImage bare = windowlook::shownAt(*window, card).convertToFormat(QImage::Format_RGB32);
        for (QWidget* w : words) w->show();
        SettleEventsAndAnimations();
        ASSERT_EQ(shown.size(), bare.size());
        const int band = int(std::ceil(kLetterRoom * scale));
        int left = 0, right = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x) {
                if (x >= band && x < shown.width() - band) continue;
                const QRgb p = shown.pixel(x, y), q = bare.pixel(x, y);
                if (std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q))}) > 40)
                    ++(x < band ? left : right);
            }
        EXPECT_EQ(left, 0) << nameOf(list, card) << ": " << left << " pixels of its letters within " << kLetterRoom << " points of its left side";
        EXPECT_EQ(right, 0) << nameOf(list, card) << ": " << right << " pixels of its letters within " << kLetterRoom << " points of its right side";
    }
    EXPECT_GT(looked, 1) << "cards wholly in sight";

    // At the strip's start its first card's words stand on the written sheet, no nearer the
    // page's roll than the caption above them.
    ASSERT_EQ(list->scroller()->horizontalScrollBar()->value(), 0);
    PersonCell* first = list->cellAt(0);
    ASSERT_NE(first, nullptr);
    const int sheet = dialog->caption()->mapTo(dialog, QPoint(0, 0)).x();
    for (CardDetails* view : first->findChildren<CardDetails*>())
        EXPECT_GE(view->mapTo(dialog, QPoint(0, 0)).x(), sheet) << nameOf(list, first) << ": its words begin nearer the roll than the caption's";
}

// The sort bar under the cards, in the window at three quarters' scale: as the dialog opens every
// title shows whole (none left out behind a chevron while the page has room for them all), and
// the dialog shows nothing cut, covered or drawn over another (LayoutFaults); then,
// with each title made current by the keys (Home, then Right to the last) and by clicks on the
// titles as they show, the current title shows whole, and no chevron at an end of the bar lies
// over or against a title that shows. (On the phone the "<" stood where the first title was.)
TEST_P(ReorganizeLookWindowTest, EverySortTitleShowsUncoveredAndIsReachedByKeysAndClicks)
{
    ReorganizeDialogController* dialog = openScaledBy(0.75);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_NE(dialog, nullptr);
    ListFilter* filter = dialog->filter();
    ListFilterSegments* titles = filter->segments();
    ASSERT_GE(titles->count(), 9) << "the seven skills, A-Z and Deity";
    SaveCheckedScreenshot(window.get(), QStringLiteral("window-reorganize-sort-bar-%1").arg(DeviceProfile::current().name));
    for (int i = 0; i < titles->count(); ++i)
        EXPECT_TRUE(titles->titleShows(i)) << titles->segmentName(i).toStdString() << " is left out as the dialog opens";

    // A title's words in the bar's coordinates, over the rows the titles stand on.
    const auto wordsOf = [&](int i) {
        const QRectF r = titles->titleRect(i).translated(QPointF(titles->mapTo(filter, QPoint(0, 0))));
        return QRectF(r.left(), 0, r.width(), filter->arrow()->y());
    };
    const auto uncovered = [&](const std::string& when) {
        SCOPED_TRACE(when);
        EXPECT_TRUE(titles->titleShows(int(filter->value()))) << "the current title " << titles->segmentName(int(filter->value())).toStdString() << " shows";
        for (QWidget* chevron : {filter->leftChevron(), filter->rightChevron()}) {
            if (!chevron->isVisible()) continue;
            const QRectF end = QRectF(chevron->geometry()).adjusted(-kLetterRoom, 0, kLetterRoom, 0);
            for (int i = 0; i < titles->count(); ++i)
                if (titles->titleShows(i))
                    EXPECT_FALSE(end.intersects(wordsOf(i))) << "a chevron at " << chevron->x() << " lies over or against "
                                                             << titles->segmentName(i).toStdString() << " at " << wordsOf(i).left();
        }
        QStringList cut;
        for (const QString& fault : CutTexts(window.get()))
            if (fault.contains(QLatin1String("ListFilterSegments"))) cut << fault;
        EXPECT_TRUE(cut.isEmpty()) << cut.join(QLatin1Char('\n')).toStdString();
    };

    // By the keys.
    ASSERT_TRUE(keys.reach(filter, true)) << "Tab reaches the sort bar";
    key(Qt::Key_Home);
    for (int i = 0; i < titles->count(); ++i) {
        EXPECT_EQ(filter->value(), i);
        uncovered("by keys, " + titles->segmentName(i).toStdString() + " current");
        key(Qt::Key_Right);
    }
    // By clicks: from the first, a click on each next title where the window shows it.
    key(Qt::Key_Home);
    for (int i = 1; i < titles->count(); ++i) {
        ASSERT_TRUE(titles->titleShows(i)) << titles->segmentName(i).toStdString() << " does not show beside the current "
                                           << titles->segmentName(i - 1).toStdString() << ": no click reaches it";
        QTest::mouseClick(window->view()->viewport(), Qt::LeftButton, {},
                          windowlook::onViewport(*window, titles, titles->titleRect(i).center().toPoint()));
        SettleEventsAndAnimations();
        EXPECT_EQ(filter->value(), i) << "a click on " << titles->segmentName(i).toStdString();
        uncovered("by clicks, " + titles->segmentName(i).toStdString() + " current");
    }
}

// A strip that holds more cards than it shows (the clan's leaders and four newcomers): its
// scroll bar lies below the cards' words with room between, over none of the views their
// details are drawn in, and paints over none of them. (On the phone the bar ran along the cards'
// foot, flush with the views their last lines are drawn in.)
TEST_P(ReorganizeLookWindowTest, TheStripsScrollBarLiesBelowTheCardsWords)
{
    ReorganizeDialogController* dialog = openScaledBy(1.25, 4);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_NE(dialog, nullptr);
    PersonList* list = dialog->list();
    QScrollBar* bar = list->scroller()->horizontalScrollBar();
    ASSERT_TRUE(bar->isVisible()) << "the strip holds more cards than it shows";
    SaveScreenshot(window.get(), QStringLiteral("window-reorganize-strip-bar-%1").arg(DeviceProfile::current().name));
    const QRect barInList(bar->mapTo(list, QPoint()), bar->size());
    const QRect inSight(list->scroller()->viewport()->mapTo(list, QPoint()), list->scroller()->viewport()->size());
    int looked = 0;
    for (int position = 0; PersonCell* card = list->cellAt(position); ++position) {
        if (!card->isVisible() || !card->initialized() || !inSight.intersects(QRect(card->mapTo(list, QPoint()), card->size()))) continue;
        for (CardDetails* view : card->findChildren<CardDetails*>()) {
            if (!view->isVisible()) continue;
            ++looked;
            const QRect inList(view->mapTo(list, QPoint()), view->size());
            EXPECT_GE(barInList.top() - (inList.bottom() + 1), kBarRoom)
                << nameOf(list, card) << ": its details reach down to " << inList.bottom() + 1 << ", the scroll bar stands at " << barInList.top();
            const QStringList over = PaintedOver(window.get(), view, [bar](const QWidget* w) { return w != bar && !w->isAncestorOf(bar); });
            EXPECT_TRUE(over.isEmpty()) << over.join(QLatin1Char('\n')).toStdString();
        }
    }
    EXPECT_GT(looked, 1) << "cards' details in sight";
}

INSTANTIATE_TEST_SUITE_P(Profiles, ReorganizeLookWindowTest, ::testing::Values(DeviceLayout::Phone, DeviceLayout::Tablet),
                         [](const auto& info) { return DeviceProfile::profile(info.param).name.toStdString(); });

}  // namespace
