// The Sacred Time screen.
#include "ui/screens/SacredTimeScreenController.h"

#include "game/Game.h"
#include "game/GameTypes.h"
#include "game/SacredTimeMagic.h"
#include "platform/NotificationCenter.h"
#include "playerclan/PlayerClan.h"
#include "ui/screens/PageButton.h"
#include "ui/shell/GameController.h"
#include "ui/shell/GameScreenController.h"
#include "ui/shell/GuidanceController.h"
#include "ui/toolkit/Checkbox.h"
#include "ui/toolkit/FontBook.h"
#include "ui/toolkit/GameUI.h"
#include "ui/toolkit/ScrollBarStyle.h"
#include "ui/toolkit/QuantityLabel.h"
#include "ui/toolkit/StandardButton.h"
#include "ui/toolkit/StandardLabel.h"
#include "utilities/VarnholSound.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace sacredtimescreen {

const char* const kAreaNames[SacredTimeScreenController::kAreas] = {"Fields", "Pastures", "Wilds", "Crafts", "Harmony",
                                                                     "Health", "Exploring", "Ritual", "Diplomacy", "War"};

StandardLabel* makeInkLabel(QWidget* parent, Qt::Alignment alignment)
{
    auto* label = new StandardLabel(parent);
    label->setAlignment(alignment);
    label->setTextColor(ManagementController::inkColor());
    return label;
}

// The phone's view of the page: it ends on a whole line at its foot, the room below left empty,
// so that no row or line shows cut above the page's buttons; what lies further down comes up as
// it scrolls.
class WholeLinesView : public QScrollArea {
public:
    using QScrollArea::QScrollArea;
    int roomBelow() const { return viewportMargins().bottom(); }
    void setRoomBelow(int room)
    {
        if (viewportMargins().bottom() != room) setViewportMargins(0, 0, 0, room);
    }
};

}  // namespace sacredtimescreen

QString SacredTimeScreenController::areaName(int area)
{
    return area >= 1 && area <= kAreas ? QString::fromLatin1(sacredtimescreen::kAreaNames[area - 1]) : QString();
}

SacredTimeScreenController::SacredTimeScreenController(QWidget* parent) : ManagementController(QStringLiteral("SacredTimeScreen"), parent)
{
    setScreenIndex(screen_SacredTime);
    buildControls();
}

void SacredTimeScreenController::buildControls()
{
    using sacredtimescreen::makeInkLabel;
    const bool big = GameUI::bigLayout();
    auto* page = new QVBoxLayout(this);
    setPageMargins(big ? QMargins(20, 12, 20, 12) : QMargins(8, 2, 8, 2));
    page->setSpacing(big ? 8 : 2);

    // The year, the magic and the areas, then the forecast, scroll together.
    auto* content = new QWidget();
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(8, 0, 8, 0);
    column->setSpacing(big ? 8 : 4);
    m_heading = makeInkLabel(content, Qt::AlignHCenter);
    m_heading->setFont(FontBook::fontWithName(GameUI::titleFontName(), StandardLabel::standardFontSize() * (big ? 1.6 : 1.3)));
    m_heading->setText(QStringLiteral("Sacred Time"));
    column->addWidget(m_heading);
    m_year = makeInkLabel(content, Qt::AlignHCenter);
    column->addWidget(m_year);

    m_reserve = new QuantityLabel(content);
    m_reserve->setText(QStringLiteral("Unallotted 0"));
    m_reserve->setValueColors(inkColor(), QColor(0x2E, 0x6B, 0x2A), QColor(0x9A, 0x2A, 0x1E));
    m_reserve->setAccessibilityPrefix(QStringLiteral("Reserve:"));
    column->addWidget(m_reserve);

    // Two columns of five areas: the name, then a checkbox per level.
    auto* grid = new QGridLayout();
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(big ? 4 : 2);
    for (int area = 1; area <= kAreas; ++area) {
        const int row = (area - 1) % 5;
        const int first = (area - 1) / 5 * 5;
        auto* name = makeInkLabel(content, Qt::AlignLeft | Qt::AlignVCenter);
        name->setText(areaName(area));
        m_areaLabels[area - 1] = name;
        grid->addWidget(name, row, first);
        for (int level = 1; level <= kLevels; ++level) {
            auto* box = new Checkbox(content);
            box->setTitle(QString::number(level), 0);
            box->setAccessibleName(QStringLiteral("%1 %2").arg(areaName(area)).arg(level));
            box->setMinimumHeight(box->sizeHint().height());
            m_checkboxes[area - 1][level - 1] = box;
            grid->addWidget(box, row, first + level, Qt::AlignLeft);
            connect(box, &Checkbox::valueChanged, this, [this, area, level] { checkboxTapped(area, level); });
        }
    }
    grid->setColumnMinimumWidth(4, 30);
    grid->setColumnStretch(4, 1);
    grid->setColumnStretch(9, 1);
    column->addLayout(grid);

    // The forecast stands below the rows, a line's gap apart from them.
    if (big) column->addSpacing(StandardLabel::standardFontSize());
    m_forecastText = makeInkLabel(content, Qt::AlignLeft | Qt::AlignTop);
    m_forecastText->setWordWrap(true);
    column->addWidget(m_forecastText);
    column->addStretch(1);

    m_scroller = big ? new QScrollArea(this) : new sacredtimescreen::WholeLinesView(this);
    m_scroller->setWidget(content);
    m_scroller->setWidgetResizable(true);
    m_scroller->setFrameShape(QFrame::NoFrame);
    ScrollBarStyle::apply(m_scroller);
    m_scroller->setAutoFillBackground(false);
    m_scroller->viewport()->setAutoFillBackground(false);
    content->setAutoFillBackground(false);
    // The keys go to the boxes, which the page scrolls into view as they take them; the page's
    // scrolling itself would hold them where no ring shows.
    m_scroller->setFocusPolicy(Qt::NoFocus);
    page->addWidget(m_scroller, 1);
    m_scroller->viewport()->installEventFilter(this);
    content->installEventFilter(this);
    if (big) {
        QScrollBar* bar = m_scroller->verticalScrollBar();
        bar->setSingleStep(QFontMetrics(m_forecastText->font()).lineSpacing());
        connect(bar, &QScrollBar::valueChanged, this, &SacredTimeScreenController::scrolledTo);
        connect(bar, &QScrollBar::rangeChanged, this, [this] { showWholeLines(); });
    }

    auto* buttons = new QHBoxLayout();
    m_sagaButton = new PageButton(QStringLiteral("Saga"), this);
    // The page carries its own Proceed on both layouts (the HUD shows none with it).
    m_proceedButton = new PageButton(QStringLiteral("Proceed"), this);
    // Why Proceed waits, while it does: beside it, in the page's ink.
    m_proceedWaits = makeInkLabel(this, Qt::AlignCenter);
    m_proceedWaits->setText(QStringLiteral("Allot magic before you proceed."));
    m_proceedWaits->hide();
    if (big) {
        // The council's row stands right below the parchment's foot, its first seats (the chief,
        // who speaks as the page comes in) under the parchment's left roll. The advice stands on
        // the parchment above them and points down at its seat clear of the roll: so the foot's
        // left part is left empty, as high as a few lines of advice, and both buttons stand at
        // its right, one above the other. The forecast above scrolls.
        constexpr int kAdviceRoom = 120;
        auto* stacked = new QVBoxLayout();
        stacked->setSpacing(10);
        stacked->addStretch(1);
        stacked->addWidget(m_sagaButton, 0, Qt::AlignRight);
        stacked->addWidget(m_proceedWaits, 0, Qt::AlignRight);
        stacked->addWidget(m_proceedButton, 0, Qt::AlignRight);
        buttons->addSpacerItem(new QSpacerItem(0, kAdviceRoom, QSizePolicy::Minimum, QSizePolicy::Fixed));
        buttons->addStretch(1);
        buttons->addLayout(stacked);
    } else {
        // One row at the page's foot: Saga and Proceed at its ends, alike in size, and between
        // them, its room kept whether it shows or not, the line that says why Proceed waits.
        const int width = std::max(m_sagaButton->sizeHint().width(), m_proceedButton->sizeHint().width());
        for (StandardButton* button : {m_sagaButton, m_proceedButton}) button->setFixedWidth(width);
        QSizePolicy kept = m_proceedWaits->sizePolicy();
        kept.setRetainSizeWhenHidden(true);
        kept.setHorizontalPolicy(QSizePolicy::Ignored);
        m_proceedWaits->setSizePolicy(kept);
        buttons->addWidget(m_sagaButton);
        buttons->addWidget(m_proceedWaits, 1);
        buttons->addWidget(m_proceedButton);
        // The parchment lets the page's right side reach 32 points onto its roll, where the view's
        // scroll bar stands: the row keeps off it, Proceed as far inside the roll as Saga.
        buttons->setContentsMargins(0, 0, 32, 0);
    }
    page->addLayout(buttons);
    connect(m_sagaButton, &QAbstractButton::clicked, this, [this] { showSaga(); });
    connect(m_proceedButton, &QAbstractButton::clicked, this, [this] { proceed(m_proceedButton); });
}

void SacredTimeScreenController::setupUI()
{
    ManagementController::setupUI();
    fillFromGame();
}

void SacredTimeScreenController::refreshAfterAway()
{
    ManagementController::refreshAfterAway();
    fillFromGame();
}

void SacredTimeScreenController::fillFromGame()
{
    PlayerClan* us = PlayerClan::playerClan();
    if (!us || !Game::sharedGameExists()) return;
    Game& game = Game::sharedGame();
    m_originalMagic = SacredTimeMagic::allottable(*us);
    for (int area = 1; area <= kAreas; ++area) {
        const int cap = SacredTimeMagic::capOf(game, area);
        for (int level = 1; level <= kLevels; ++level) checkbox(area, level)->setVisible(level <= cap);
    }
    m_year->setText(game.yearName());
    m_year->setAccessibleName(QStringLiteral("Sacred Time, %1").arg(game.yearName()));
    updateAllCheckboxes();
    reenableCheckboxes();
    m_forecastText->setText(us->forecast());
    m_forecastText->setAccessibleName(us->forecast());
    endViewOnAWholeLine();
    if (m_scroller->widget()) m_scroller->widget()->layout()->activate();
    showWholeLines();
}

QList<QPair<int, int>> SacredTimeScreenController::lines() const
{
    QList<QPair<int, int>> spans;
    const auto span = [](const QWidget* w) { return QPair<int, int>(w->y(), w->y() + w->height()); };
    for (const QWidget* line : {static_cast<const QWidget*>(m_heading), static_cast<const QWidget*>(m_year),
                                static_cast<const QWidget*>(m_reserve)})
        spans << span(line);
    // A row of areas: the names and the boxes on both sides.
    for (int row = 0; row < 5; ++row) {
        QPair<int, int> whole = span(m_areaLabels[row]);
        for (const int area : {row + 1, row + 6}) {
            const QPair<int, int> name = span(m_areaLabels[area - 1]);
            whole = {std::min(whole.first, name.first), std::max(whole.second, name.second)};
            for (int level = 1; level <= kLevels; ++level) {
                const Checkbox* box = checkbox(area, level);
                if (box->isHidden()) continue;
                whole = {std::min(whole.first, box->y()), std::max(whole.second, box->y() + box->height())};
            }
        }
        spans << whole;
    }
    // The forecast's lines, as its label lays them out: the height of one line, and the step
    // from a line to the next, taken from the label's own measure of one line and of eleven.
    const QString forecast = m_forecastText->text();
    if (!forecast.isEmpty()) {
        StandardLabel probe;
        probe.setFont(m_forecastText->font());
        probe.setWordWrap(true);
        probe.setAlignment(m_forecastText->alignment());
        probe.setText(QStringLiteral("X"));
        const int one = probe.heightForWidth(1000);
        probe.setText(QStringList(11, QStringLiteral("X")).join(QLatin1Char('\n')));
        const double step = std::max(1.0, (probe.heightForWidth(1000) - one) / 10.0);
        const int height = m_forecastText->heightForWidth(std::max(1, m_forecastText->width()));
        const int count = 1 + std::max(0, int(std::lround((height - one) / step)));
        for (int k = 0; k < count; ++k) {
            const int top = m_forecastText->y() + int(std::lround(k * step));
            spans << QPair<int, int>(top, top + one);
        }
    }
    return spans;
}

void SacredTimeScreenController::scrolledTo(int value)
{
    QScrollBar* bar = m_scroller->verticalScrollBar();
    const bool down = value >= m_lastValue;
    m_lastValue = value;
    if (value > bar->minimum() && value < bar->maximum()) {
        // To the next line's top the way it goes (the end, past the last).
        int rest = down ? bar->maximum() : bar->minimum();
        for (const auto& [top, foot] : lines()) {
            if (down && top >= value) rest = std::min(rest, top);
            if (!down && top <= value) rest = std::max(rest, top);
        }
        if (rest != value) {
            bar->setValue(rest);
            return;
        }
    }
    showWholeLines();
}

void SacredTimeScreenController::showWholeLines()
{
    QWidget* content = m_scroller->widget();
    if (!GameUI::bigLayout() || !content) return;
    const int top = m_scroller->verticalScrollBar()->value();
    const int foot = top + m_scroller->viewport()->height();
    int from = top, to = foot;
    for (const auto& [lineTop, lineFoot] : lines()) {
        if (lineTop < top && lineFoot > top) from = std::max(from, lineFoot);
        if (lineTop < foot && lineFoot > foot) to = std::min(to, lineTop);
    }
    const QRegion shown(0, from, content->width(), std::max(0, to - from));
    if (from == top && to == foot) content->clearMask();
    else if (content->mask() != shown) content->setMask(shown);
}

bool SacredTimeScreenController::eventFilter(QObject* watched, QEvent* event)
{
    if (m_scroller && watched == m_scroller->viewport() && event->type() == QEvent::Resize) {
        endViewOnAWholeLine();
        showWholeLines();
    }
    if (m_scroller && watched == m_scroller->widget() && event->type() == QEvent::Resize) {
        // The view's content is as tall as its layout's hint, which takes the forecast at a width
        // of its own: the forecast keeps the height its lines need at the width it has, so that
        // its last lines are not cut off below the content's foot.
        const int needed = m_forecastText->text().isEmpty() ? 0 : m_forecastText->heightForWidth(m_forecastText->width());
        if (needed != m_forecastText->minimumHeight()) m_forecastText->setMinimumHeight(needed);
        showWholeLines();
    }
    return ManagementController::eventFilter(watched, event);
}

void SacredTimeScreenController::endViewOnAWholeLine()
{
    auto* view = dynamic_cast<sacredtimescreen::WholeLinesView*>(m_scroller);
    if (!view || !view->widget()) return;
    view->widget()->layout()->activate();
    // The feet of the page's lines as they stand scrolled to the top: the title's, the reserve's,
    // each area row's and the forecast's (whole, its lines are not told apart).
    QList<int> feet{m_year->geometry().bottom() + 1, m_reserve->geometry().bottom() + 1};
    for (const QLabel* name : m_areaLabels) feet << name->geometry().bottom() + 1;
    const int forecast = m_forecastText->text().isEmpty() ? 0 : m_forecastText->heightForWidth(std::max(1, m_forecastText->width()));
    feet << m_forecastText->geometry().top() + forecast;
    const int room = view->viewport()->height() + view->roomBelow();
    int end = 0;
    for (const int foot : feet)
        if (foot <= room) end = std::max(end, foot);
    const int last = *std::max_element(feet.begin(), feet.end());
    view->setRoomBelow(last <= room || end == 0 ? 0 : room - end);
}

void SacredTimeScreenController::updateUI()
{
    ManagementController::updateUI();
    updateAllCheckboxes();
    reenableCheckboxes();
}

void SacredTimeScreenController::updateAllCheckboxes()
{
    PlayerClan* us = PlayerClan::playerClan();
    if (!us) return;
    for (int area = 1; area <= kAreas; ++area) updateCheckboxesFor(area, us->sacredTimeMagic(area));
    m_reserve->setToInt32(us->magic(), true);
    NotificationCenter::defaultCenter().post(QStringLiteral("kEnableProceedNotification"), this);
    setProceedWaits(false);
}

void SacredTimeScreenController::setProceedWaits(bool waits)
{
    m_proceedButton->setEnabled(!waits);
    m_proceedWaits->setVisible(waits);
}

void SacredTimeScreenController::updateCheckboxesFor(int area, int level)
{
    for (int k = 1; k <= kLevels; ++k) {
        Checkbox* box = checkbox(area, k);
        box->setSelected(level >= k);
        box->setChecked(level >= k);
    }
}

void SacredTimeScreenController::checkboxTapped(int area, int level)
{
    PlayerClan* us = PlayerClan::playerClan();
    if (!us || !Game::sharedGameExists()) return;
    const int wanted = checkbox(area, level)->isSelected() ? level : level - 1;
    SacredTimeMagic::setLevel(Game::sharedGame(), *us, area, wanted, m_originalMagic);
    NotificationCenter::defaultCenter().post(QString::fromLatin1(kUpdateUINotification));
    // Shows what the rule kept, also when it refused the change.
    updateAllCheckboxes();
    reenableCheckboxes();
}

void SacredTimeScreenController::reenableCheckboxes()
{
    PlayerClan* us = PlayerClan::playerClan();
    if (!us) return;
    const int magic = us->magic();
    for (int area = 1; area <= kAreas; ++area) {
        int highest = 0;
        for (int k = 1; k <= kLevels; ++k)
            if (checkbox(area, k)->isSelected()) highest = k;
        for (int k = highest + 1; k <= kLevels; ++k) checkbox(area, k)->setEnabled(magic >= k - highest);
        for (int k = 1; k <= highest; ++k) checkbox(area, k)->setEnabled(true);
    }
}

void SacredTimeScreenController::didAnimateIn()
{
    ManagementController::didAnimateIn();
    PlayerClan* us = PlayerClan::playerClan();
    if (GameUI::smallLayout() && us && us->magic() > 0) {
        NotificationCenter::defaultCenter().post(QStringLiteral("kDisableProceedNotification"), this);
        setProceedWaits(true);
    }
}

QWidget* SacredTimeScreenController::firstAccessibleElement() const { return m_year; }

QAbstractButton* SacredTimeScreenController::defaultButton() const { return GameUI::smallLayout() ? m_proceedButton : nullptr; }

void SacredTimeScreenController::proceed(QObject*)
{
    PlayClickSound();
    hideAdviceAnimated(true);
    GameController::sharedController().advanceFromSacredTime();
}

void SacredTimeScreenController::showSaga()
{
    PlaySoundEffect(QStringLiteral("MenuNav"));
    GameUI::hideAllDescriptions();
    if (GameScreenController* shell = GameScreenController::sharedScreenController()) shell->showSagaAsOverlay();
}

void SacredTimeScreenController::paintEvent(QPaintEvent*)
{
    // The vellum frame is the page; the areas sit in a lighter band.
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 250, 235, 90));
    p.drawRoundedRect(QRectF(rect()).adjusted(6, 6, -6, -6), 8, 8);
}
