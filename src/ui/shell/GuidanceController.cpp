// The HUD: its views, its element sets and their animations, its counters and its buttons.
#include "ui/shell/GuidanceController.h"

#include "ui/screens/AdvisorsView.h"
#include "ui/screens/ManagementMenuController.h"
#include "ui/screens/MapScaleLabel.h"

#include "game/Game.h"
#include "game/GameTypes.h"
#include "model/Person.h"
#include "platform/Assert.h"
#include "platform/NotificationCenter.h"
#include "playerclan/PlayerClan.h"
#include "ui/shell/GameController.h"
#include "ui/shell/GameScreenController.h"
#include "ui/toolkit/BalloonPlacement.h"
#include "ui/toolkit/BaseController.h"
#include "ui/toolkit/BundleImages.h"
#include "ui/toolkit/Checkbox.h"
#include "ui/toolkit/LeatherFace.h"
#include "ui/toolkit/DescriptionBox.h"
#include "ui/toolkit/FocusRing.h"
#include "ui/toolkit/GameUI.h"
#include "ui/toolkit/QuantityLabel.h"
#include "ui/toolkit/SeasonPictures.h"
#include "ui/toolkit/UIClock.h"
#include "ui/toolkit/UIView+Corvel.h"
#include "ui/tutorial/Tutorial.h"
#include "ui/tutorial/TutorialView.h"
#include "utilities/VarnholSound.h"

#include <QAccessible>
#include <algorithm>
#include <limits>
#include <QFontMetricsF>
#include <QFontMetrics>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>


namespace guidance {

// The leather strip: a band of dark leather with a stitched seam near its top edge.
class LeatherStrip : public QWidget {
public:
    explicit LeatherStrip(QWidget* parent) : QWidget(parent) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        QLinearGradient g(0, 0, 0, height());
        g.setColorAt(0, QColor(0x6E, 0x46, 0x28));
        g.setColorAt(1, QColor(0x3E, 0x24, 0x12));
        p.fillRect(rect(), g);
        p.setPen(QColor(0x2A, 0x17, 0x0A));
        p.drawLine(0, 0, width(), 0);
        QPen stitch(QColor(0xD9, 0xB8, 0x7A, 170), 1, Qt::DashLine);
        p.setPen(stitch);
        p.drawLine(6, 4, width() - 6, 4);
    }
};

// A button of the HUD: tooled leather with a light rim, its title in the strip's colour.
class HudButton : public ControlButton {
public:
    explicit HudButton(QWidget* parent) : ControlButton(parent) { setCursor(Qt::PointingHandCursor); }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        PaintLeatherFace(*this, {1, 7, QColor(0x5A, 0x4A, 0x3C), QColor(0xD9, 0xB8, 0x7A), 1.2});
        ControlButton::paintEvent(event);
    }
};

// The height of the strip by layout.
double stripHeight() { return GameUI::bigLayout() ? 56 : 46; }
double buttonSize() { return GameUI::bigLayout() ? 52 : 42; }

const QColor& stripTextColor()
{
    static const QColor color(0xF3, 0xE6, 0xC4);
    return color;
}

// The element bits in the order they leave and come in.
constexpr int kElementOrder[] = {element_Strip, element_SeasonButtons, element_Menu, element_MenuButton, element_Help,
                                 element_Advice, element_Statistics, element_MapInfo, element_Proceed, element_Close,
                                 element_Explore, element_SceneButtonA, element_SceneButtonB, element_Advisors};

// The season's confirmation pressed: it goes with the season, and the keys it held wait on the
// season button (not on the next control of the strip) until what the season brings takes them.
void confirmSeason(ControlButton* confirm, ControlButton* advance)
{
    if (confirm && confirm->hasFocus() && advance && advance->isVisible() && advance->isEnabled()) advance->setFocus(Qt::OtherFocusReason);
    if (GameScreenController* shell = GameScreenController::sharedScreenController()) shell->advanceSeason();
}

// Where `screen`'s text rests (BaseController::textRestingArea), in `hud`'s coordinates; empty
// when it has none or stands in another window.
QRect textArea(const QWidget* hud, const BaseController* screen)
{
    if (!screen || screen->window() != hud->window()) return {};
    const QRect area = screen->textRestingArea();
    if (area.isEmpty()) return {};
    return QRect(hud->mapFrom(hud->window(), screen->mapTo(screen->window(), area.topLeft())), area.size());
}

}  // namespace guidance

// --- AdviceButton -----------------------------------------------------------------------------------

AdviceButton::AdviceButton(QWidget* parent) : ControlButton(parent)
{
    setAccessibleName(QStringLiteral("Advice"));
    setContentEdgeInsets(EdgeInsets(0, 0, 12, 0));
    setFixedSize(int(guidance::buttonSize()), int(guidance::buttonSize() * 1.3));
    updateButtonFace();
}

void AdviceButton::updateButtonFace()
{
    if (!Game::sharedGameExists()) return;
    const PlayerClan* clan = PlayerClan::playerClan();
    if (!clan) return;
    const bool expedition = Game::integerVariable(QStringLiteral("expeditionAdvice")) > 0;
    int index = 0;
    for (int seat = 1; seat <= 7 && index <= 0; ++seat)
        index = seat == 1 && expedition ? Game::integerVariable(QStringLiteral("expeditionLeader")) : clan->ring(seat);
    if (index <= 0) return;
    const Person* person = clan->personWithIndex(index);
    VH_ASSERT(person, QStringLiteral("Person exists"));
    const QString path = QStringLiteral("Faces/%1.png").arg(person->face());
    if (path == m_currentFace) return;
    m_currentFace = path;
    QImage face = BundleImages::imageNamed(path);
    if (face.isNull()) face = BundleImages::imageNamed(person->face());
    if (!face.isNull()) {
        face = face.scaled(80, 104, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                   .convertToFormat(QImage::Format_ARGB32_Premultiplied);
        face.setDevicePixelRatio(2);
    }
    // The new face dissolves in over the old.
    setImage(face, Normal);
    setImage(face, Highlighted);
    UIViewCorvel::setAlpha(this, 0.35);
    QPointer<AdviceButton> weak(this);
    UIViewCorvel::animate(this, QStringLiteral("faceDissolve"), GameUI::standardDuration(), 0, [weak](double t) {
        if (weak) UIViewCorvel::setAlpha(weak, 0.35 + 0.65 * t);
    });
}

void AdviceButton::paintEvent(QPaintEvent* event)
{
    // A round frame of tooled leather behind the face.
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF frame = QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5);
    QPainterPath path;
    path.addRoundedRect(frame, 10, 10);
    p.fillPath(path, isDown() ? QColor(0x4A, 0x2C, 0x16) : QColor(0x5E, 0x3A, 0x1E));
    p.setPen(QPen(QColor(0xD9, 0xB8, 0x7A), 1.5));
    p.drawPath(path);
    p.end();
    ControlButton::paintEvent(event);
}

// --- GuidanceController -------------------------------------------------------------------------------

GuidanceController::GuidanceController(QWidget* parent) : HitTransparentView(parent)
{
    VH_ASSERT(GameUI::bigLayout() || GameUI::smallLayout(), QStringLiteral("unknown layout"));
    setObjectName(GameUI::bigLayout() ? QStringLiteral("GuidancePad") : QStringLiteral("GuidancePhone"));
    setWindowTitle(QStringLiteral("Guidance"));
    m_elements = GameUI::bigLayout() ? 0x53 : 0x79;
    buildViews();
    observe();
    updateUIAnimated(false);
}

GuidanceController::~GuidanceController() { NotificationCenter::defaultCenter().removeObserversOf(this); }

const QStringList& GuidanceController::counterNames()
{
    static const QStringList names{QStringLiteral("Goods"), QStringLiteral("Herds"), QStringLiteral("Magic"), QStringLiteral("Warriors"),
                                   QStringLiteral("Like"),  QStringLiteral("Hate"),  QStringLiteral("Fear"),  QStringLiteral("Mock")};
    return names;
}

ControlButton* GuidanceController::makeButton(const QString& title, const QString& accessibleName, QWidget* parent)
{
    auto* button = new guidance::HudButton(parent);
    button->setTitle(title, ControlButton::Normal);
    button->setTitleColor(guidance::stripTextColor(), ControlButton::Normal);
    button->setTitleFont(GameUI::smallButtonFont());
    button->setAccessibleName(accessibleName);
    button->setAutoFillBackground(false);
    button->setProperty("vh_hudButton", true);
    return button;
}

void GuidanceController::buildViews()
{
    m_strip = new guidance::LeatherStrip(this);
    m_strip->setObjectName(QStringLiteral("strip"));
    m_season = new QLabel(m_strip);
    m_year = new QLabel(m_strip);
    for (QLabel* label : {m_season, m_year}) {
        label->setTextFormat(Qt::PlainText);
        QPalette pal = label->palette();
        pal.setColor(QPalette::WindowText, guidance::stripTextColor());
        label->setPalette(pal);
        label->installEventFilter(this);
        label->setCursor(Qt::PointingHandCursor);
        // The season and the year are read all the while: a tip card stands clear of them.
        label->setProperty(kCardsKeepClearProperty, true);
    }
    QFont seasonFont = GameUI::boldTextFont();
    m_season->setFont(seasonFont);
    m_year->setFont(GameUI::descriptionFont());

    m_statistics = new QWidget(this);
    m_statistics->setObjectName(QStringLiteral("statistics"));
    // The counters stay in sight: a tutorial card stands clear of them.
    m_statistics->setProperty(kCardsKeepClearProperty, true);
    for (int i = 0; i < 8; ++i) {
        m_captions[i] = new QLabel(counterNames().at(i), m_statistics);
        m_captions[i]->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        QFont small = GameUI::descriptionFont();
        small.setPointSizeF(std::max(7.0, small.pointSizeF() - 3));
        m_captions[i]->setFont(small);
        m_counters[i] = new QuantityLabel(m_statistics);
        m_counters[i]->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
        m_counters[i]->setNoCaption(true);
        m_counters[i]->setAccessibilityPrefix(counterNames().at(i));
        m_counters[i]->setFont(GameUI::boldTextFont());
        // Light figures on the leather: cream at rest, a pale green or rose while they count.
        m_counters[i]->setValueColors(guidance::stripTextColor(), QColor(0xB8, 0xF0, 0xA0), QColor(0xFF, 0xB0, 0x9A));
        for (QLabel* label : {m_captions[i], static_cast<QLabel*>(m_counters[i])}) {
            QPalette pal = label->palette();
            pal.setColor(QPalette::WindowText, guidance::stripTextColor());
            label->setPalette(pal);
        }
    }

    m_seasonButtons = new QWidget(this);
    m_seasonButtons->setObjectName(QStringLiteral("seasonButtons"));
    m_advanceSeasonButton = makeButton(QStringLiteral("Season"), QStringLiteral("Advance season"), m_seasonButtons);
    m_advanceConfirmButton = makeButton(QStringLiteral("Advance"), QStringLiteral("Confirm"), m_seasonButtons);
    m_advanceConfirmButton->setEnabled(false);
    m_advanceConfirmButton->hide();
    connect(m_advanceSeasonButton, &QAbstractButton::clicked, this, [this] { toggleSeasonButton(); });
    connect(m_advanceConfirmButton, &QAbstractButton::clicked, this,
            [this] { guidance::confirmSeason(m_advanceConfirmButton, m_advanceSeasonButton); });

    m_adviceButton = new AdviceButton(this);
    connect(m_adviceButton, &QAbstractButton::clicked, this, [this] { tappedAdvice(); });
    m_hideAdviceButton = makeButton(QStringLiteral("Hide"), QStringLiteral("Hide Advisors"), this);
    m_hideAdviceButton->hide();
    connect(m_hideAdviceButton, &QAbstractButton::clicked, this, [this] { tappedHideAdvice(); });
    m_helpButton = makeButton(QStringLiteral("?"), QStringLiteral("Help"), this);
    connect(m_helpButton, &QAbstractButton::clicked, this, [] {
        if (GameScreenController* shell = GameScreenController::sharedScreenController()) shell->showHelp();
    });
    m_menuButton = makeButton(QStringLiteral("Menu"), QStringLiteral("Menu"), this);
    connect(m_menuButton, &QAbstractButton::clicked, this, [this] {
        if (GameScreenController* shell = GameScreenController::sharedScreenController()) shell->menu(m_menuButton);
    });
    m_closeButton = makeButton(QStringLiteral("Close"), QStringLiteral("Close"), this);
    connect(m_closeButton, &QAbstractButton::clicked, this, [] {
        if (GameScreenController* shell = GameScreenController::sharedScreenController()) shell->cancelDialog();
    });
    m_proceedButton = makeButton(QStringLiteral("Proceed"), QStringLiteral("Proceed"), this);
    connect(m_proceedButton, &QAbstractButton::clicked, this, [this] { tappedProceed(); });
    m_leftSceneButton = makeButton(QStringLiteral("Hide"), QStringLiteral("Hide Advisors"), this);
    m_rightSceneButton = makeButton(QStringLiteral("More"), QStringLiteral("More Info"), this);
    m_explore = new QWidget(this);
    m_exploreButton = makeButton(QStringLiteral("Explore"), QStringLiteral("Explore"), m_explore);
    connect(m_exploreButton, &QAbstractButton::clicked, this, [this] { tappedExplore(); });
    m_mapInfo = new QWidget(this);
    m_scaleInKM = new MapScaleLabel(m_mapInfo);
    m_scaleInMiles = new MapScaleLabel(m_mapInfo);
    m_showClans = new Checkbox(m_mapInfo);
    m_showClans->setAccessibleName(QStringLiteral("Show clans"));
    m_showClans->setTitle(QStringLiteral("Show clans"), ControlButton::Normal);
    // It stands on the map: its caption reads on any ground as the scale beside it does.
    m_showClans->setTitleHalo(MapScaleLabel::haloFor(m_showClans->currentTitleColor()));
    m_advisors = AdvisorsView::advisorsWithDelegate([this](qint64 seat) { switchAdvisor(seat); }, this);

    // Everything outside the start set is hidden until a set brings it in.
    for (int element : guidance::kElementOrder) {
        QWidget* view = viewForElement(element);
        if (view) view->setVisible((m_elements & element) != 0);
    }
    m_leftSceneButton->hide();
    m_rightSceneButton->hide();
    // On the big layout the scene buttons keep one role each.
    if (GameUI::bigLayout()) {
        convertToHideAdvice(m_leftSceneButton);
        convertToMoreInfo(m_rightSceneButton);
    }
    layoutViews();
}

void GuidanceController::adoptSideMenu(ControlButton* advance, ControlButton* confirm, QWidget* mapInfo, QLabel* scaleInKM,
                                       QLabel* scaleInMiles, Checkbox* showClans)
{
    if (advance) {
        m_advanceSeasonButton = advance;
        connect(advance, &QAbstractButton::clicked, this, [this] { toggleSeasonButton(); });
    }
    if (confirm) {
        // The confirmation comes out beside the side menu, over the screens.
        m_advanceConfirmButton = confirm;
        confirm->setParent(this);
        confirm->setEnabled(false);
        confirm->hide();
        connect(confirm, &QAbstractButton::clicked, this, [this] { guidance::confirmSeason(m_advanceConfirmButton, m_advanceSeasonButton); });
    }
    if (mapInfo) {
        delete m_mapInfo;
        m_mapInfo = mapInfo;
        mapInfo->setParent(this);
        m_mapInfo->setVisible((m_elements & element_MapInfo) != 0);
    }
    if (scaleInKM) m_scaleInKM = scaleInKM;
    if (scaleInMiles) m_scaleInMiles = scaleInMiles;
    if (showClans) m_showClans = showClans;
    m_lastSeason = 0;
    updateUIAnimated(false);
    layoutViews();
}

void GuidanceController::resizeEvent(QResizeEvent* event)
{
    HitTransparentView::resizeEvent(event);
    layoutViews();
}

void GuidanceController::layoutViews()
{
    const double w = width();
    const double h = height();
    const double strip = guidance::stripHeight();
    const double b = guidance::buttonSize();
    const QMarginsF safe = GameUI::safeAreaInsets();
    const bool big = GameUI::bigLayout();
    const double left = big ? GameUI::leftMargin() : safe.left();
    const double bottomInset = GameUI::safeAreaBottom();

    m_strip->setGeometry(QRectF(0, h - strip - bottomInset, w, strip + bottomInset).toRect());
    // Season and year on the strip's left; the counters to the right of them.
    const double textLeft = (big ? left + 12 : safe.left() + 12);
    // Each counter as wide as its caption or the count it may reach (four figures for the goods
    // and the herds, three for the rest), whichever is wider, beside the side panel (the council's
    // row takes the room they leave); elsewhere all alike.
    double widths[8];
    double statsWidth = 0;
    for (int i = 0; i < 8; ++i) {
        const QString widest = i < 2 ? QStringLiteral("8888") : QStringLiteral("888");
        const double fitted = std::max(m_captions[i]->fontMetrics().horizontalAdvance(m_captions[i]->text()),
                                       m_counters[i]->fontMetrics().horizontalAdvance(widest))
                              + 6.0;
        widths[i] = w <= 480 ? 40 : (big ? fitted : 50);
        statsWidth += widths[i];
    }
    const double statsRight = big ? w - 16 : w - safe.right() - 12;
    const double statsLeft = statsRight - statsWidth;
    m_statistics->setGeometry(QRectF(statsLeft, h - strip - bottomInset, statsWidth, strip).toRect());
    double counterLeft = 0;
    for (int i = 0; i < 8; ++i) {
        m_captions[i]->setGeometry(QRectF(counterLeft, 6, widths[i], strip * 0.4).toRect());
        m_counters[i]->setGeometry(QRectF(counterLeft, strip * 0.38, widths[i], strip * 0.55).toRect());
        counterLeft += widths[i];
    }
    // The season buttons (small layout: on the menu screen) stand just left of the counters,
    // the confirmation beside the advance button when it comes out; the season and the year
    // keep the room left of them.
    // On the big layout the council's row stands on the strip after the season: the season's
    // words take what they need, the counters a little less room.
    double textWidth = big ? 120 : 220;
    if (m_seasonButtons && m_advanceSeasonButton && m_advanceSeasonButton->parentWidget() == m_seasonButtons) {
        // Each as wide as its icon and title need, and no narrower than the other.
        double buttonWidth = b * 1.6;
        for (ControlButton* button : {m_advanceSeasonButton.data(), m_advanceConfirmButton.data()}) {
            const double icon = button->image(ControlButton::Normal).isNull() ? 0 : kSeasonIconSide + 4;
            buttonWidth = std::max(buttonWidth, std::ceil(icon + button->titleTextSize().width() + 18));
        }
        const double groupWidth = buttonWidth * 2 + 10;
        const double groupLeft = std::max(textLeft + 80, statsLeft - 8 - groupWidth);
        m_seasonButtons->setGeometry(QRectF(groupLeft, h - strip - bottomInset + (strip - b * 0.8) / 2, groupWidth, b * 0.8).toRect());
        m_advanceSeasonButton->setGeometry(QRectF(0, 0, buttonWidth, b * 0.8).toRect());
        m_advanceConfirmButton->setGeometry(QRectF(buttonWidth + 10, 0, buttonWidth, b * 0.8).toRect());
        // Only while the buttons are out do the season's words give them room.
        if (m_elements & element_SeasonButtons) textWidth = std::min(textWidth, groupLeft - 6 - textLeft);
    }
    m_season->setGeometry(QRectF(textLeft, 7, textWidth, strip / 2 - 2).toRect());
    m_year->setGeometry(QRectF(textLeft, strip / 2 + 1, textWidth, strip / 2 - 4).toRect());
    fitSeasonWords();
    // The side menu's confirmation: just right of the menu, level with its season button.
    if (m_advanceConfirmButton && m_advanceConfirmButton->parentWidget() == this && m_advanceSeasonButton && parentWidget()
        && parentWidget()->isAncestorOf(m_advanceSeasonButton)) {
        const QPoint at = m_advanceSeasonButton->mapTo(parentWidget(), QPoint(0, 0));
        const double x = at.x() + m_advanceSeasonButton->width() + 6;
        const double right = GameUI::sideMenuWidth() - 14;
        m_advanceConfirmButton->setGeometry(QRectF(x, at.y(), std::max(60.0, right - x), std::max(30, m_advanceSeasonButton->height())).toRect());
    }
    // Top right: the menu button, the help button below or beside it.
    const double right = w - safe.right() - 10;
    m_menuButton->setGeometry(QRectF(right - b * 1.3, 10, b * 1.3, b * 0.75).toRect());
    // Above the strip: the advice button on the left, close and proceed on the right.
    const double above = h - strip - bottomInset - 8;
    m_leftSceneButton->setGeometry(QRectF(10 + safe.left(), above - b * 0.8, b * 1.4, b * 0.8).toRect());
    m_rightSceneButton->setGeometry(QRectF(right - b * 1.4, above - b * 0.8, b * 1.4, b * 0.8).toRect());
    m_adviceButton->move(adviceButtonHome().topLeft());
    // Hide takes the face's place while the council is up: on the small layout it ends where the
    // face ends, so that it too stands beside the page.
    const double hideX = big ? m_adviceButton->x() : adviceButtonHome().x() + m_adviceButton->width() - b * 1.3;
    m_hideAdviceButton->setGeometry(QRectF(hideX, above - b * 0.75, b * 1.3, b * 0.75).toRect());
    placeCornerButtons();
    m_proceedButton->setGeometry(QRectF(right - b * 3.3, above - b * 0.8, b * 1.7, b * 0.8).toRect());
    placeMapParts();
    placeAdvisors();
}

void GuidanceController::placeMapParts()
{
    const double w = width();
    const double h = height();
    const double b = guidance::buttonSize();
    const QMarginsF safe = GameUI::safeAreaInsets();
    const bool big = GameUI::bigLayout();
    const double above = h - guidance::stripHeight() - GameUI::safeAreaBottom() - 8;
    // Explore stands on the Map screen's map, wholly inside its frame with room for its focus
    // ring, not across the frame's right side: the frame's line runs 16 points inside the HUD's
    // right margin (the page's rim), and the map shows 4 points inside the line.
    // The map's page keeps beside the HUD's buttons at its right (help on the big layout, the
    // menu on the small one): its frame's line runs then 4 points before the nearest of them.
    double frameLine = w - safe.right() - 16;
    if (m_elements & element_Help) {
        const QRect help = helpButtonHome(m_elements);
        if (help.center().x() > w / 2) frameLine = std::min(frameLine, help.left() - 4.0);
    }
    if (!big && (m_elements & element_MenuButton)) frameLine = std::min(frameLine, m_menuButton->geometry().left() - 4.0);
    const double exploreRight = frameLine - 4 - (std::ceil(FocusRing::kWidth) + 1) - 4;
    m_explore->setGeometry(QRectF(exploreRight - b * 1.8, h / 2 - b * 0.4, b * 1.8, b * 0.8).toRect());
    m_exploreButton->setGeometry(QRect(QPoint(0, 0), m_explore->size()));
    if (m_mapInfo && m_mapInfo->parentWidget() == this) {
        // On the big layout the map's page starts beyond the side menu's margin: the scale
        // stands inside its frame, in the page's lettering. On the small one the map's frame
        // starts where the HUD's margin ends: the scale stands clear of its border (a 3-point
        // line, the map 4 points inside it), not on it.
        // The scale on the left, the clans' box beside it as wide as its caption and ring need.
        constexpr double kInsideSmallFrame = 8;
        const int clansWidth = std::max(120, m_showClans->sizeHint().width());
        // (The small layout's map keeps beside the "?" at its left, as it does beside the menu.)
        double smallFrameLine = safe.left() + 16;
        if (m_elements & element_Help) {
            const QRect help = helpButtonHome(m_elements);
            if (help.center().x() < w / 2) smallFrameLine = std::max(smallFrameLine, help.right() + 1 + 4.0);
        }
        m_mapInfo->setGeometry(
            QRectF(big ? GameUI::sideMenuWidth() + 28 : smallFrameLine + kInsideSmallFrame, above - 40, 120 + clansWidth, 40).toRect());
        for (QLabel* scale : {m_scaleInKM, m_scaleInMiles}) {
            scale->setFont(GameUI::descriptionFont());
            QPalette palette = scale->palette();
            palette.setColor(QPalette::WindowText, GameUI::labelColor());
            scale->setPalette(palette);
        }
        m_scaleInKM->setGeometry(0, 0, 110, 18);
        m_scaleInMiles->setGeometry(0, 20, 110, 18);
        m_showClans->setGeometry(120, 4, clansWidth, 32);
    }
}

QRect GuidanceController::adviceButtonHome() const
{
    // Above the strip at the left: on the small layout at the safe area's edge, its right edge
    // in line with the help button's above it.
    const double above = height() - guidance::stripHeight() - GameUI::safeAreaBottom() - 8;
    const double x = GameUI::bigLayout() ? bigAdviceButtonX() : GameUI::safeAreaInsets().left();
    return QRect(QPoint(int(x), int(above - m_adviceButton->height())), m_adviceButton->size());
}

QRect GuidanceController::closeButtonHome() const
{
    // Above the strip at the right.
    const QSizeF size = closeButtonSize();
    const double right = width() - GameUI::safeAreaInsets().right() - 10;
    const double above = height() - guidance::stripHeight() - GameUI::safeAreaBottom() - 8;
    return QRectF(right - size.width(), above - size.height(), size.width(), size.height()).toRect();
}

QSize GuidanceController::closeButtonSize()
{
    const double b = guidance::buttonSize();
    return QSizeF(b * 1.5, b * 0.8).toSize();
}

void GuidanceController::placeCornerButtons()
{
    const QRect help = helpButtonHome(m_elements);
    const QRect close = closeButtonHome();
    m_helpButton->setGeometry(m_baseController ? m_baseController->placeForHudButton(help, this) : help);
    m_closeButton->setGeometry(m_baseController ? m_baseController->placeForHudButton(close, this) : close);
}

QRect GuidanceController::helpButtonHome(int elements) const
{
    // On the big layout at the right below the menu's place, on the small one at the top left.
    const double b = guidance::buttonSize();
    const double side = b * 0.75;
    if (!GameUI::bigLayout()) return QRectF(GameUI::safeAreaInsets().left() + 10, 10, side, side).toRect();
    const double right = width() - GameUI::safeAreaInsets().right() - 10;
    const double top = GameUI::constant((elements & element_HelpHigh) ? QStringLiteral("helpTop") : QStringLiteral("helpTopLow"));
    return QRectF(right - side, top, side, side).toRect();
}

QMarginsF GuidanceController::roomBeside(const QWidget* page, const QRectF& area, int elements) const
{
    if (!page || page->window() != window()) return {};
    // The page's area in this view's coordinates; a button lies beside it with a gap for its
    // focus ring.
    constexpr double kGap = 4;
    const QRectF at = area.translated(QPointF(page->mapTo(page->window(), QPoint()) - mapTo(window(), QPoint())));
    const auto level = [&at](const QRectF& button) { return button.top() < at.bottom() && button.bottom() > at.top(); };
    double left = 0;
    double right = 0;
    // Each button takes room from the side of the page it stands on: from where it starts on the
    // left, to where it ends on the right. One wholly beside the page takes none.
    QList<QRectF> buttons;
    if (elements & element_Help) buttons << QRectF(helpButtonHome(elements));
    if (GameUI::smallLayout() && (elements & element_Advice) && !(elements & element_AdviceLayout)) buttons << QRectF(adviceButtonHome());
    if (GameUI::smallLayout() && (elements & element_MenuButton)) buttons << QRectF(m_menuButton->geometry());
    for (const QRectF& button : std::as_const(buttons)) {
        if (!level(button)) continue;
        if (button.center().x() < at.center().x()) left = std::max(left, button.right() + kGap - at.left());
        else right = std::max(right, at.right() - (button.left() - kGap));
    }
    return QMarginsF(left, 0, right, 0);
}

void GuidanceController::placeAdvisors()
{
    const double bottomInset = GameUI::safeAreaBottom();
    const bool onStrip = GameUI::bigLayout() && !(m_elements & element_AdviceLayout);
    // Beside the side menu, which shows the season and the year, the strip gives their place to
    // the council; scenes show them on the strip.
    m_season->setVisible(!onStrip);
    m_year->setVisible(!onStrip);
    if (onStrip) {
        // Management screens and dialogs: the row stands on the strip from the side menu to the
        // counters, its seats as high as that room allows (a little above the strip).
        const int left = int(GameUI::sideMenuWidth()) + 8;
        const int right = m_statistics->geometry().left() - 8;
        const double gap = GameUI::constant(QStringLiteral("adviceGap"));
        const double seatWidth = (right - left - gap) / 7.0;
        const double h = std::min(AdvisorsView::fullSeatSize().height(), std::floor(seatWidth * 154.0 / 99.0));
        const int bottom = int(height() - bottomInset - 2);
        m_advisors->placeInBand(QRect(left, int(bottom - h), std::max(1, right - left), int(h)));
        return;
    }
    m_advisors->placeInBand(sceneBand(guidance::textArea(this, m_baseController)));
}

QRect GuidanceController::sceneBand(const QRect& text) const
{
    // In a scene the row stands between the two scene buttons, on every layout: one hides the
    // advisors, the other opens more information, and a face over either would take its clicks.
    const double above = height() - guidance::stripHeight() - GameUI::safeAreaBottom() - 8;
    const double band = GameUI::constant(QStringLiteral("advisorsHeight"));
    double bandLeft = m_leftSceneButton->geometry().right() + 1;
    double bandRight = std::min(double(width()), double(m_rightSceneButton->geometry().left()));
    // Where the scene's text reaches down into the band, the row keeps a gap beside it, on the
    // side away from it, its seats as large as that room allows: the text and every seat show
    // whole.
    if (!text.isEmpty() && text.top() < above && text.bottom() + 1 > above - band) {
        const double gap = GameUI::constant(QStringLiteral("adviceGap"));
        if (text.center().x() >= (bandLeft + bandRight) / 2) bandRight = std::min(bandRight, text.left() - gap);
        else bandLeft = std::max(bandLeft, text.right() + 1 + gap);
    }
    return QRectF(bandLeft, above - band, std::max(1.0, bandRight - bandLeft), band).toRect();
}

int GuidanceController::sceneCouncilTop(const QWidget* screen, const QRect& text) const
{
    if (!screen || screen->window() != window()) return std::numeric_limits<int>::max();
    const QPoint offset = mapFrom(window(), screen->mapTo(window(), QPoint(0, 0)));
    const QRect band = sceneBand(text.translated(offset));
    if (m_advisors->widthAtHeight(band.height()) <= band.width()) return std::numeric_limits<int>::max();
    return band.top() - offset.y();
}

void GuidanceController::setBaseController(BaseController* controller)
{
    if (m_baseController == controller) return;
    m_baseController = controller;
    placeCornerButtons();
    textAreaChanged();
}

void GuidanceController::textAreaChanged()
{
    if (m_elements & element_AdviceLayout) placeAdvisors();
}

void GuidanceController::observe()
{
    NotificationCenter& center = NotificationCenter::defaultCenter();
    center.addObserver(QString::fromLatin1(kHideDescriptionNotification), [this](const Notification&) { removeExplanation(); }, nullptr, this);
    center.addObserver(QString::fromLatin1(kUpdateUINotification), [this](const Notification& n) { updatedUI(n); }, nullptr, this);
    center.addObserver(QStringLiteral("kDisableProceedNotification"), [this](const Notification&) { m_proceedButton->setEnabled(false); }, nullptr, this);
    center.addObserver(QStringLiteral("kEnableProceedNotification"), [this](const Notification&) { m_proceedButton->setEnabled(true); }, nullptr, this);
    center.addObserver(QStringLiteral("kUpdateMapScaleNotification"), [this](const Notification& n) {
        if (m_scaleInKM) m_scaleInKM->setText(n.userInfo.value(QStringLiteral("km")).toString());
        if (m_scaleInMiles) m_scaleInMiles->setText(n.userInfo.value(QStringLiteral("mi")).toString());
    }, nullptr, this);
}

int GuidanceController::referencePosition() const { return GameUI::smallLayout() ? 1 : 3; }

double GuidanceController::bigAdviceButtonX() const
{
    // A scene whose text stands on the right has its More button at the left: the advice button,
    // which comes in with the more information, stands beside it rather than under it.
    const double home = GameUI::leftMargin() + 10;
    if ((m_elements & element_AdviceLayout) && m_textPosition != 1) return std::max(home, m_leftSceneButton->geometry().right() + 9.0);
    return home;
}

QWidget* GuidanceController::sceneButton(int element, int textPosition) const
{
    const bool aIsRight = textPosition == referencePosition();
    if (element == element_SceneButtonA) return aIsRight ? m_rightSceneButton : m_leftSceneButton;
    return aIsRight ? m_leftSceneButton : m_rightSceneButton;
}

QWidget* GuidanceController::viewForElement(int element) const
{
    switch (element) {
    case element_Strip: return m_strip;
    case element_SeasonButtons: return m_seasonButtons;
    case element_MenuButton: return m_menuButton;
    case element_Help: return m_helpButton;
    case element_Advice: return m_adviceButton;
    case element_Statistics: return m_statistics;
    case element_MapInfo: return m_mapInfo;
    case element_Proceed: return m_proceedButton;
    case element_Close: return m_closeButton;
    case element_Explore: return m_explore;
    case element_SceneButtonA: return sceneButton(element_SceneButtonA, m_textPosition);
    case element_SceneButtonB: return sceneButton(element_SceneButtonB, m_textPosition);
    case element_Advisors: return m_advisors;
    default: return nullptr;
    }
}

void GuidanceController::elementOut(int element, int o, int n, double c, double& leftDelay, double& rightDelay, double& fadeDelay,
                                    int oldPosition)
{
    const bool big = GameUI::bigLayout();
    switch (element) {
    case element_Strip: UIViewCorvel::hideToBottomWithDuration(m_strip, c, 0); break;
    case element_SeasonButtons: UIViewCorvel::hideToLeftWithDuration(m_seasonButtons, c, 0); break;
    case element_Menu:
        if (GameScreenController* shell = GameScreenController::sharedScreenController()) shell->setMenuHidden(true, c > 0);
        break;
    case element_MenuButton:
        UIViewCorvel::hideToRightWithDuration(m_menuButton, c, 0);
        rightDelay = c;
        break;
    case element_Help:
        if (big) UIViewCorvel::hideToRightWithDuration(m_helpButton, c, 0);
        else UIViewCorvel::hideToLeftWithDuration(m_helpButton, c, 0);
        break;
    case element_Advice: UIViewCorvel::hideToBottomWithDuration(m_adviceButton, c, 0); break;
    case element_Statistics:
        UIViewCorvel::setHiddenWithFade(m_statistics, true, c);
        fadeDelay = c / 2;
        break;
    case element_MapInfo:
        if (!m_mapInfo) break;
        if (big || ((o ^ n) & element_SeasonButtons)) {
            UIViewCorvel::setHiddenWithFade(m_mapInfo, true, c);
            fadeDelay = c / 2;
        } else {
            UIViewCorvel::hideToBottomWithDuration(m_mapInfo, c, 0);
        }
        break;
    case element_Proceed:
        UIViewCorvel::hideToRightWithDuration(m_proceedButton, c, 0);
        rightDelay = c;
        break;
    case element_Close:
        UIViewCorvel::hideToRightWithDuration(m_closeButton, c, 0);
        if (!big) rightDelay = c;
        break;
    case element_Explore:
        UIViewCorvel::hideToRightWithDuration(m_explore, c, 0);
        rightDelay = c;
        break;
    case element_SceneButtonA:
    case element_SceneButtonB: {
        QWidget* button = sceneButton(element, oldPosition);
        if (button == m_rightSceneButton) {
            UIViewCorvel::hideToRightWithDuration(button, c, rightDelay);
            rightDelay = c;
        } else {
            UIViewCorvel::hideToLeftWithDuration(button, c, element == element_SceneButtonA ? 0 : leftDelay);
            leftDelay = c;
        }
        break;
    }
    case element_Advisors: {
        QPointer<QWidget> advisors(m_advisors);
        const double drop = GameUI::constant(QStringLiteral("advisorsHeight"));
        UIViewCorvel::animate(m_advisors, QStringLiteral("transform"), c, 0, [advisors, drop](double t) {
            if (advisors) UIViewCorvel::setTransform(advisors, QTransform::fromTranslate(0, drop * t));
        }, [advisors](bool) {
            if (!advisors) return;
            advisors->hide();
            UIViewCorvel::setTransform(advisors, QTransform());
        });
        break;
    }
    default: break;
    }
}

void GuidanceController::elementIn(int element, int o, int n, double c, double& leftDelay, double& rightDelay, double& fadeDelay,
                                   int newPosition)
{
    const bool big = GameUI::bigLayout();
    switch (element) {
    case element_Strip: UIViewCorvel::showFromBottomWithDuration(m_strip, c, 0); break;
    case element_SeasonButtons:
        UIViewCorvel::showFromLeftWithDuration(m_seasonButtons, c, leftDelay);
        if (m_advanceConfirmButton) {
            m_advanceConfirmButton->hide();
            m_advanceConfirmButton->setEnabled(false);
            if (Tutorial* tutorial = Tutorial::sharedTutorial(); tutorial && tutorial->isTrainer())
                m_advanceConfirmButton->setAvailable(false);
        }
        m_seasonGroupActive = false;
        break;
    case element_Menu:
        if (GameScreenController* shell = GameScreenController::sharedScreenController()) shell->setMenuHidden(false, c > 0);
        break;
    case element_MenuButton: UIViewCorvel::showFromRightWithDuration(m_menuButton, c, rightDelay); break;
    case element_Help:
        layoutViews();
        if (big) UIViewCorvel::showFromRightWithDuration(m_helpButton, c, rightDelay);
        else UIViewCorvel::showFromLeftWithDuration(m_helpButton, c, leftDelay);
        break;
    case element_Advice:
        UIViewCorvel::setTransform(m_adviceButton, QTransform());
        UIViewCorvel::showFromBottomWithDuration(m_adviceButton, c, 0);
        m_adviceButton->setAttribute(Qt::WA_TransparentForMouseEvents, false);
        break;
    case element_Statistics:
        if (!m_councilUp) UIViewCorvel::setHiddenWithFade(m_statistics, false, c, fadeDelay);
        break;
    case element_MapInfo:
        if (!m_mapInfo) break;
        if (big || ((o ^ n) & element_SeasonButtons)) UIViewCorvel::setHiddenWithFade(m_mapInfo, false, c, fadeDelay);
        else UIViewCorvel::showFromBottomWithDuration(m_mapInfo, c, fadeDelay);
        break;
    case element_Proceed: UIViewCorvel::showFromRightWithDuration(m_proceedButton, c, rightDelay); break;
    case element_Close: UIViewCorvel::showFromRightWithDuration(m_closeButton, c, rightDelay); break;
    case element_Explore: UIViewCorvel::showFromRightWithDuration(m_explore, c, rightDelay + (big ? c / 2 : 0)); break;
    case element_SceneButtonA:
    case element_SceneButtonB: {
        QWidget* button = sceneButton(element, newPosition);
        if (button == m_rightSceneButton) UIViewCorvel::showFromRightWithDuration(button, c, rightDelay);
        else UIViewCorvel::showFromLeftWithDuration(button, c, leftDelay);
        break;
    }
    case element_Advisors: {
        const double drop = GameUI::constant(QStringLiteral("advisorsHeight"));
        UIViewCorvel::setTransform(m_advisors, QTransform::fromTranslate(0, drop));
        m_advisors->show();
        QPointer<QWidget> advisors(m_advisors);
        UIViewCorvel::animate(m_advisors, QStringLiteral("transform"), c > 0 ? GameUI::standardDuration() : 0, 0, [advisors, drop](double t) {
            if (advisors) UIViewCorvel::setTransform(advisors, QTransform::fromTranslate(0, drop * (1 - t)));
        });
        break;
    }
    default: break;
    }
}

void GuidanceController::adaptToElements(int n, int p, bool animated)
{
    if (p == 0) p = 3;
    const bool trainer = Tutorial::sharedTutorial() && Tutorial::sharedTutorial()->isTrainer();
    if (trainer) {
        n &= ~(element_Help | element_SceneButtonB);
        // Greyed: no touches, and no stop of Tab either.
        m_closeButton->setAvailable(false);
    }
    const double c = animated ? GameUI::standardDuration() : 0;
    double leftDelay = 0, rightDelay = 0, fadeDelay = 0;
    const int o = m_elements;
    const int oldPosition = m_textPosition;
    if (GameUI::smallLayout()) {
        m_hideAdviceButton->hide();
        if (m_seasonGroupActive) toggleSeasonButton();
    }
    for (int element : guidance::kElementOrder)
        if ((o & element) && !(n & element)) elementOut(element, o, n, c, leftDelay, rightDelay, fadeDelay, oldPosition);
    // In a scene, scene button A hides the advisors and B opens more information, on whichever
    // side the text puts them (on the big layout too: B, the one away from a text on the right,
    // is the left button).
    if (n & element_AdviceLayout) {
        convertToHideAdvice(static_cast<ControlButton*>(sceneButton(element_SceneButtonA, p)));
        convertToMoreInfo(static_cast<ControlButton*>(sceneButton(element_SceneButtonB, p)));
    }
    if (GameUI::smallLayout()) {
        // The advice button goes to the side away from the scene's text.
        const double safeLeft = GameUI::safeAreaInsets().left();
        const double safeRight = GameUI::safeAreaInsets().right();
        const int y = m_adviceButton->y();
        if (n & element_AdviceLayout) {
            const bool textLeft = p == 1;
            const double x = textLeft ? width() - std::max(safeRight, 8.0) - m_adviceButton->width() : std::max(safeLeft, 8.0);
            m_adviceButton->move(int(x), y);
        } else {
            m_adviceButton->move(adviceButtonHome().topLeft());
        }
    }
    // Scene buttons whose side changed with the text position leave too.
    m_textPosition = p;
    if (m_advisors->textPosition() != p) m_advisors->setTextPosition(p);
    for (int element : guidance::kElementOrder) {
        if (element == element_Help && (o & element_Help) && ((o ^ n) & element_HelpHigh)) layoutViews();
        if (element == element_Statistics && (n & element_Statistics)) {
            const bool hideCounters = (n & element_CountersHidden) != 0;
            for (int i = 0; i < 8; ++i) {
                m_counters[i]->setVisible(!hideCounters);
                m_captions[i]->setVisible(!hideCounters);
            }
        }
        if (!(o & element) && (n & element)) elementIn(element, o, n, c, leftDelay, rightDelay, fadeDelay, p);
    }
    m_elements = n;
    // The season's words take the room the season buttons leave them; laying the views out
    // places the corner buttons too.
    if ((o ^ n) & element_SeasonButtons) layoutViews();
    else placeCornerButtons();
    // The map's page keeps beside the buttons that come and go: Explore and the scale with it.
    if ((o ^ n) & (element_Help | element_MenuButton)) placeMapParts();
    if (GameUI::bigLayout()) m_adviceButton->move(int(bigAdviceButtonX()), m_adviceButton->y());
    // Scenes and management screens give the row different places on the big layout.
    if ((o ^ n) & element_AdviceLayout) placeAdvisors();
}

// --- Scenes ------------------------------------------------------------------------------------------

void GuidanceController::showSceneAdvice(bool show, bool animated, bool info)
{
    int set = m_elements;
    if (show) {
        m_adviceButton->setAttribute(Qt::WA_TransparentForMouseEvents, true);
        set = info ? 0x7801 : 0x3801;
    } else if (m_elements & element_Advisors) {
        set = m_sceneElements;
    }
    adaptToElements(set, m_textPosition, animated);
}

void GuidanceController::showSceneText(bool show, bool hideAll)
{
    int set;
    if (show) set = m_sceneElements;
    else if (hideAll || GameUI::smallLayout()) set = element_AdviceLayout;
    else if (m_elements & element_Statistics) set = (m_elements & element_CountersHidden) ? 0x10841 : 0x841;
    else set = 0x801;
    adaptToElements(set, m_textPosition, true);
}

void GuidanceController::tappedMoreInfo(QObject* sender)
{
    if (m_baseController && !m_baseController->takesMoreInfoTap()) return;
    GameUI::hideAllDescriptions();
    int set;
    if (m_showingMoreInfo) {
        m_showingMoreInfo = false;
        set = GameUI::smallLayout() ? 0x7801 : m_sceneElements;
    } else {
        m_showingMoreInfo = true;
        set = GameUI::smallLayout() ? 0x4841 : 0x4861;
    }
    adaptToElements(set, m_textPosition, true);
    if (m_baseController) m_baseController->toggleMoreInfo(sender);
}

void GuidanceController::setShowingMoreInfo(bool showing)
{
    if (showing == m_showingMoreInfo) return;
    m_showingMoreInfo = showing;
    const int set = showing ? (GameUI::smallLayout() ? 0x4841 : 0x4861) : (GameUI::smallLayout() ? 0x7801 : m_sceneElements);
    adaptToElements(set, m_textPosition, true);
}

void GuidanceController::convertToHideAdvice(ControlButton* button)
{
    const QImage image = BundleImages::imageNamed(QStringLiteral("IconHide_"));
    if (!image.isNull()) button->setImage(image, ControlButton::Normal);
    button->setTitle(QStringLiteral("Hide"), ControlButton::Normal);
    button->disconnect(this);
    connect(button, &QAbstractButton::clicked, this, [this] { tappedHideAdvice(); });
    button->setAccessibleName(QStringLiteral("Hide Advisors"));
}

void GuidanceController::convertToMoreInfo(ControlButton* button)
{
    const QImage image = BundleImages::imageNamed(QStringLiteral("IconMoreInfo"));
    if (!image.isNull()) button->setImage(image, ControlButton::Normal);
    button->setTitle(QStringLiteral("More"), ControlButton::Normal);
    button->disconnect(this);
    connect(button, &QAbstractButton::clicked, this, [this, button] { tappedMoreInfo(button); });
    button->setAccessibleName(QStringLiteral("More Info"));
}

void GuidanceController::hideStripForRaid()
{
    UIViewCorvel::hideToBottomWithDuration(m_strip, GameUI::standardDuration(), 0);
    QPointer<GuidanceController> weak(this);
    UIClock::current().runAfter(GameUI::standardDuration(), [weak] {
        if (!weak) return;
        weak->m_leftSceneButton->hide();
        weak->m_rightSceneButton->hide();
    });
    m_elements &= ~(element_Strip | element_SceneButtonA | element_SceneButtonB);
}

void GuidanceController::showManagementAdviceButton()
{
    UIViewCorvel::showFromBottomWithDuration(m_adviceButton, 0.8 * GameUI::standardDuration(), 0);
    QPointer<ControlButton> hide(m_hideAdviceButton);
    UIClock::current().runAfter(GameUI::standardDuration(), [hide] {
        if (hide) hide->hide();
    });
}

void GuidanceController::showManagementHideAdviceButton()
{
    m_hideAdviceButton->show();
    m_hideAdviceButton->raise();
    UIViewCorvel::hideToBottomWithDuration(m_adviceButton, 0.8 * GameUI::standardDuration(), 0);
}

void GuidanceController::setCouncilUp(bool up, bool animated)
{
    if (!GameUI::smallLayout() || up == m_councilUp) return;
    m_councilUp = up;
    m_season->setVisible(!up);
    m_year->setVisible(!up);
    const bool counters = !up && (m_elements & element_Statistics);
    if (animated && counters) UIViewCorvel::setHiddenWithFade(m_statistics, false, 0.5 * GameUI::standardDuration(), 0);
    else m_statistics->setVisible(counters);
}

// --- Counters and season -------------------------------------------------------------------------------

void GuidanceController::fitSeasonWords()
{
    // The season's name in the strip's bold type, a little smaller where its room is short
    // (the phone's strip beside the season buttons): never cut.
    QFont font = GameUI::boldTextFont();
    const double full = font.pointSizeF();
    const double room = m_season->contentsRect().width();
    for (double size = full; size > full * 0.7; size -= 0.5) {
        font.setPointSizeF(size);
        if (QFontMetricsF(font).horizontalAdvance(m_season->text()) <= room) break;
    }
    if (m_season->font() != font) m_season->setFont(font);
}

void GuidanceController::updateUIAnimated(bool animated)
{
    if (!Game::sharedGameExists()) return;
    Game& game = Game::sharedGame();
    if (game.season() != m_lastSeason) {
        m_lastSeason = game.season();
        m_season->setText(game.seasonName());
        m_season->setAccessibleName(game.seasonNameDetailed());
        fitSeasonWords();
        m_year->setText(game.yearName());
        const int s = std::clamp(m_lastSeason, 1, 6);
        const QString hint = QStringLiteral("Advance to %1").arg(game.nextSeasonName());
        if (m_advanceSeasonButton) {
            const QImage image = SeasonPictures::seasonButton(s);
            if (!image.isNull()) m_advanceSeasonButton->setImage(image, ControlButton::Normal);
            m_advanceSeasonButton->setAccessibleDescription(hint);
        }
        if (m_advanceConfirmButton) {
            const QImage image = SeasonPictures::confirmButton(s % 6 + 1);
            if (!image.isNull()) m_advanceConfirmButton->setImage(image, ControlButton::Normal);
            m_advanceConfirmButton->setAccessibleDescription(hint);
        }
    }
    m_adviceButton->updateButtonFace();
    m_advisors->updateFaces();
    const PlayerClan* clan = PlayerClan::playerClan();
    if (!clan) return;
    const int values[8] = {clan->goods(),     clan->herds(),     clan->magic(),     clan->warriors(),
                           clan->likeCount(), clan->hateCount(), clan->fearCount(), clan->mockCount()};
    for (int i = 0; i < 8; ++i) m_counters[i]->setToInt32(values[i], animated);
}

void GuidanceController::updatedUI(const Notification& note)
{
    if (m_ignoreUpdates) return;
    const QVariant position = note.userInfo.value(QStringLiteral("textPosition"));
    if (position.isValid() && position.toInt() != m_textPosition) {
        const int p = position.toInt();
        int set = m_elements;
        if (set & element_SceneButtonB) {
            set &= ~element_SceneButtonB;
            adaptToElements(set, m_textPosition, true);
        }
        if (GameUI::bigLayout()) set |= element_SceneButtonB;
        adaptToElements(set, p, true);
    }
    updateUIAnimated(true);
}

// --- Buttons --------------------------------------------------------------------------------------------

void GuidanceController::tappedAdvice()
{
    PlayClickSound();
    if (m_baseController) m_baseController->tappedAdvice(m_adviceButton);
    m_showingMoreInfo = false;
}

void GuidanceController::tappedHideAdvice()
{
    PlayClickSound();
    if (m_baseController) m_baseController->hideAdviceAnimated(true);
    m_showingMoreInfo = false;
}

void GuidanceController::tappedProceed()
{
    if (!m_baseController) return;
    m_baseController->hideAdviceAnimated(true);
    m_baseController->proceed(m_proceedButton);
}

void GuidanceController::tappedExplore()
{
    // Only the Map screen offers the foray.
    if (!m_baseController || m_baseController->metaObject()->indexOfMethod("showForayDialog()") < 0) return;
    QMetaObject::invokeMethod(m_baseController, "showForayDialog");
}

QWidget* GuidanceController::advisors() const { return m_advisors; }

void GuidanceController::switchAdvisor(qint64 seat)
{
    if (m_baseController) m_baseController->switchAdvisor(seat);
}

void GuidanceController::toggleSeasonButton()
{
    ControlButton* advance = m_advanceSeasonButton;
    ControlButton* confirm = m_advanceConfirmButton;
    if (!advance || !confirm || !Game::sharedGameExists()) return;
    const bool trainer = Tutorial::sharedTutorial() && Tutorial::sharedTutorial()->isTrainer();
    if (trainer) {
        if (m_explanation) removeExplanation();
        else showSeasonBalloon(advance, QPointF(advance->width() / 2 + 22, advance->height() / 2 - 12), 0);
        return;
    }
    PlaySoundEffect(QStringLiteral("SeasonSlide"));
    if (m_seasonGroupActive) {
        removeExplanation();
        confirm->setEnabled(false);
        UIViewCorvel::setHiddenWithFade(confirm, true, GameUI::standardDuration());
        advance->setAccessibleDescription(QStringLiteral("Advance to %1").arg(Game::sharedGame().nextSeasonName()));
        m_seasonGroupActive = false;
    } else {
        layoutViews();
        // Every open description closes (the side menu's, as the menu's own group would).
        GameScreenController* shell = GameScreenController::sharedScreenController();
        QObject* sender = shell && shell->sideMenu() ? static_cast<QObject*>(shell->sideMenu()) : this;
        NotificationCenter::defaultCenter().post(QString::fromLatin1(kAdviceCancelNotification), sender);
        GameUI::hideAllDescriptions();
        if (Tutorial* tutorial = Tutorial::sharedTutorial()) tutorial->showNote(QStringLiteral("AdvanceSeason"), 0);
        confirm->setEnabled(true);
        UIViewCorvel::setHiddenWithFade(confirm, false, GameUI::standardDuration());
        advance->setAccessibleDescription(QStringLiteral("Don\u2019t advance"));
        m_seasonGroupActive = true;
        confirm->setFocus();
        // Once the confirmation is out, the season's balloon by it, never over it: beside the
        // side menu the confirmation stands right of the advance button and the balloon right of
        // it; on the strip the balloon stands above the confirmation.
        QPointer<GuidanceController> self(this);
        const bool besideMenu = confirm->parentWidget() == this && GameUI::bigLayout();
        QPointer<ControlButton> button(confirm);
        UIClock::current().runAfter(GameUI::standardDuration(), [self, button, besideMenu] {
            if (!self || !button || !self->m_seasonGroupActive || self->m_explanation) return;
            const QPointF centre(button->width() / 2.0, button->height() / 2.0);
            if (besideMenu) self->showSeasonBalloon(button, QPointF(button->width() + 4, centre.y()), 0);
            else self->showSeasonBalloon(button, QPointF(centre.x(), 0), DescriptionBox::AbovePoint);
        });
    }
}

void GuidanceController::showSeasonBalloon(QWidget* from, QPointF point, qint64 side)
{
    GameScreenController* shell = GameScreenController::sharedScreenController();
    if (!shell || QAccessible::isActive()) return;
    // Placed clear of the page's words and controls, and of an open tip card where the card has
    // no clear place to go.
    m_explanation = shell->showSeasonInfoFrom(point, from, side);
}

void GuidanceController::tappedSeason()
{
    if (m_explanation) {
        removeExplanation();
        return;
    }
    GameUI::hideAllDescriptions();
    showSeasonBalloon(m_season, QPointF(m_season->width() / 2.0, m_season->height() / 2.0 - 12), DescriptionBox::AbovePoint);
}

void GuidanceController::removeExplanation()
{
    if (m_explanation) DescriptionBox::removeFromSuperview(m_explanation);
    m_explanation = nullptr;
}

bool GuidanceController::eventFilter(QObject* watched, QEvent* event)
{
    // The labels take the press, so that the release of the same click comes back to them
    // (a label leaves a press to its parents, and the release then goes where the press went).
    if ((watched == m_season || watched == m_year) && event->type() == QEvent::MouseButtonPress) return true;
    if ((watched == m_season || watched == m_year) && event->type() == QEvent::MouseButtonRelease) {
        tappedSeason();
        return true;
    }
    return HitTransparentView::eventFilter(watched, event);
}

QRectF GuidanceController::rectForElement(const QString& name) const
{
    const QWidget* view = nullptr;
    if (name == QLatin1String("HideAdvice")) view = m_hideAdviceButton;
    else if (name == QLatin1String("Magic")) view = m_counters[2];
    else if (name == QLatin1String("Season")) view = m_advanceSeasonButton;
    else if (name == QLatin1String("Council")) view = m_advisors;
    // The season where its button is not shown (the phone's strip away from the menu screen):
    // the words of its name and year.
    if (name == QLatin1String("Season") && (!view || !view->isVisible())) {
        QRectF words;
        for (const QLabel* label : {m_season, m_year}) {
            if (!label || !label->isVisible() || label->text().isEmpty()) continue;
            const QRect box = label->contentsRect();
            const QRect text = QFontMetrics(label->font()).boundingRect(box, int(label->alignment()), label->text()) & box;
            words |= QRectF(QRect(label->mapTo(label->window(), text.topLeft()), text.size()));
        }
        return words;
    }
    // Only what shows can be pointed at.
    if (!view || !view->isVisible()) return QRectF();
    return QRectF(view->mapTo(view->window(), QPoint(0, 0)), view->size());
}
