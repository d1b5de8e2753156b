// The side menu and the phone's menu screen.
#include "ui/screens/ManagementMenuController.h"

#include "game/Game.h"
#include "game/GameTypes.h"
#include "platform/NotificationCenter.h"
#include "ui/screens/DashboardMenuItem.h"
#include "ui/screens/MapScaleLabel.h"
#include "ui/screens/PageButton.h"
#include "ui/shell/GameScreenController.h"
#include "ui/shell/GuidanceController.h"
#include "ui/toolkit/FocusRing.h"
#include "ui/toolkit/BundleImages.h"
#include "ui/toolkit/Checkbox.h"
#include "ui/toolkit/ControlButton.h"
#include "ui/toolkit/DescriptionBox.h"
#include "ui/toolkit/FontBook.h"
#include "ui/toolkit/GameUI.h"
#include "ui/toolkit/ScreenReader.h"
#include "ui/toolkit/SegmentHolder.h"
#include "ui/toolkit/StandardButton.h"
#include "ui/toolkit/StandardLabel.h"
#include "ui/tutorial/TrainerTopic.h"
#include "ui/tutorial/Tutorial.h"

#include <QLabel>
#include <QMouseEvent>
#include <algorithm>
#include <cmath>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace managementmenu {

// The dashboard selector's notification.
const QString kDashboardViewNotification = QStringLiteral("kDashboardViewNotification");

// The season's picture: the bundle's image, or a roundel in the season's colours.
class SeasonPicture : public QWidget {
public:
    explicit SeasonPicture(QWidget* parent) : QWidget(parent) {}
    void setSeason(int season, const QString& imageName)
    {
        m_season = season;
        m_image = imageName.isEmpty() ? QImage() : BundleImages::imageNamed(imageName);
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (m_season < 1 || m_season > 6) return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        if (!m_image.isNull()) {
            p.drawImage(QRectF(rect()), m_image);
            return;
        }
        static const QColor kColors[][2] = {{QColor(0x2E, 0x5E, 0x8C), QColor(0x9C, 0xC8, 0xE8)}, {QColor(0x9A, 0x2E, 0x12), QColor(0xF0, 0xB0, 0x4A)},
                                            {QColor(0x3E, 0x5E, 0x22), QColor(0xB8, 0xC8, 0x6A)}, {QColor(0x22, 0x1C, 0x30), QColor(0x6A, 0x5A, 0x8A)},
                                            {QColor(0x3A, 0x40, 0x48), QColor(0xB0, 0xB8, 0xC0)}, {QColor(0x3A, 0x40, 0x48), QColor(0xE8, 0xD8, 0x90)}};
        const QRectF disc = QRectF(rect()).adjusted(3, 3, -3, -3);
        QRadialGradient g(disc.center(), disc.width() / 2);
        g.setColorAt(0, kColors[m_season - 1][1]);
        g.setColorAt(1, kColors[m_season - 1][0]);
        p.setBrush(g);
        p.setPen(QPen(QColor(0xD9, 0xB8, 0x7A), 2));
        p.drawEllipse(disc);
    }

private:
    int m_season = 0;
    QImage m_image;
};

// The menu's dashboard segment buttons. The selected one is framed in the lettering's cream,
// inside the edge where the focus ring goes: a gold frame there hid the ring, the keys on the
// selected segment hardly showing.
class SegmentButton : public PageButton {
public:
    SegmentButton(const QString& title, QWidget* parent) : PageButton(title, parent) {}

protected:
    void paintEvent(QPaintEvent* event) override
    {
        PageButton::paintEvent(event);
        if (!isSelected()) return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(0xF3, 0xE6, 0xC4), 1.5));
        p.setBrush(Qt::NoBrush);
        const double inset = FocusRing::kWidth + 2.5;
        p.drawRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), 5, 5);
    }
};

QLabel* makeLightLabel(QWidget* parent, double size)
{
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(FontBook::fontWithName(GameUI::boldFontName(), size));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, QColor(0xF3, 0xE6, 0xC4));
    label->setPalette(palette);
    return label;
}

}  // namespace managementmenu

const QList<ManagementMenuController::Entry>& ManagementMenuController::entries()
{
    static const QList<Entry> list{{screen_Clan, "Clan"},   {screen_Magic, "Magic"}, {screen_Map, "Map"},
                                   {screen_Relations, "Relations"}, {screen_War, "War"},     {screen_Wealth, "Wealth"},
                                   {screen_Lore, "Lore"},   {screen_Saga, "Saga"},   {screen_Controls, "Controls"}};
    return list;
}

QString ManagementMenuController::seasonPictureName(int season)
{
    static const char* const kWords[] = {"Sea", "Fire", "Earth", "Dark", "Storm", "Storm"};
    if (season < 1 || season > 6) return QString();
    return QStringLiteral("Season_%1_").arg(QString::fromLatin1(kWords[season - 1]));
}

ManagementMenuController::ManagementMenuController(const QString& layoutName, QWidget* parent)
    : BaseController(layoutName, parent), m_side(layoutName == QLatin1String("MenuSide"))
{
    setScreenIndex(m_side ? 0 : screen_Menu);
    int index = 0;
    for (const Entry& entry : entries()) {
        const QString title = QString::fromLatin1(entry.title);
        ControlButton* button = new PageButton(title, this);
        button->setAccessibleName(title);
        connect(button, &QAbstractButton::clicked, this, [screen = entry.screen] {
            if (GameScreenController* shell = GameScreenController::sharedScreenController()) shell->screen(screen);
        });
        m_screenButtons.append(button);
        // On the phone the right-hand column's entries carry their buttons at the right.
        const bool right = !m_side && index >= 5;
        auto* item = new DashboardMenuItem(entry.screen, button, right, true, this);
        connect(item, &DashboardMenuItem::concernsChanged, this, &ManagementMenuController::shareConcernsSize);
        m_items.append(item);
        ++index;
    }
    buildMenuScreen();
    if (m_side) {
        m_advanceSeasonButton = new PageButton(QStringLiteral("Season"), this);
        m_advanceSeasonButton->setAccessibleName(QStringLiteral("Advance season"));
        m_confirmSeasonButton = new StandardButton(QStringLiteral("Advance"), this);
        m_confirmSeasonButton->setAccessibleName(QStringLiteral("Confirm"));
        m_mapInfo = new QWidget(this);
        m_scaleInKM = new MapScaleLabel(m_mapInfo);
        m_scaleInMiles = new MapScaleLabel(m_mapInfo);
        m_showClans = new Checkbox(m_mapInfo);
        m_showClans->setAccessibleName(QStringLiteral("Show clans"));
        m_showClans->setTitle(QStringLiteral("Show clans"), ControlButton::Normal);
        // It stands on the map: its caption reads on any ground as the scale beside it does.
        m_showClans->setTitleHalo(MapScaleLabel::haloFor(m_showClans->currentTitleColor()));
        m_mapInfo->hide();
    }
    updateTurn();
    observe();
    layoutButtons();
}

ManagementMenuController::~ManagementMenuController()
{
    NotificationCenter::defaultCenter().removeObserversOf(this);
    if (m_seasonBalloon) DescriptionBox::removeFromSuperview(m_seasonBalloon);
}

void ManagementMenuController::buildMenuScreen()
{
    using managementmenu::makeLightLabel;
    m_season = makeLightLabel(this, 20);
    m_year = makeLightLabel(this, 15);
    m_year->setAccessibleName(QString());
    m_seasonPicture = new managementmenu::SeasonPicture(this);
    // On the phone the season's picture, its name and the year answer a click with the season's
    // balloon (the side menu's season button does on the big layout).
    if (!m_side) {
        for (QWidget* view : {static_cast<QWidget*>(m_season), static_cast<QWidget*>(m_year), static_cast<QWidget*>(m_seasonPicture)}) {
            view->installEventFilter(this);
            view->setCursor(Qt::PointingHandCursor);
        }
    }
    // The dashboard's view: the concerns (1) or the magic (2).
    m_dashboardViewHolder = new SegmentHolder(this);
    auto* concerns = new managementmenu::SegmentButton(QStringLiteral("Concerns"), m_dashboardViewHolder);
    auto* magic = new managementmenu::SegmentButton(QStringLiteral("Magic"), m_dashboardViewHolder);
    auto* third = new managementmenu::SegmentButton(QString(), m_dashboardViewHolder);
    third->hide();
    m_dashboardViewHolder->setSegments(concerns, magic, third);
    m_dashboardViewHolder->setSelectedSegmentIndex(GameUI::dashboardView() == 1 ? 1 : 2);
    m_dashboardViewHolder->setSelectedNotification(managementmenu::kDashboardViewNotification);
    updateSelector();
    for (DashboardMenuItem* item : m_items) item->updateDashboard();
}

void ManagementMenuController::updateSelector()
{
    // The selector hides while the trainer runs.
    const bool trainer = Tutorial::sharedTutorial() && Tutorial::sharedTutorial()->isTrainer();
    if (!m_dashboardViewHolder || m_dashboardViewHolder->isHidden() == trainer) return;
    m_dashboardViewHolder->setVisible(!trainer);
    if (m_side && m_advanceSeasonButton) layoutSidePanel();
}

void ManagementMenuController::observe()
{
    NotificationCenter& center = NotificationCenter::defaultCenter();
    center.addObserver(managementmenu::kDashboardViewNotification, [this](const Notification&) {
        if (m_dashboardViewHolder) GameUI::setDashboardView(m_dashboardViewHolder->selectedSegmentIndex(), true);
    }, m_dashboardViewHolder, this);
    if (!m_side) return;
    center.addObserver(QStringLiteral("Vh:Screen"), [this](const Notification&) { closeSeasonGroup(); }, nullptr, this);
    center.addObserver(QStringLiteral("Vh:HideSeason"), [this](const Notification&) { closeSeasonGroup(); }, nullptr, this);
    center.addObserver(QString::fromLatin1(kUpdateUINotification), [this](const Notification&) {
        closeSeasonGroup();
        updateSelector();
        updateTurn();
    }, nullptr, this);
    // The theme's view changed elsewhere: the selector follows.
    center.addObserver(QStringLiteral("Vh:Dashboard"), [this](const Notification&) {
        const int segment = GameUI::dashboardView() == 1 ? 1 : 2;
        if (m_dashboardViewHolder && m_dashboardViewHolder->selectedSegmentIndex() != segment)
            m_dashboardViewHolder->setSelectedSegmentIndex(segment);
    }, nullptr, this);
}

void ManagementMenuController::closeSeasonGroup()
{
    GameScreenController* shell = GameScreenController::sharedScreenController();
    if (!shell || !shell->isAncestorOf(this)) return;
    GuidanceController* hud = shell->guidance();
    if (hud->seasonGroupActive() && hud->advanceSeasonButton() == m_advanceSeasonButton) hud->toggleSeasonButton();
}

void ManagementMenuController::updateTurn()
{
    if (!Game::sharedGameExists()) return;
    Game& game = Game::sharedGame();
    m_seasonPictureName = seasonPictureName(game.season());
    if (!m_season) return;
    m_season->setText(game.seasonName());
    m_year->setText(game.yearName());
    m_season->setAccessibleName(QStringLiteral("%1, %2").arg(game.seasonNameDetailed(), game.yearName()));
    static_cast<managementmenu::SeasonPicture*>(m_seasonPicture)->setSeason(game.season(), m_seasonPictureName);
}

void ManagementMenuController::tappedSeason()
{
    if (m_seasonBalloon) {
        DescriptionBox::removeFromSuperview(m_seasonBalloon);
        m_seasonBalloon = nullptr;
        return;
    }
    if (ScreenReaderRunning()) return;
    GameUI::hideAllDescriptions();
    // The season stands at the top of the menu screen: its balloon opens below it, clear of the
    // picture and the name that close it again.
    if (GameScreenController* shell = GameScreenController::sharedScreenController())
        m_seasonBalloon = shell->showSeasonInfoFrom(QPointF(m_season->width() / 2.0, m_year->geometry().bottom() - m_season->y() + 4), m_season,
                                                    DescriptionBox::BelowPoint);
}

bool ManagementMenuController::eventFilter(QObject* watched, QEvent* event)
{
    const bool season = watched && (watched == m_season || watched == m_year || watched == m_seasonPicture);
    // The press is taken, so that the release of the same click comes back here (a label or a
    // picture leaves a press to its parents, and the release then goes where the press went).
    if (season && event->type() == QEvent::MouseButtonPress) return true;
    if (season && event->type() == QEvent::MouseButtonRelease) {
        tappedSeason();
        return true;
    }
    return BaseController::eventFilter(watched, event);
}

ControlButton* ManagementMenuController::buttonForScreen(int screen) const
{
    for (ControlButton* button : m_screenButtons)
        if (button->property("tag").toInt() == screen) return button;
    return nullptr;
}

DashboardMenuItem* ManagementMenuController::itemForScreen(int screen) const
{
    for (DashboardMenuItem* item : m_items)
        if (item->screen() == screen) return item;
    return nullptr;
}

void ManagementMenuController::setCurrentScreen(int screen)
{
    for (ControlButton* button : m_screenButtons) button->setSelected(button->property("tag").toInt() == screen);
}

void ManagementMenuController::didAnimateIn()
{
    layoutButtons();
    NotificationCenter::defaultCenter().post(QStringLiteral("AdviceView:Cancel"), this);
    BaseController::didAnimateIn();
    Tutorial* tutorial = Tutorial::sharedTutorial();
    if (tutorial && tutorial->isTrainer() && tutorial->trainerTopic() && tutorial->trainerTopic()->allow() != 0)
        tutorial->showNote(QStringLiteral("TheMenu"), 0);
}

void ManagementMenuController::leavingScreen()
{
    BaseController::leavingScreen();
    if (m_seasonBalloon) DescriptionBox::removeFromSuperview(m_seasonBalloon);
    if (Tutorial* tutorial = Tutorial::sharedTutorial()) tutorial->hide();
}

QRectF ManagementMenuController::rectForElement(const QString& name) const
{
    const QWidget* view = nullptr;
    if (name == QLatin1String("Season")) view = m_advanceSeasonButton;
    else if (name == QLatin1String("MagicRune")) view = m_items.isEmpty() ? nullptr : m_items.first()->info();
    if (!view) return BaseController::rectForElement(name);
    // Only what shows can be pointed at (the phone's menu waits hidden behind the screens).
    if (!view->isVisible()) return QRectF();
    return QRectF(view->mapTo(view->window(), QPoint(0, 0)), view->size());
}

void ManagementMenuController::resizeEvent(QResizeEvent* event)
{
    BaseController::resizeEvent(event);
    layoutButtons();
}

void ManagementMenuController::layoutButtons()
{
    if (m_side) {
        layoutSidePanel();
        return;
    }
    // The phone's menu screen: the season at the top, the selector beside it, and the entries in
    // two columns below, the second with its buttons at the right.
    const QMarginsF safe = GameUI::safeAreaInsets();
    const double left = 24 + safe.left();
    const double right = width() - 24 - safe.right();
    const double top = 10;
    m_seasonPicture->setGeometry(QRectF(left, top, 40, 40).toRect());
    m_season->setGeometry(QRectF(left + 48, top, 220, 24).toRect());
    m_year->setGeometry(QRectF(left + 48, top + 22, 220, 20).toRect());
    const double segment = 104;
    m_dashboardViewHolder->setGeometry(QRectF(right - 2 * segment - 6, top + 4, 2 * segment + 6, 32).toRect());
    if (m_dashboardViewHolder->left()) m_dashboardViewHolder->left()->setGeometry(0, 0, int(segment), 32);
    if (m_dashboardViewHolder->middle()) m_dashboardViewHolder->middle()->setGeometry(int(segment) + 6, 0, int(segment), 32);
    const double entriesTop = top + 50;
    // The entries stop above the HUD's leather strip.
    double bottom = height() - 8;
    if (GameScreenController* shell = GameScreenController::sharedScreenController()) {
        const QWidget* strip = shell->guidance()->strip();
        if (shell->isAncestorOf(this) && strip && strip->isVisible())
            bottom = std::min(bottom, double(mapFrom(shell, strip->mapTo(shell, QPoint(0, 0))).y()) - 6);
    }
    const int perColumn = 5;
    const double rowGap = 4;
    const double rowHeight = std::max(28.0, (bottom - entriesTop - (perColumn - 1) * rowGap) / perColumn);
    const double columnWidth = (right - left - 16) / 2;
    for (int i = 0; i < m_items.size(); ++i) {
        const int column = i / perColumn;
        const int row = i % perColumn;
        const double x = column == 0 ? left : left + columnWidth + 16;
        m_items[i]->setGeometry(QRectF(x, entriesTop + row * (rowHeight + rowGap), columnWidth, rowHeight).toRect());
    }
}

void ManagementMenuController::shareConcernsSize()
{
    // The entries' wrapped concerns in one size: the least any of them takes to show whole.
    double size = 0;
    for (const DashboardMenuItem* item : std::as_const(m_items)) {
        if (!item->concernsLabel() || !item->concernsLabel()->wordWrap()) continue;
        const double fits = item->concernsSizeToFit();
        size = size > 0 ? std::min(size, fits) : fits;
    }
    for (DashboardMenuItem* item : std::as_const(m_items)) item->setConcernsSize(size);
}

double ManagementMenuController::sidePanelBottom() const
{
    // Above the HUD's leather strip (the council's row stands on it beyond the menu).
    return height() - 64 - GameUI::safeAreaBottom();
}

void ManagementMenuController::layoutSidePanel()
{
    // The season at the top (its picture, name and year), the selector of the dashboard's view
    // below it, then an entry per screen (the six with a summary taller than the three without),
    // the season button last, all above the HUD's leather and the council's row.
    const double margin = 8;
    const double w = width() - 2 * margin;
    m_seasonPicture->setGeometry(QRectF(margin, 8, 40, 40).toRect());
    m_season->setGeometry(QRectF(margin + 48, 6, w - 48, 24).toRect());
    m_year->setGeometry(QRectF(margin + 48, 29, w - 48, 20).toRect());
    const double segmentGap = 6;
    const double segment = (w - segmentGap) / 2;
    m_dashboardViewHolder->setGeometry(QRectF(margin, 56, w, 28).toRect());
    if (m_dashboardViewHolder->left()) m_dashboardViewHolder->left()->setGeometry(0, 0, int(segment), 28);
    if (m_dashboardViewHolder->middle()) m_dashboardViewHolder->middle()->setGeometry(int(segment + segmentGap), 0, int(segment), 28);
    const double top = m_dashboardViewHolder->isHidden() ? 60 : 92;
    const double gap = 4;
    const double seasonHeight = 36;
    const double bottom = sidePanelBottom();
    int withSummary = 0;
    for (DashboardMenuItem* item : m_items) withSummary += item->info() ? 1 : 0;
    const int plain = int(m_items.size()) - withSummary;
    // A plain entry is a button high, an entry with its summary as high as the room allows.
    const double plainHeight = 30;
    const double room = bottom - top - seasonHeight - gap * double(m_items.size() + 1) - plain * plainHeight;
    const double summaryHeight = std::clamp(room / std::max(1, withSummary), 30.0, 72.0);
    // One width for every entry's button: the widest title's.
    int buttonWidth = 0;
    for (ControlButton* button : m_screenButtons) buttonWidth = std::max(buttonWidth, button->sizeHint().width());
    double y = top;
    for (DashboardMenuItem* item : m_items) {
        item->setButtonWidth(std::min(buttonWidth, int(w * 0.45)));
        const double h = item->info() ? summaryHeight : plainHeight;
        item->setGeometry(QRectF(margin, y, w, h).toRect());
        y += h + gap;
    }
    shareConcernsSize();
    // The season button, and beside it the room its confirmation comes out in.
    m_advanceSeasonButton->setGeometry(QRectF(margin, std::min(y + gap, bottom - seasonHeight), (w - 6) / 2, seasonHeight).toRect());
}

namespace {
bool s_sidePanelFromPicture = true;
}

void ManagementMenuController::setSidePanelFromPicture(bool fromPicture) { s_sidePanelFromPicture = fromPicture; }

void ManagementMenuController::paintSidePanel(QPainter& p) const
{
    // Dark leather with a lighter seam along its right edge.
    p.fillRect(rect(), QColor(0x2A, 0x1C, 0x12));
    p.setPen(QPen(QColor(0xD9, 0xB8, 0x7A, 160), 1, Qt::DashLine));
    p.drawLine(QPointF(width() - 4.5, 4), QPointF(width() - 4.5, height() - 4));
}

void ManagementMenuController::paintEvent(QPaintEvent*)
{
    if (m_side) {
        QPainter p(this);
        const QTransform device = p.deviceTransform();
        if (device.type() > QTransform::TxScale || !s_sidePanelFromPicture) {
            paintSidePanel(p);
            return;
        }
        // Drawn into a picture of the device's own pixels, with the same transform shifted by
        // whole pixels, so that laid on them one to one it shows what drawing here would.
        const QRect pixels = device.mapRect(QRectF(rect())).toAlignedRect();
        const QTransform toPicture = device * QTransform::fromTranslate(-pixels.left(), -pixels.top());
        if (m_sidePicture.size() != pixels.size() || m_sidePictureTransform != toPicture) {
            m_sidePicture = QImage(pixels.size(), QImage::Format_ARGB32_Premultiplied);
            m_sidePicture.fill(Qt::transparent);
            QPainter picture(&m_sidePicture);
            picture.setRenderHints(p.renderHints());
            picture.setTransform(toPicture);
            paintSidePanel(picture);
            m_sidePictureTransform = toPicture;
        }
        const QTransform beyondWorld = p.worldTransform().inverted() * device;
        p.setWorldTransform(QTransform::fromTranslate(pixels.left(), pixels.top()) * beyondWorld.inverted());
        p.drawImage(QPointF(), m_sidePicture);
        return;
    }
    // The menu screen darkens the background behind its entries.
    QPainter p(this);
    p.fillRect(rect(), QColor(0x1E, 0x14, 0x0C, 215));
}
