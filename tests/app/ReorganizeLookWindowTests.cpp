// The reorganize dialog's card strip and sort bar as the program's window shows them, scaled,
// on the phone and the tablet: a card's letters keep clear of the dividers between the cards and
// of the strip's ends, and so do the leader chooser's; the sort bar's titles and the chevrons at its ends keep off each other,
// and every title shows whole and is reached by the mouse and by the keys; the strip's scroll bar
// lies over none of the cards' words; a card whose skills run past its foot brings the last into
// sight by the keys and by the wheel.
#include "AppShellFixture.h"
#include "DrawingChecks.h"
#include "WindowLook.h"

#include "game/GameTypes.h"
#include "model/ModelLimits.h"
#include "model/Person.h"
#include "playerclan/PlayerClan.h"
#include "ui/dialogs/CaravanDialogController.h"
#include "ui/dialogs/ReorganizeDialogController.h"
#include "ui/screens/CardDetails.h"
#include "ui/screens/PersonList.h"
#include "ui/toolkit/BeadButton.h"
#include "ui/toolkit/ChooseLeaderDialog.h"
#include "ui/toolkit/DescriptionBox.h"
#include "ui/toolkit/GameUI.h"
#include "ui/toolkit/ImageView.h"
#include "ui/toolkit/ListFilter.h"
#include "ui/toolkit/PlacedCovers.h"

#include <QAbstractScrollArea>
#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QLabel>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QTextBlock>
#include <QTextLayout>
#include <QTextDocument>
#include <QWheelEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <algorithm>
#include <cmath>
#include <functional>

namespace {

class ReorganizeLookWindowTest : public TipsOffWindowFixture {
protected:
    // The saved game resumed by keys in the window scaled by `scale`, `newcomers` young people
    // joined to the clan's leaders (each made as `shape` makes them), and the reorganize dialog
    // opened from the Clan page by clicks.
    ReorganizeDialogController* openScaledBy(double scale, int newcomers = 0, const std::function<void(Person&)>& shape = {})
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
            if (shape) shape(*person);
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

// Every card wholly in sight in `list`'s strip: none of its letters lies within kLetterRoom points
// of its sides, where the dividers between the cards stand (and, for the first, the strip's end),
// as the window draws them: the window's pixels there are the same with the card's words hidden.
void ExpectLettersClearOfTheCardsSides(AppWindow& window, PersonList* list, const QString& shot)
{
    const double scale = window.view()->scale();
    const QRect inSight(list->scroller()->viewport()->mapTo(list, QPoint()), list->scroller()->viewport()->size());
    SaveScreenshot(&window, shot);
    int looked = 0;
    for (int position = 0; PersonCell* card = list->cellAt(position); ++position) {
        if (!card->isVisible() || !card->initialized() || !inSight.contains(QRect(card->mapTo(list, QPoint()), card->size()))) continue;
        ++looked;
        QList<QWidget*> words;
        for (CardDetails* view : card->findChildren<CardDetails*>())
            if (view->isVisible()) words << view;
        if (card->name() && card->name()->isVisible()) words << card->name();
        ASSERT_FALSE(words.isEmpty());
        const QImage shown = windowlook::shownAt(window, card).convertToFormat(QImage::Format_RGB32);
        for (QWidget* w : words) w->hide();
        const QImage bare = windowlook::shownAt(window, card).convertToFormat(QImage::Format_RGB32);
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
}

// The reorganize dialog's cards keep their letters clear of the dividers. (The details ran up to
// the divider, "Ysolt" against it.)
TEST_P(ReorganizeLookWindowTest, ACardsLettersKeepClearOfTheDividers)
{
    ReorganizeDialogController* dialog = openScaledBy(1.25);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_NE(dialog, nullptr);
    PersonList* list = dialog->list();
    ExpectLettersClearOfTheCardsSides(*window, list, QStringLiteral("window-reorganize-card-room-%1").arg(DeviceProfile::current().name));
    ASSERT_FALSE(HasFatalFailure());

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

// The leader chooser, as the caravan dialog's LEADER bead opens it: its candidates' cards keep
// their names and details clear of the dividers between them as the reorganize cards do. (The
// details and names ran up to the divider beside them.)
TEST_P(ReorganizeLookWindowTest, AChoosersCardsLettersKeepClearOfTheDividers)
{
    savedGame(21);
    startOnProfile(1.25);
    ASSERT_FALSE(HasFatalFailure());
    resumeByKeys();
    ASSERT_FALSE(HasFatalFailure());
    openScreenByClicks(screen_Wealth);
    ASSERT_FALSE(HasFatalFailure());
    QAbstractButton* opens = shownButtonNamed(QStringLiteral("Send Caravan"));
    ASSERT_NE(opens, nullptr) << "the Wealth page shows no Send Caravan";
    click(opens);
    SettleEventsAndAnimations();
    keys.foldCard();
    auto* dialog = InstalledScreen<CaravanDialogController>(shell());
    ASSERT_NE(dialog, nullptr);
    GameUI::hideAllDescriptions();
    SettleEventsAndAnimations();
    ChooseLeaderBeadButton* bead = dialog->chooseLeaderButton();
    ASSERT_TRUE(bead->isVisible() && bead->isEnabled()) << "the caravan's leader can be chosen";
    click(bead);
    SettleEventsAndAnimations();
    ChooseLeaderDialog* sheet = dialog->chooseLeaderDialog();
    ASSERT_NE(sheet, nullptr) << "the bead opens the leader chooser";
    ExpectLettersClearOfTheCardsSides(*window, sheet->list(), QStringLiteral("window-chooser-card-room-%1").arg(DeviceProfile::current().name));
}

// The lines of a card's details that show whole at its view's present scroll, each with its
// rectangle in the card's points.
QList<QPair<QString, QRect>> linesShownWhole(const CardDetails* view, const QWidget* card)
{
    QList<QPair<QString, QRect>> shown;
    const QTextDocument* document = view->document();
    const int top = view->scrollOffset();
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        const QRectF box = document->documentLayout()->blockBoundingRect(block);
        if (box.top() < top - 0.5 || box.bottom() > top + view->height() + 0.5) continue;
        shown.append({block.text().replace(QChar::Nbsp, QLatin1Char(' ')),
                      QRect(view->mapTo(card, box.topLeft().toPoint() - QPoint(0, top)), box.size().toSize())});
    }
    return shown;
}

// A newcomer of seven skills, each at a level of long words, whose skills wrap and run past the
// foot of their card: the card shows whole lines only, and its last skill comes into sight, whole
// and drawn in the window, by Down with the keys on the card (Up takes it back to its first
// line), and by the mouse's wheel over the skills. (The phone's card hid its last skill for good.)
TEST_P(ReorganizeLookWindowTest, ACardOfManyLongSkillsBringsItsLastSkillIntoSightByKeysAndWheel)
{
    int newcomer = -1;
    ReorganizeDialogController* dialog = openScaledBy(1.25, 1, [&newcomer](Person& person) {
        for (int skill = kSkillFirst; skill <= kSkillCount; ++skill) person.setSkill(skill, 5.2);
        newcomer = person.index();
    });
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_NE(dialog, nullptr);
    PersonList* list = dialog->list();
    const Person* person = nullptr;
    for (const Person* p : list->leaders())
        if (p && p->index() == newcomer) person = p;
    ASSERT_NE(person, nullptr) << "the newcomer is in the strip";
    const QStringList skills = person->attributedTextFor(Person::card_Skills).plainText().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(skills.size(), kSkillCount - kSkillFirst + 1) << "every skill is named";
    const QString last = skills.last();

    // The keys on the strip, moved by Right to the newcomer's card, which comes into sight.
    ASSERT_TRUE(keys.reach(list)) << "Tab reaches the strip";
    key(Qt::Key_Home);
    for (int step = 0; step < list->model()->rowCount() && (!list->currentCell() || list->currentCell()->index() != newcomer); ++step)
        key(Qt::Key_Right);
    PersonCell* card = list->currentCell();
    ASSERT_TRUE(card && card->index() == newcomer) << "the keys reach the newcomer's card";
    SettleEventsAndAnimations();
    const QRect inSight(list->scroller()->viewport()->mapTo(list, QPoint()), list->scroller()->viewport()->size());
    ASSERT_TRUE(inSight.contains(QRect(card->mapTo(list, QPoint()), card->size()))) << "the card the keys are on shows whole";
    CardDetails* view = card->skills() ? card->skills() : card->detail();
    const auto lastShows = [&] {
        const QList<QPair<QString, QRect>> shown = linesShownWhole(view, card);
        return std::any_of(shown.cbegin(), shown.cend(), [&](const auto& line) { return line.first == last; });
    };
    const auto lastDrawn = [&] {
        for (const auto& line : linesShownWhole(view, card))
            if (line.first == last) return windowlook::firstInkFromLeft(*window, card, line.second) >= 0;
        return false;
    };
    SaveScreenshot(window.get(), QStringLiteral("window-reorganize-long-skills-%1").arg(DeviceProfile::current().name));
    // The tablet's card, taller, may hold them all in sight.
    if (DeviceProfile::current().layout == DeviceLayout::Tablet && lastShows()) {
        EXPECT_TRUE(lastDrawn()) << "\"" << last.toStdString() << "\" is not drawn";
        return;
    }
    ASSERT_FALSE(lastShows()) << "the card holds more skills than it shows: \"" << last.toStdString() << "\" shows at once";
    ASSERT_GT(view->maximumScrollOffset(), 0);

    // By the keys, a line at a time.
    int presses = 0;
    for (; presses < 40 && !lastShows(); ++presses) {
        const int before = view->scrollOffset();
        key(Qt::Key_Down);
        EXPECT_GT(view->scrollOffset(), before) << "Down moves the details on";
    }
    EXPECT_TRUE(lastShows()) << "\"" << last.toStdString() << "\" does not come into sight by Down";
    EXPECT_TRUE(lastDrawn()) << "\"" << last.toStdString() << "\" is not drawn";
    EXPECT_EQ(list->currentCell(), card) << "Down keeps the keys on the card";
    SaveScreenshot(window.get(), QStringLiteral("window-reorganize-long-skills-keys-%1").arg(DeviceProfile::current().name));
    for (int press = 0; press < presses; ++press) key(Qt::Key_Up);
    EXPECT_EQ(view->scrollOffset(), 0) << "Up takes the details back to their first line";
    EXPECT_FALSE(lastShows());

    // By the wheel, a notch at a time, over the skills where the window shows them (the balloon
    // that told of the card chosen by the keys put away first, as a click elsewhere puts it away).
    GameUI::hideAllDescriptions();
    SettleEventsAndAnimations();
    QWidget* viewport = window->view()->viewport();
    for (int notch = 0; notch < 40 && !lastShows(); ++notch) {
        const QPoint at = windowlook::onViewport(*window, view, QPoint(view->width() / 2, view->height() / 2));
        QWheelEvent wheel(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(viewport, &wheel);
        SettleEventsAndAnimations();
    }
    EXPECT_TRUE(lastShows()) << "\"" << last.toStdString() << "\" does not come into sight by the wheel";
    EXPECT_TRUE(lastDrawn()) << "\"" << last.toStdString() << "\" is not drawn";
}

// The card whose details run furthest past its foot, among the clan's leaders and a newcomer of
// seven skills at levels of long words: under its details a mark shows in the window that more of
// them follow; clicks on the mark bring the details' last line into sight within the card, whole
// and drawn, without choosing the card's person, and, the end reached, the mark points back up and
// its clicks take the details back to their first line. With the keys on the card, Down brings
// the last line into sight as well. (The tablet's cards of leaders with more lines stopped after
// "Magic: ..." with no "Worships:" line, and nothing told that more followed.)
TEST_P(ReorganizeLookWindowTest, TheLongestCardsLastLineComesIntoSightByItsMarkOfMore)
{
    ReorganizeDialogController* dialog = openScaledBy(1.25, 1, [](Person& person) {
        for (int skill = kSkillFirst; skill <= kSkillCount; ++skill) person.setSkill(skill, 5.2);
    });
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_NE(dialog, nullptr);
    PersonList* list = dialog->list();
    const QRect inSight(list->scroller()->viewport()->mapTo(list, QPoint()), list->scroller()->viewport()->size());
    PersonCell* card = nullptr;
    CardDetails* view = nullptr;
    int hidden = 0;
    for (int position = 0; PersonCell* each = list->cellAt(position); ++position) {
        if (!each->initialized() || !inSight.contains(QRect(each->mapTo(list, QPoint()), each->size()))) continue;
        for (CardDetails* details : {each->detail(), each->skills()})
            if (details && details->contentHeight() - details->height() > hidden) {
                hidden = details->contentHeight() - details->height();
                card = each;
                view = details;
            }
    }
    ASSERT_NE(card, nullptr) << "a card in sight whose details run past its foot";
    SCOPED_TRACE(nameOf(list, card));
    CardDetailsMore* more = view == card->skills() ? card->skillsMore() : card->detailMore();
    ASSERT_NE(more, nullptr);
    ASSERT_EQ(more->details(), view);
    SaveScreenshot(window.get(), QStringLiteral("window-reorganize-more-%1").arg(DeviceProfile::current().name));

    // The details' last paragraph ("Worships: Orm"), whole in the view and in the card.
    const QTextDocument* document = view->document();
    const QString last = document->lastBlock().text().replace(QChar::Nbsp, QLatin1Char(' '));
    ASSERT_FALSE(last.isEmpty());
    const QRect cardArea = card->rect();
    const auto lastShows = [&] {
        const QList<QPair<QString, QRect>> shown = linesShownWhole(view, card);
        return std::any_of(shown.cbegin(), shown.cend(), [&](const auto& line) { return line.first == last && cardArea.contains(line.second); });
    };
    const auto lastDrawn = [&] {
        for (const auto& line : linesShownWhole(view, card))
            if (line.first == last) return windowlook::firstInkFromLeft(*window, card, line.second) >= 0;
        return false;
    };
    ASSERT_FALSE(lastShows()) << "\"" << last.toStdString() << "\" shows at once";

    // The mark: under the details, within the card, drawn there in the window.
    ASSERT_TRUE(more->isVisible()) << "nothing tells that more details follow";
    const QRect markInCard(more->mapTo(card, QPoint()), more->size());
    EXPECT_TRUE(cardArea.contains(markInCard)) << "the mark lies outside its card";
    EXPECT_GE(markInCard.top(), view->mapTo(card, QPoint()).y() + view->height()) << "the mark lies over the details";
    EXPECT_FALSE(more->downArea().isEmpty()) << "the mark points down";
    EXPECT_TRUE(more->upArea().isEmpty()) << "the mark points up at the details' first line";
    const QImage withMark = windowlook::shownAt(*window, more);
    more->hide();
    const QImage withoutMark = windowlook::shownAt(*window, more);
    more->show();
    SettleEventsAndAnimations();
    EXPECT_GT(windowlook::differingPixels(withMark, withoutMark), 8) << "the mark is not drawn in the window";

    // Clicks on it where the window shows it.
    QWidget* viewport = window->view()->viewport();
    const int chosen = list->selectedLeader();
    int clicks = 0;
    for (; clicks < 20 && !lastShows() && !more->downArea().isEmpty(); ++clicks) {
        const int before = view->scrollOffset();
        QTest::mouseClick(viewport, Qt::LeftButton, {}, windowlook::onViewport(*window, more, more->downArea().center()));
        SettleEventsAndAnimations();
        EXPECT_GT(view->scrollOffset(), before) << "a click on the mark moves the details on";
    }
    EXPECT_TRUE(lastShows()) << "\"" << last.toStdString() << "\" does not come into sight by clicks on the mark";
    EXPECT_TRUE(lastDrawn()) << "\"" << last.toStdString() << "\" is not drawn";
    EXPECT_EQ(list->selectedLeader(), chosen) << "a click on the mark chose the card's person";
    EXPECT_TRUE(!list->hasFocus() || list->currentCell() == card) << "the strip's ring stands on another card than the one clicked";
    SaveScreenshot(window.get(), QStringLiteral("window-reorganize-more-end-%1").arg(DeviceProfile::current().name));
    EXPECT_TRUE(more->downArea().isEmpty()) << "the mark points down at the details' end";
    ASSERT_FALSE(more->upArea().isEmpty()) << "the mark does not point back up";
    for (int click = 0; click < 20 && view->scrollOffset() > 0 && !more->upArea().isEmpty(); ++click) {
        QTest::mouseClick(viewport, Qt::LeftButton, {}, windowlook::onViewport(*window, more, more->upArea().center()));
        SettleEventsAndAnimations();
    }
    EXPECT_EQ(view->scrollOffset(), 0) << "the mark's clicks take the details back to their first line";
    EXPECT_FALSE(lastShows());

    // By the keys: Down on the card.
    ASSERT_TRUE(keys.reach(list)) << "Tab reaches the strip";
    key(Qt::Key_Home);
    for (int step = 0; step < list->model()->rowCount() && list->currentCell() != card; ++step) key(Qt::Key_Right);
    ASSERT_EQ(list->currentCell(), card) << "the keys reach the card";
    for (int press = 0; press < 40 && !lastShows(); ++press) key(Qt::Key_Down);
    SaveScreenshot(window.get(), QStringLiteral("window-reorganize-more-keys-%1").arg(DeviceProfile::current().name));
    EXPECT_TRUE(lastShows()) << "\"" << last.toStdString() << "\" does not come into sight by Down";
    EXPECT_TRUE(lastDrawn()) << "\"" << last.toStdString() << "\" is not drawn";
}

// With every seat of the circle taken, a click on the circle mark of a card off the circle, or on
// the chief's mark of anyone but the chief, changes nothing and says why in the families line's place, naming
// the person; the strip's keys go to the card clicked, its ring showing. (The click said nothing,
// and the keys went to another card.)
TEST_P(ReorganizeLookWindowTest, AClickOnAMarkThatIsOffSaysWhyAndKeepsTheKeysOnTheCard)
{
    ReorganizeDialogController* dialog = openScaledBy(0.75);
    ASSERT_NE(dialog, nullptr);
    PersonList* list = dialog->list();
    for (int seat = 0; seat < kMaxRing; ++seat) ASSERT_GE(dialog->workingRing()[size_t(seat)], 1) << "the circle is full in this game";
    struct Mark {
        const char* name;
        std::function<QWidget*(PersonCell*)> box;
        const char* says;
    };
    const Mark marks[] = {
        {"the circle mark of a card off the circle", [](PersonCell* c) -> QWidget* { return c->ringCheckbox(); }, "Every seat"},
        {"the chief's mark of a card off the chief's seat", [](PersonCell* c) -> QWidget* { return c->chiefCheckbox(); }, "cannot be chief while"},
    };
    for (const Mark& mark : marks) {
        SCOPED_TRACE(mark.name);
        // The first card whose mark shows and is off, brought into sight.
        PersonCell* card = nullptr;
        for (int position = 0; PersonCell* c = list->cellAt(position); ++position) {
            QWidget* box = mark.box(c);
            if (box && !box->isHidden() && !box->isEnabled() && dialog->workingRingIndex(c->index()) != 0) {
                card = c;
                break;
            }
        }
        ASSERT_NE(card, nullptr);
        static_cast<QScrollArea*>(list->scroller())->ensureWidgetVisible(card, 0, 0);
        SettleEventsAndAnimations();
        QWidget* box = mark.box(card);
        ASSERT_TRUE(box->isVisible());
        const RingDecisions::WorkingRing before = dialog->workingRing();
        const QString line = dialog->ringInfo()->text();
        click(box);
        SettleEventsAndAnimations();
        EXPECT_EQ(dialog->workingRing(), before) << "the circle changed";
        const QString said = dialog->ringInfo()->text();
        EXPECT_NE(said, line) << "nothing said why";
        EXPECT_TRUE(said.contains(QString::fromLatin1(mark.says))) << said.toStdString();
        EXPECT_TRUE(said.contains(QString::fromStdString(nameOf(list, card)))) << said.toStdString();
        EXPECT_TRUE(dialog->ringInfo()->isVisible());
        const QStringList cut = CutTexts(window.get());
        EXPECT_TRUE(cut.isEmpty()) << cut.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(focused(), list) << "the keys went to " << (focused() ? focused()->metaObject()->className() : "nothing");
        EXPECT_EQ(list->currentCell(), card) << "the ring is on " << (list->currentCell() ? nameOf(list, list->currentCell()) : "no card")
                                             << ", not on " << nameOf(list, card);
        EXPECT_TRUE(windowlook::ringShowsInTheWindow(*window, list)) << nameOf(list, card) << " shows no ring";
        SaveScreenshot(window.get(), QStringLiteral("window-reorganize-refused-%1").arg(DeviceProfile::current().name));
    }
}

// The words a card shows, each line's letters with what it reads, in the window's root points: its
// name, and each line of its details and its skills drawn whole at their present scroll (the
// text a line holds, not the column it is laid out in).
QList<QPair<QString, QRect>> cardWords(const PersonCell* card, const QWidget* root)
{
    QList<QPair<QString, QRect>> words;
    if (QLabel* name = card->name(); name && name->isVisible() && !name->text().trimmed().isEmpty()) {
        const QRect box = name->fontMetrics().boundingRect(name->contentsRect(), int(name->alignment()) | (name->wordWrap() ? Qt::TextWordWrap : 0),
                                                           name->text()) & name->contentsRect();
        words.append({name->text(), box.translated(name->mapTo(root, QPoint()))});
    }
    for (const CardDetails* view : {card->detail(), card->skills()}) {
        if (!view || !view->isVisible()) continue;
        const QTextDocument* document = view->document();
        const int top = view->scrollOffset();
        for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
            const QRectF box = document->documentLayout()->blockBoundingRect(block);
            if (box.top() < top - 0.5 || box.bottom() > top + view->height() + 0.5) continue;
            const QTextLayout* layout = block.layout();
            for (int i = 0; layout && i < layout->lineCount(); ++i) {
                const QTextLine line = layout->lineAt(i);
                const QRectF letters = line.naturalTextRect().translated(box.topLeft() - QPointF(0, top));
                if (letters.width() < 1) continue;
                const QString text = block.text().mid(line.textStart(), line.textLength()).trimmed();
                words.append({text, letters.toAlignedRect().translated(view->mapTo(root, QPoint()))});
            }
        }
    }
    return words;
}

// Each card wholly in sight on the strip, its portrait clicked where the window shows it: the
// statement its person makes comes up in a balloon that points at the portrait, and neither the
// balloon's painted outline nor the longer pointer it may reach back with lies over, or within a
// couple of points of, any other card's words. (On the phone a portrait's balloon stood over the
// name and details of the card beside it.)
TEST_P(ReorganizeLookWindowTest, APortraitsBalloonKeepsOffTheOtherCardsWords)
{
    ReorganizeDialogController* dialog = openScaledBy(1.25);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_NE(dialog, nullptr);
    PersonList* list = dialog->list();
    QWidget* root = window->root();
    const QRect inSight(list->scroller()->viewport()->mapTo(root, QPoint()), list->scroller()->viewport()->size());
    const auto statement = [root]() -> DescriptionBox* {
        for (DescriptionBox* box : root->findChildren<DescriptionBox*>())
            if (box->isVisible() && box->style() == 'A') return box;
        return nullptr;
    };
    constexpr int kApart = 2;
    int heard = 0;
    for (int position = 0; PersonCell* card = list->cellAt(position); ++position) {
        if (!card->isVisible() || !inSight.contains(QRect(card->mapTo(root, QPoint()), card->size()))) continue;
        const std::string who = nameOf(list, card);
        SCOPED_TRACE(who);
        GameUI::hideAllDescriptions();
        SettleEventsAndAnimations();
        ASSERT_TRUE(card->face() && card->face()->isVisible()) << "the card shows its portrait";
        click(card->face());
        SettleEventsAndAnimations();
        // Only a person at home speaks (one away says nothing).
        DescriptionBox* balloon = statement();
        if (!balloon) continue;
        ++heard;
        const QString shot = QStringLiteral("window-reorganize-portrait-balloon-%1-%2").arg(DeviceProfile::current().name).arg(position);
        // It points at the portrait of the card it speaks for. (The tablet's strip, its cards'
        // words filling them from the portraits down, leaves some portraits no way back clear of
        // the words round them: there the balloon stands clear without a pointer, by the card
        // shown chosen. The phone's balloon always finds one.)
        std::optional<QPointF> tip = balloon->pointsAt();
        if (!tip) SaveScreenshot(window.get(), shot);
        EXPECT_TRUE(card->selected()) << "the card it speaks for shows chosen";
        if (GameUI::smallLayout()) {
            ASSERT_TRUE(tip.has_value()) << "the balloon points at nothing";
        }
        if (tip) {
            *tip += QPointF(balloon->parentWidget()->mapTo(root, QPoint()));
            const QRect faceAt(card->face()->mapTo(root, QPoint()), card->face()->size());
            EXPECT_TRUE(faceAt.adjusted(-3, -3, 3, 3).contains(tip->toPoint()))
                << "it points at (" << tip->x() << "," << tip->y() << "), off its portrait (" << faceAt.x() << "," << faceAt.y() << " "
                << faceAt.width() << "x" << faceAt.height() << ")";
        }
        // Its outline as painted (under the pen it is drawn with) and its longer pointer's way.
        QPainterPathStroker pen;
        pen.setWidth(2);
        const QPainterPath outline = balloon->makePath();
        const QPainterPath drawn = outline.united(pen.createStroke(outline)).translated(QPointF(balloon->mapTo(root, QPoint())));
        const QList<QRect> area = PlacedCovers::areaOf(balloon);
        const QList<QRect> reach = balloon->reach() && balloon->reach()->isVisible() ? area.mid(1) : QList<QRect>();
        QStringList under;
        for (int other = 0; PersonCell* neighbour = list->cellAt(other); ++other) {
            if (neighbour == card || !neighbour->isVisible()) continue;
            for (const auto& [text, at] : cardWords(neighbour, root)) {
                const QRect shown = at & inSight;
                if (shown.isEmpty()) continue;
                const QRect near = shown.adjusted(-kApart, -kApart, kApart, kApart);
                const bool byOutline = drawn.intersects(QRectF(near));
                const bool byPointer = std::any_of(reach.begin(), reach.end(), [&near](const QRect& r) { return r.intersects(near); });
                if (byOutline || byPointer)
                    under << QStringLiteral("%1's \"%2\" (%3,%4 %5x%6) under its %7")
                                 .arg(QString::fromStdString(nameOf(list, neighbour)), text)
                                 .arg(shown.x()).arg(shown.y()).arg(shown.width()).arg(shown.height())
                                 .arg(byOutline ? QStringLiteral("outline") : QStringLiteral("longer pointer"));
            }
        }
        SaveScreenshot(window.get(), shot);
        EXPECT_EQ(under.join(QLatin1Char('\n')).toStdString(), "");
    }
    EXPECT_GE(heard, 2) << "portraits whose balloon showed";
}

INSTANTIATE_TEST_SUITE_P(Profiles, ReorganizeLookWindowTest, ::testing::Values(DeviceLayout::Phone, DeviceLayout::Tablet),
                         [](const auto& info) { return DeviceProfile::profile(info.param).name.toStdString(); });

}  // namespace
