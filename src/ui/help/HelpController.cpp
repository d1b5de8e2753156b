// The help overlay.
#include "ui/help/HelpController.h"

#include "game/Game.h"
#include "platform/Assert.h"
#include "script/Chapter.h"
#include "ui/toolkit/BalloonPlacement.h"
#include "ui/toolkit/BaseController.h"
#include "ui/toolkit/BundleImages.h"
#include "ui/toolkit/CalloutProvider.h"
#include "ui/toolkit/FocusRing.h"
#include "ui/toolkit/GameUI.h"
#include "ui/toolkit/SeasonPictures.h"
#include "ui/toolkit/StandardButton.h"
#include "ui/toolkit/StandardLabel.h"
#include "utilities/CVLua.h"
#include "utilities/Log.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineF>
#include <QPainter>
#include <QPolygonF>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>
#include <optional>

namespace helpcontroller {

// The thin red line from a screen element to the callout that explains it, along its way (kept as
// the property "path", its ends as "from" and "to", in the help's coordinates): straight at any
// slant, or bent at right angles round what lies between.
class CalloutLine : public QWidget {
public:
    explicit CalloutLine(QWidget* parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("calloutLine"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    void setPath(const QPolygonF& path)
    {
        setProperty("from", path.first());
        setProperty("to", path.last());
        setProperty("path", QVariant::fromValue(path));
        setGeometry(path.boundingRect().toAlignedRect().adjusted(-1, -1, 1, 1));
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(Qt::red), 1.5));
        p.drawPolyline(property("path").value<QPolygonF>().translated(-QPointF(pos())));
    }
};

// The ground under the help's name, texts and buttons. It paints its ground itself rather than
// being filled as an opaque widget: the area of an opaque widget is left out of what its parent
// paints, and in the scaling view the edge of that left-out area and the edge of the fill fall on
// different pixels, so that a row of what lies beneath shows between them. Painted over the
// help's dimmed ground, the panel covers it to its edge at any scale; what stands on it (the
// texts' scroller and their column) leaves the panel's ground showing instead of filling its own.
class HelpPanel : public QWidget {
public:
    explicit HelpPanel(QWidget* parent) : QWidget(parent) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), palette().color(QPalette::Window));
    }
};

// Whether the straight leg meets the rectangle (Liang and Barsky's clipping of a segment).
bool legMeets(const QLineF& leg, const QRectF& r)
{
    double enter = 0;
    double leave = 1;
    const double towards[4] = {-leg.dx(), leg.dx(), -leg.dy(), leg.dy()};
    const double room[4] = {leg.x1() - r.left(), r.right() - leg.x1(), leg.y1() - r.top(), r.bottom() - leg.y1()};
    for (int i = 0; i < 4; ++i) {
        if (towards[i] == 0) {
            if (room[i] < 0) return false;
            continue;
        }
        const double t = room[i] / towards[i];
        if (towards[i] < 0) enter = std::max(enter, t);
        else leave = std::min(leave, t);
        if (enter > leave) return false;
    }
    return true;
}

bool wayMeets(const QPolygonF& way, const QList<QRectF>& rects)
{
    for (qsizetype i = 1; i < way.size(); ++i)
        for (const QRectF& r : rects)
            if (legMeets(QLineF(way[i - 1], way[i]), r)) return true;
    return false;
}

double wayLength(const QPolygonF& way)
{
    double length = 0;
    for (qsizetype i = 1; i < way.size(); ++i) length += QLineF(way[i - 1], way[i]).length();
    return length;
}

// The way of a line from `element` to `callout` that meets none of `keepOff`: straight from the
// element's nearest point to the callout's edge nearest the element's middle where that is clear;
// else the shortest clear way bent once at a right angle, leaving the element from its side that
// faces the callout and entering the callout by its edge that faces the element; straight where
// no way is clear.
QPolygonF calloutWay(const QRectF& element, const QRectF& callout, const QList<QRectF>& keepOff)
{
    const QPointF onCallout(std::clamp(element.center().x(), callout.left(), callout.right()),
                            std::clamp(element.center().y(), callout.top(), callout.bottom()));
    const QPointF onElement(std::clamp(onCallout.x(), element.left(), element.right()),
                            std::clamp(onCallout.y(), element.top(), element.bottom()));
    const QPolygonF straight{onElement, onCallout};
    if (!wayMeets(straight, keepOff)) return straight;
    // The bend keeps this far inside the callout's edge, and is sought in steps of this much.
    constexpr double kInset = 8;
    constexpr double kStep = 4;
    std::optional<QPolygonF> best;
    const auto consider = [&](const QPolygonF& way) {
        if (wayMeets(way, keepOff)) return;
        if (!best || wayLength(way) < wayLength(*best)) best = way;
    };
    // Across first (out of the element's left or right side), then up or down into the callout.
    const bool calloutRight = callout.left() >= element.right();
    const bool calloutLeft = callout.right() <= element.left();
    const bool calloutBelow = callout.top() >= element.bottom();
    const bool calloutAbove = callout.bottom() <= element.top();
    if ((calloutRight || calloutLeft) && (calloutAbove || calloutBelow)) {
        const double fromX = calloutRight ? element.right() : element.left();
        const double y = element.center().y();
        const double intoY = calloutAbove ? callout.bottom() : callout.top();
        for (double x = callout.left() + kInset; x <= callout.right() - kInset; x += kStep)
            consider(QPolygonF{QPointF(fromX, y), QPointF(x, y), QPointF(x, intoY)});
        // Up or down first (out of the element's top or bottom), then across into the callout.
        const double fromY = calloutAbove ? element.top() : element.bottom();
        const double intoX = calloutRight ? callout.left() : callout.right();
        for (double yAt = callout.top() + kInset; yAt <= callout.bottom() - kInset; yAt += kStep)
            consider(QPolygonF{QPointF(element.center().x(), fromY), QPointF(element.center().x(), yAt), QPointF(intoX, yAt)});
    }
    return best ? *best : straight;
}

QLabel* helpLabel(QWidget* parent, const QString& text)
{
    auto* label = new QLabel(parent);
    label->setWordWrap(true);
    label->setFont(GameUI::descriptionFont());
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, GameUI::helpTextColor());
    label->setPalette(palette);
    const QString styled = HelpController::boldedTextFrom(text);
    if (styled.isNull()) {
        label->setTextFormat(Qt::PlainText);
        label->setText(text);
    } else {
        label->setTextFormat(Qt::RichText);
        label->setText(styled);
    }
    return label;
}

// A symbol's picture: the bundle's picture of that name; the season button's name stands for the
// button itself, pictured as the HUD shows it in the game's season now.
QImage symbolPicture(const QString& name)
{
    if (name == QLatin1String(SeasonPictures::kSeasonButtonSymbol))
        return SeasonPictures::seasonButton(Game::sharedGameExists() ? Game::sharedGame().season() : 1);
    return BundleImages::imageNamed(name);
}

// A row of the key: the symbol and its meaning beside it, centred on the symbol.
QWidget* keyRow(QWidget* parent, const QString& image, const QString& meaning)
{
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* symbol = new QLabel(row);
    symbol->setObjectName(QStringLiteral("symbol"));
    symbol->setProperty("imageName", image);
    const QImage picture = symbolPicture(image);
    // At most 40 points high (a sharp picture keeps its pixels per point).
    const double high = picture.height() / picture.devicePixelRatio();
    symbol->setPixmap(QPixmap::fromImage(high > 40 ? picture.scaledToHeight(40, Qt::SmoothTransformation) : picture));
    layout->addWidget(symbol, 0, Qt::AlignVCenter);
    QLabel* explanation = helpLabel(row, meaning);
    explanation->setObjectName(QStringLiteral("explanation"));
    layout->addWidget(explanation, 1, Qt::AlignVCenter);
    return row;
}

}  // namespace helpcontroller

HelpController::HelpController(BaseController* screen, const QImage& screenShot, QWidget* parent, const QRect& pictured)
    : QWidget(parent), m_screen(screen), m_hasScreenShot(!screenShot.isNull()), m_pictured(pictured)
{
    setObjectName(m_hasScreenShot ? QStringLiteral("ManagementHelp") : QStringLiteral("ManagementHelpShort"));
    setAccessibleName(QStringLiteral("Help"));
    // The name, the texts and the buttons stand on a dark ground of their own, as tall as they
    // need: the screen beneath shows through the help's dimmed ground around it, never under
    // its words.
    m_panel = new helpcontroller::HelpPanel(this);
    QPalette ground = m_panel->palette();
    ground.setColor(QPalette::Window, QColor(0x1C, 0x17, 0x12));
    m_panel->setPalette(ground);
    auto* column = new QVBoxLayout(m_panel);
    column->setContentsMargins(12, 8, 12, 8);
    m_screenName = new SmallCapsHelpLabel(m_panel);
    m_screenName->setObjectName(QStringLiteral("screenName"));
    m_screenName->setTextFormat(Qt::PlainText);
    column->addWidget(m_screenName);
    m_scroller = new QScrollArea(m_panel);
    m_scroller->setFrameShape(QFrame::NoFrame);
    m_scroller->setWidgetResizable(true);
    // The words are read, not a stop of Tab (Manual and Close are).
    m_scroller->setFocusPolicy(Qt::NoFocus);
    // The texts scroll on the panel's ground: the scroll area, which fills its view with its own
    // ground, fills nothing here.
    QPalette dark = m_scroller->palette();
    dark.setColor(QPalette::Window, QColor(0x1C, 0x17, 0x12));
    dark.setColor(QPalette::Base, QColor(0x1C, 0x17, 0x12));
    m_scroller->setPalette(dark);
    m_scroller->viewport()->setPalette(dark);
    m_scroller->viewport()->setAutoFillBackground(false);
    m_keyContainer = new QWidget(m_scroller);
    m_keyContainer->setPalette(dark);
    auto* keyColumn = new QVBoxLayout(m_keyContainer);
    keyColumn->setContentsMargins(0, 0, 8, 0);
    m_screenOverall = new QLabel(m_keyContainer);
    m_screenOverall->setObjectName(QStringLiteral("screenOverall"));
    keyColumn->addWidget(m_screenOverall);
    m_scroller->setWidget(m_keyContainer);
    // (Set after: a scroll area has the widget it takes fill its ground.)
    m_keyContainer->setAutoFillBackground(false);
    column->addWidget(m_scroller, 1);
    auto* buttons = new QHBoxLayout();
    m_manualButton = new StandardButton(QStringLiteral("Manual"), m_panel);
    m_manualButton->setObjectName(QStringLiteral("manualButton"));
    m_closeButton = new StandardButton(QStringLiteral("Close"), m_panel);
    m_closeButton->setObjectName(QStringLiteral("closeButton"));
    // Room round each title for the ring its button draws while it holds the keys.
    const double ringRoom = FocusRing::kWidth + 3;
    for (StandardButton* button : {m_manualButton, m_closeButton})
        button->setContentEdgeInsets(QMarginsF(2 * ringRoom, ringRoom, 2 * ringRoom, ringRoom));
    buttons->addStretch(1);
    buttons->addWidget(m_manualButton);
    buttons->addWidget(m_closeButton);
    column->addLayout(buttons);
    connect(m_manualButton, &QAbstractButton::clicked, this, [this] { Q_EMIT manualRequested(m_anchor); });
    connect(m_closeButton, &QAbstractButton::clicked, this, [this] { Q_EMIT closeRequested(); });
    m_smallScreen = new QLabel(this);
    m_smallScreen->setObjectName(QStringLiteral("smallScreen"));
    m_smallScreen->setScaledContents(true);
    m_smallScreen->setPixmap(QPixmap::fromImage(screenShot));
    m_smallScreen->setVisible(m_hasScreenShot);
    m_leftGroup = new QWidget(this);
    m_leftGroup->setObjectName(QStringLiteral("leftCalloutGroup"));
    new QVBoxLayout(m_leftGroup);
    m_rightGroup = new QWidget(this);
    m_rightGroup->setObjectName(QStringLiteral("rightCalloutGroup"));
    new QVBoxLayout(m_rightGroup);
    updateForManagementScreen();
}

QVariantList HelpController::helpEntries()
{
    const QString path = Game::sharedGamePointer() ? Game::sharedGame().chapter().urlForInfo(QStringLiteral("Help")) : QString();
    QVariant loaded;
    try {
        if (!path.isEmpty()) loaded = CVLua::loadFromURL(path);
    } catch (const VhException& e) {
        Log::message(QStringLiteral("%1: %2").arg(path, QString::fromUtf8(e.what())));
    }
    if (loaded.toList().isEmpty()) {
        const QString name = path.isEmpty() ? QStringLiteral("Help") : QFileInfo(path).fileName();
        Log::message(QStringLiteral("Error loading %1").arg(name));
        return {};
    }
    return loaded.toList();
}

QString HelpController::boldedTextFrom(const QString& text)
{
    if (!text.contains(QLatin1Char('*'))) return QString();
    QString out;
    QString rest = text;
    while (true) {
        const qsizetype open = rest.indexOf(QLatin1Char('*'));
        if (open < 0) {
            out += rest.toHtmlEscaped();
            break;
        }
        const qsizetype close = rest.indexOf(QLatin1Char('*'), open + 1);
        out += rest.left(open).toHtmlEscaped();
        if (close < 0) {
            out += rest.mid(open + 1).toHtmlEscaped();
            break;
        }
        out += QStringLiteral("<b>%1</b>").arg(rest.mid(open + 1, close - open - 1).toHtmlEscaped());
        rest = rest.mid(close + 1);
    }
    return out.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
}

QVariantMap HelpController::entryForScreen(int number)
{
    for (const QVariant& e : helpEntries()) {
        const QVariantMap entry = e.toMap();
        if (entry.value(QStringLiteral("screen")).toInt() != number) continue;
        const bool hasWords = !entry.value(QStringLiteral("name")).toString().trimmed().isEmpty() ||
                              !entry.value(QStringLiteral("overall")).toString().trimmed().isEmpty();
        return hasWords ? entry : QVariantMap();
    }
    return {};
}

void HelpController::updateForManagementScreen()
{
    const QVariantMap entry = entryForScreen(m_screen ? m_screen->screenIndex() : 0);
    if (entry.isEmpty()) return;
    m_screenName->setText(entry.value(QStringLiteral("name")).toString());
    m_anchor = entry.value(QStringLiteral("anchor")).toString();
    const QString overall = entry.value(QStringLiteral("overall")).toString();
    QLabel* styled = helpcontroller::helpLabel(m_keyContainer, overall);
    m_screenOverall->setTextFormat(styled->textFormat());
    m_screenOverall->setText(styled->text());
    m_screenOverall->setFont(styled->font());
    m_screenOverall->setPalette(styled->palette());
    m_screenOverall->setWordWrap(true);
    delete styled;
    addKey(entry.value(QStringLiteral("key")).toList(), static_cast<QVBoxLayout*>(m_keyContainer->layout()));
    static_cast<QVBoxLayout*>(m_keyContainer->layout())->addStretch(1);
    m_leftCallout = addCallout(entry.value(QStringLiteral("left")).toList(), m_leftGroup);
    m_rightCallout = addCallout(entry.value(QStringLiteral("right")).toList(), m_rightGroup);
}

void HelpController::addKey(const QVariantList& pairs, QVBoxLayout* into)
{
    for (qsizetype i = 0; i + 1 < pairs.size(); i += 2)
        into->addWidget(helpcontroller::keyRow(into->parentWidget(), pairs.at(i).toString(), pairs.at(i + 1).toString()));
}

QWidget* HelpController::addCallout(const QVariantList& callout, QWidget* group)
{
    if (callout.size() < 2) return nullptr;
    auto* layout = static_cast<QVBoxLayout*>(group->layout());
    layout->setContentsMargins(0, 0, 0, 0);
    QLabel* text = helpcontroller::helpLabel(group, callout.at(1).toString());
    text->setObjectName(QStringLiteral("callOut"));
    layout->addWidget(text);
    for (qsizetype i = 2; i + 1 < callout.size(); i += 2)
        layout->addWidget(helpcontroller::keyRow(group, callout.at(i).toString(), callout.at(i + 1).toString()));
    layout->addStretch(1);
    // The element, asked of the screen and then of what holds it (the side menu, the HUD).
    QRectF element;
    for (const QWidget* holder = m_screen; holder && element.isEmpty(); holder = holder->parentWidget())
        if (const auto* provider = dynamic_cast<const CalloutProvider*>(holder)) element = provider->rectForElement(callout.at(0).toString());
    if (element.width() <= 0) return nullptr;
    auto* line = new helpcontroller::CalloutLine(this);
    line->setProperty("element", element);
    return line;
}

QRectF HelpController::elementShown(const QWidget* line) const
{
    // The element, on the screen's picture when it stands beside the texts.
    QRectF element = line ? line->property("element").toRectF() : QRectF();
    const QRect pictured = m_pictured.isEmpty() ? rect() : m_pictured;
    if (line && m_hasScreenShot && pictured.width() > 0) {
        const double k = double(m_smallScreen->width()) / pictured.width();
        element = QRectF(m_smallScreen->x() + (element.x() - pictured.x()) * k, m_smallScreen->y() + (element.y() - pictured.y()) * k,
                         element.width() * k, element.height() * k);
    }
    return element;
}

void HelpController::layoutCallout(QWidget* line, QWidget* group, const QList<QRect>& taken)
{
    auto* callout = static_cast<helpcontroller::CalloutLine*>(line);
    if (!callout) return;
    const QRectF element = elementShown(line);
    // The line keeps off the words and controls of the screen showing through (the side menu's
    // entries) and off the help's own words and picture, but for the element it starts at and
    // what lies in it: a line across a word strikes it through. (On the screen's picture, the
    // screen does not show through.)
    QList<QRectF> keepOff;
    constexpr double kApart = 3;
    const auto keep = [&](const QRect& r) {
        const QRectF apart = QRectF(r).adjusted(-kApart, -kApart, kApart, kApart);
        if (!apart.intersects(element)) keepOff.append(apart);
    };
    for (const QRect& r : taken)
        if (r != group->geometry()) keep(r);
    if (QWidget* page = parentWidget(); page && !m_hasScreenShot) {
        const BalloonPlacement::Obstacles beneath = BalloonPlacement::obstaclesIn(page, this);
        const QPoint toHere = -pos();
        for (const QList<QRect>* rects : {&beneath.controls, &beneath.figures, &beneath.words})
            for (const QRect& r : *rects) keep(r.translated(toHere));
    }
    callout->setPath(helpcontroller::calloutWay(element, QRectF(group->geometry()), keepOff));
    callout->raise();
}

void HelpController::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    QColor back = GameUI::blackdropColor();
    // With the screen's picture beside the texts, the screen itself need not show through.
    back.setAlphaF(std::max(m_hasScreenShot ? 0.97f : 0.8f, back.alphaF()));
    p.fillRect(rect(), back);
}

int HelpController::panelHeightFor(int width) const
{
    const auto* column = static_cast<QVBoxLayout*>(m_panel->layout());
    const QMargins edge = column->contentsMargins();
    const int inside = width - edge.left() - edge.right() - 2 * m_scroller->frameWidth();
    const int words = m_keyContainer->layout()->heightForWidth(inside);
    const int buttons = std::max(m_manualButton->sizeHint().height(), m_closeButton->sizeHint().height());
    return edge.top() + m_screenName->sizeHint().height() + column->spacing() + words + 2 * m_scroller->frameWidth() +
           column->spacing() + buttons + edge.bottom();
}

QRect HelpController::clearPlaceFor(const QRect& wanted, const QRect& bounds, const QList<QRect>& taken) const
{
    // A callout keeps a little apart from what it stands clear of: flush against a word, its
    // text reads on into it.
    constexpr int kApart = 6;
    const auto apart = [](const QList<QRect>& rects) {
        QList<QRect> out;
        for (const QRect& r : rects) out.append(r.adjusted(-kApart, -kApart, kApart, kApart));
        return out;
    };
    QList<QRect> controls = apart(taken);
    QList<QRect> figures;
    if (QWidget* page = parentWidget()) {
        const BalloonPlacement::Obstacles beneath = BalloonPlacement::obstaclesIn(page, this);
        const QPoint toHere = -pos();
        for (const QRect& r : apart(beneath.controls)) controls.append(r.translated(toHere));
        for (const QRect& r : apart(beneath.figures + beneath.words)) figures.append(r.translated(toHere));
    }
    const QList<QRect> places = BalloonPlacement::clearPlacesNearestFirst(wanted, controls, figures, bounds);
    if (!places.isEmpty()) return places.first();
    // No place is clear (the phone, its screen's picture and the texts' panel leaving a narrow
    // room over the page's words): the one that covers the least, off the help's own panel, its
    // picture and the other callout first.
    return BalloonPlacement::placeClearOf(wanted, controls, figures, bounds, BalloonPlacement::Cover::ControlsFirst);
}

void HelpController::resizeEvent(QResizeEvent*)
{
    const int margin = GameUI::bigLayout() ? 60 : 24;
    const int bottomGroups = 150;
    // The texts' panel is as tall as its words: where the room below it is less than the callouts'
    // band (the phone), the callouts take what room is left, or stand elsewhere clear of it. It
    // scrolls only where the window cannot hold its words at all.
    int panelWidth = width() - 2 * margin;
    if (m_hasScreenShot) {
        const int shotWidth = width() * 2 / 5;
        const int shotHeight = shotWidth * height() / std::max(1, width());
        // The picture at its own shape, as large as the box of the help's shape allows, standing
        // at the box's top right: no room round it.
        const QSize shown = m_pictured.isEmpty() ? QSize(shotWidth, shotHeight) : m_pictured.size().scaled(shotWidth, shotHeight, Qt::KeepAspectRatio);
        m_smallScreen->setGeometry(width() - shown.width() - margin, margin, shown.width(), shown.height());
        panelWidth = width() - shotWidth - 3 * margin;
    }
    m_panel->setGeometry(margin, margin, panelWidth, std::clamp(panelHeightFor(panelWidth), 1, std::max(1, height() - 2 * margin)));
    // Each callout stands at the bottom, left or right, as tall as its words; where that lies over
    // the words or controls of the screen showing through (the side menu's entries), it moves to
    // the nearest place clear of them and of the help's own words, picture and other callout.
    const int groupWidth = std::min(320, (width() - 3 * margin) / 2);
    // A callout with an element to point at wants to stand just above it (below it where there is
    // no room above), centred on it.
    const QRect bounds = rect().adjusted(margin / 2, margin / 2, -margin / 2, -margin / 2);
    const auto wantedAt = [&](QWidget* group, QWidget* line, int x) {
        const int words = group->layout()->hasHeightForWidth() ? group->layout()->heightForWidth(groupWidth) : group->sizeHint().height();
        const int tall = std::clamp(words, 1, bottomGroups);
        const QRect atBottom(x, height() - margin / 2 - tall, groupWidth, tall);
        const QRectF element = elementShown(line);
        if (!line || element.isEmpty()) return atBottom;
        constexpr int kGap = 12;
        const int left = std::clamp(int(element.center().x()) - groupWidth / 2, bounds.left(), std::max(bounds.left(), bounds.right() - groupWidth));
        const int above = int(element.top()) - kGap - tall;
        const int top = above >= bounds.top() ? above : std::min(int(element.bottom()) + kGap, bounds.bottom() - tall);
        return QRect(left, top, groupWidth, tall);
    };
    const QRect leftWanted = wantedAt(m_leftGroup, m_leftCallout, margin);
    const QRect rightWanted = wantedAt(m_rightGroup, m_rightCallout, width() - groupWidth - margin);
    QList<QRect> taken{m_panel->geometry()};
    if (m_hasScreenShot) taken.append(m_smallScreen->geometry());
    const QRect left = m_leftCallout || !m_leftGroup->findChildren<QLabel*>().isEmpty() ? clearPlaceFor(leftWanted, bounds, taken) : leftWanted;
    // The other callout keeps more than a word's room from it: two callouts a few points apart
    // read as one text.
    constexpr int kBetweenCallouts = 12;
    const QList<QRect> takenForRight = taken + QList<QRect>{left.adjusted(-kBetweenCallouts, -kBetweenCallouts, kBetweenCallouts, kBetweenCallouts)};
    taken.append(left);
    const QRect right =
        m_rightCallout || !m_rightGroup->findChildren<QLabel*>().isEmpty() ? clearPlaceFor(rightWanted, bounds, takenForRight) : rightWanted;
    m_leftGroup->setGeometry(left);
    m_rightGroup->setGeometry(right);
    taken.append(right);
    layoutCallout(m_leftCallout, m_leftGroup, taken);
    layoutCallout(m_rightCallout, m_rightGroup, taken);
}
