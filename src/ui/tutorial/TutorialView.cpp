// The tutorial card on screen: building it, its bold markup, placement and entrance, the
// pointer, paging, collapsing, dragging and hiding.
#include "ui/tutorial/TutorialView.h"

#include "game/GameTypes.h"

#include "ui/toolkit/BalloonPlacement.h"
#include "ui/toolkit/PlacedCovers.h"
#include "ui/toolkit/BaseController.h"
#include "ui/toolkit/CalloutProvider.h"
#include "ui/toolkit/ControlButton.h"
#include "ui/toolkit/DescriptionBox.h"
#include "ui/toolkit/FocusRing.h"
#include "ui/toolkit/GameUI.h"
#include "ui/toolkit/KeptText.h"
#include "ui/toolkit/ScreenHost.h"
#include "ui/toolkit/UIView+Corvel.h"
#include "ui/tutorial/Tutorial.h"
#include "ui/tutorial/TutorialCard.h"
#include "utilities/Log.h"

#include <QAccessible>
#include <QApplication>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineF>
#include <QSet>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QVBoxLayout>
#include <optional>
#include <utility>
#include <algorithm>

namespace {
const QString kResize = QStringLiteral("tutorialResize");
const QString kTutorialFade = QStringLiteral("tutorialFade");
const QString kCollapsed = QStringLiteral(" ? ");
// On the small layout a card centred across the screen sits this much lower.
constexpr double kSmallLayoutDrop = 48;
// The room a card leaves between its frame and the words beside it, where a clear place allows
// it: closer, the card reads as part of the text.
constexpr int kApartFromWords = 8;

double themeConstant(const char* key) { return GameUI::constant(QString::fromLatin1(key)); }

// Where the named element is, asked of the root view, or else of the screens it holds (the
// topmost first), as the game screen asks its installed screens.
QRectF rectForElementIn(QWidget* root, const QString& name)
{
    if (const auto* provider = dynamic_cast<const CalloutProvider*>(root)) {
        const QRectF r = provider->rectForElement(name);
        if (!r.isEmpty()) return r;
    }
    const QObjectList children = root->children();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        auto* child = qobject_cast<QWidget*>(*it);
        if (!child || !child->isVisible() || child->isWindow()) continue;
        const QRectF r = rectForElementIn(child, name);
        if (!r.isEmpty()) return r;
    }
    return QRectF();
}

// What an open card keeps clear of besides the controls: the widgets under `host` marked to be
// read all the while, in `host`'s coordinates.
QList<QRect> keptClearIn(QWidget* host, const QWidget* card)
{
    QList<QRect> kept;
    for (QWidget* w : host->findChildren<QWidget*>()) {
        if (w == card || !w->isVisible() || !w->property(kCardsKeepClearProperty).toBool()) continue;
        kept.append(QRect(w->mapTo(host, QPoint()), w->size()));
    }
    return kept;
}

// The framed areas under `host` a card stands wholly on or off (kCardsStandOnOrOffProperty), in
// `host`'s coordinates.
QList<QRect> framedAreasIn(QWidget* host, const QWidget* card)
{
    QList<QRect> framed;
    for (QWidget* w : host->findChildren<QWidget*>()) {
        if (w == card || !w->isVisible() || !w->property(kCardsStandOnOrOffProperty).toBool()) continue;
        framed.append(QRect(w->mapTo(host, QPoint()), w->size()));
    }
    return framed;
}

// A frame's line lies along its edge: a card on the area stands this far inside the edge, one off
// it this far outside.
constexpr int kInsideFrame = 8;
constexpr int kOutsideFrame = 3;

// Whether a card at `at` stands across one of the framed areas: neither wholly inside its line nor
// wholly outside it.
bool acrossAFrame(const QRect& at, const QList<QRect>& framed)
{
    return std::any_of(framed.begin(), framed.end(), [&at](const QRect& area) {
        const QRect inside = area.adjusted(kInsideFrame, kInsideFrame, -kInsideFrame, -kInsideFrame);
        const QRect outside = area.adjusted(-kOutsideFrame, -kOutsideFrame, kOutsideFrame, kOutsideFrame);
        return at.intersects(outside) && !inside.contains(at);
    });
}

// The bands along the framed areas' lines, which a card's line does not run over.
QList<QRect> frameLinesOf(const QList<QRect>& framed)
{
    QList<QRect> lines;
    for (const QRect& area : framed) {
        const QRect outer = area.adjusted(-kOutsideFrame, -kOutsideFrame, kOutsideFrame, kOutsideFrame);
        const int band = kOutsideFrame + kInsideFrame;
        lines << QRect(outer.left(), outer.top(), outer.width(), band) << QRect(outer.left(), outer.bottom() - band + 1, outer.width(), band)
              << QRect(outer.left(), outer.top(), band, outer.height()) << QRect(outer.right() - band + 1, outer.top(), band, outer.height());
    }
    return lines;
}

// `box` moved the least that brings it inside `bounds` (its top left corner when it is larger).
QRect movedInto(QRect box, const QRect& bounds)
{
    if (box.right() > bounds.right()) box.moveRight(bounds.right());
    if (box.bottom() > bounds.bottom()) box.moveBottom(bounds.bottom());
    if (box.left() < bounds.left()) box.moveLeft(bounds.left());
    if (box.top() < bounds.top()) box.moveTop(bounds.top());
    return box;
}

ControlButton* makeArrow(const QString& title, const QString& accessible, Qt::Alignment alignment, QWidget* parent)
{
    auto* button = new ControlButton(parent);
    button->setTitle(title, ControlButton::Normal);
    button->setTitleColor(GameUI::tutorialTextColor(), ControlButton::Normal);
    button->setTitleColor(Qt::white, ControlButton::Highlighted);
    QFont font = GameUI::responseFont();
    font.setPointSizeF(font.pointSizeF() + 2);
    button->setTitleFont(font);
    button->setTitleAlignment(alignment | Qt::AlignVCenter);
    button->setAccessibleName(accessible);
    // The card itself holds the focus: its arrows are the Left and Right keys.
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}
}  // namespace

// --- TutorialCallout ---------------------------------------------------------------------------

TutorialCallout::TutorialCallout(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("tutorialCallout"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    if (parent) {
        setGeometry(parent->rect());
        parent->installEventFilter(this);
    }
}

void TutorialCallout::setOrigin(const QPointF& origin)
{
    m_origin = origin;
    update();
}

void TutorialCallout::setPointTo(const QPointF& pointTo)
{
    m_pointTo = pointTo;
    m_element = QRectF();
    update();
}

void TutorialCallout::setElement(const QRectF& element)
{
    m_pointTo = element.center();
    m_element = element;
    update();
}

QPointF TutorialCallout::pointTo() const { return m_element.isEmpty() ? m_pointTo : aimAt(m_origin, m_element); }

QPointF TutorialCallout::tip() const
{
    if (m_element.isEmpty()) return m_pointTo;
    return entryInto(m_origin, m_element);
}

QPointF TutorialCallout::aimAt(const QPointF& origin, const QRectF& element)
{
    const QPointF centre = element.center();
    if (element.width() < 6 * element.height()) return centre;
    const double inset = element.height() / 2;
    return QPointF(std::clamp(origin.x(), element.left() + inset, element.right() - inset), centre.y());
}

QPointF TutorialCallout::entryInto(const QPointF& origin, const QRectF& element)
{
    // The way from the origin to the point aimed at, cut where it enters the element: the latest
    // of the moments it crosses inwards over an edge the origin lies beyond.
    const QPointF d = aimAt(origin, element) - origin;
    double enter = 0;
    const auto inwards = [&](double from, double delta, double edge, bool beyondIsLess) {
        const bool outside = beyondIsLess ? from < edge : from > edge;
        if (outside && delta != 0) enter = std::max(enter, (edge - from) / delta);
    };
    inwards(origin.x(), d.x(), element.left(), true);
    inwards(origin.x(), d.x(), element.right(), false);
    inwards(origin.y(), d.y(), element.top(), true);
    inwards(origin.y(), d.y(), element.bottom(), false);
    return origin + d * std::min(enter, 1.0);
}

bool TutorialCallout::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize) setGeometry(parentWidget()->rect());
    return false;
}

void TutorialCallout::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor under = QColor::fromRgbF(0.2f, 0.2f, 0.2f, 0.25f);
    const QPointF end = tip();
    p.setPen(QPen(under, 2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(m_origin, end);
    p.setPen(QPen(Qt::red, 1, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(m_origin, end);
}

// --- TutorialLabel -----------------------------------------------------------------------------

TutorialLabel::TutorialLabel(QWidget* parent) : StandardLabel(parent)
{
    initializeCommon();
    setWordWrap(true);
}

QFont TutorialLabel::labelFont() const { return GameUI::descriptionFont(); }
QColor TutorialLabel::labelColor() const { return GameUI::tutorialTextColor(); }

void TutorialLabel::paintEvent(QPaintEvent*)
{
    // The shadow is drawn by hand: the card's own layer is already a graphics effect, and Qt
    // cannot paint one effect inside another.
    QPainter p(this);
    const std::optional<AttributedString> attributed = attributedText();
    const AttributedString shown = attributed ? *attributed : AttributedString(text());
    const QRect area = contentsRect();
    const double wrap = wordWrap() ? area.width() : -1;
    KeptText::draw(shown, p, QPointF(area.topLeft()) + QPointF(1, 1), font(), GameUI::tutorialTextShadowColor(), wrap);
    KeptText::draw(shown, p, QPointF(area.topLeft()), font(), textColor(), wrap);
}

// --- Building ----------------------------------------------------------------------------------

TutorialView::TutorialView(std::shared_ptr<TutorialCard> card, QWidget* parent)
    : QWidget(parent), m_card(std::move(card))
{
    setObjectName(QStringLiteral("tutorialView"));
    setAccessibleName(QStringLiteral("Tip"));
    setFocusPolicy(Qt::StrongFocus);
    QWidget::hide();

    m_label = new TutorialLabel(this);
    const double inset = themeConstant("tutorialRadius");
    auto* contents = new QVBoxLayout(this);
    contents->setContentsMargins(int(inset), int(inset), int(inset), int(inset));
    contents->setSpacing(int(inset / 2));
    contents->addWidget(m_label);

    if (m_card->textCount() >= 2) {
        m_buttons = new QWidget(this);
        m_previousButton = makeArrow(QStringLiteral("⬅︎"), QStringLiteral("Previous"), Qt::AlignLeft, m_buttons);
        m_nextButton = makeArrow(QStringLiteral("➡︎"), QStringLiteral("Next"), Qt::AlignRight, m_buttons);
        auto* row = new QHBoxLayout(m_buttons);
        row->setContentsMargins(0, 0, 0, 0);
        row->addWidget(m_previousButton);
        row->addStretch(1);
        row->addSpacing(10);
        row->addWidget(m_nextButton);
        contents->addWidget(m_buttons);
        connect(m_previousButton, &QAbstractButton::clicked, this, &TutorialView::previousCard);
        connect(m_nextButton, &QAbstractButton::clicked, this, &TutorialView::nextCard);
        updateButtons();
    }
    updateLabelWithCurrentText();
    resize(contentSize());
}

TutorialView::~TutorialView()
{
    if (m_currentCallout) delete m_currentCallout.data();
}

void TutorialView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double border = themeConstant("tutorialBorderWidth");
    const double radius = themeConstant("tutorialRadius");
    const double half = border / 2;
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()).adjusted(half, half, -half, -half), radius, radius);
    p.fillPath(path, GameUI::tutorialBackgroundColor());
    if (border > 0) {
        p.setPen(QPen(GameUI::tutorialBorderColor(), border));
        p.drawPath(path);
    }
    if (FocusRing::shows(this)) FocusRing::paint(p, QRectF(rect()), radius);
}

// --- Text --------------------------------------------------------------------------------------

std::optional<AttributedString> TutorialView::boldedTextFrom(const QString& text)
{
    if (!text.contains(QLatin1Char('*'))) return std::nullopt;
    TextAttributes plain;
    plain.font = GameUI::descriptionFont();
    TextAttributes bold;
    bold.font = GameUI::boldNameFont();
    AttributedString result;
    QString rest = text;
    for (;;) {
        const qsizetype open = rest.indexOf(QLatin1Char('*'));
        const qsizetype close = open < 0 ? -1 : rest.indexOf(QLatin1Char('*'), open + 1);
        if (close < 0) {
            // No further pair: the rest is plain, an unpaired asterisk included.
            if (!rest.isEmpty()) result.append(rest, plain);
            break;
        }
        if (open > 0) result.append(rest.left(open), plain);
        if (close > open + 1) result.append(rest.mid(open + 1, close - open - 1), bold);
        rest = rest.mid(close + 1);
    }
    return result;
}

void TutorialView::updateLabelWithCurrentText()
{
    const QString text = m_card->currentText();
    if (std::optional<AttributedString> bolded = boldedTextFrom(text)) m_label->setAttributedText(*bolded);
    else m_label->setText(text);
}

void TutorialView::updateButtons()
{
    if (!m_buttons) return;
    const int index = m_card->textIndex();
    const bool first = index <= 0;
    const bool last = index >= m_card->textCount() - 1;
    m_previousButton->setEnabled(!first);
    m_nextButton->setEnabled(!last);
    // Hidden arrows keep their place, so the other arrow stays at its edge.
    for (QWidget* b : {static_cast<QWidget*>(m_previousButton), static_cast<QWidget*>(m_nextButton)}) {
        QSizePolicy policy = b->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        b->setSizePolicy(policy);
    }
    m_previousButton->setVisible(!first);
    m_nextButton->setVisible(!last);
}

// --- Placement ---------------------------------------------------------------------------------

QSize TutorialView::contentSize() const
{
    // Collapsed: the " ? " and the card's margins.
    if (m_small) return m_label->sizeHint().grownBy(layout()->contentsMargins());
    const int width = int(themeConstant("tutorialCardWidth"));
    return QSize(width, layout()->totalHeightForWidth(width));
}

QRect TutorialView::placedGeometry() const { return placedGeometry(nullptr); }

bool TutorialView::canStandClear() const
{
    bool clear = true;
    placedGeometry(&clear);
    return clear;
}

QRect TutorialView::placedGeometry(bool* clear) const
{
    const QSize size = contentSize();
    const QWidget* parent = parentWidget();
    if (!parent) return QRect(pos(), size);
    const auto place = [](const TutorialAnchor& a, double extent, double parentExtent) {
        switch (a.kind) {
        case TutorialAnchor::Leading: return a.constant;
        case TutorialAnchor::Trailing: return parentExtent - extent - a.constant;
        case TutorialAnchor::Centre: break;
        }
        return (parentExtent - extent) / 2 + a.constant;
    };
    // Across, within the part of the parent its contents margins leave (the window's frame aside).
    const QRect across = ScreenHost::current().tipCardArea(parent);
    const QRect placed(across.left() + int(std::lround(place(m_x, size.width(), across.width()))),
                       int(std::lround(place(m_y, size.height(), parent->height()))), size.width(), size.height());
    // The card leaves every control of the screen in play (the council's seats on the strip
    // among them) and every text of it to be read: it moves to the nearest place where it
    // covers none of them, nor what the screen marks to be read all the while (the strip's
    // counters); where every place covers some, it covers the least, and the texts it must
    // cover it covers whole (on the phone's Clan page: the mood's line, not half the table).
    // What is on its way out (the trainer's topic card fading as this card comes) is passed
    // through, so that the card stands clear of what stays.
    auto* host = const_cast<QWidget*>(parent);
    QList<QWidget*> leaving;
    for (QObject* child : host->children()) {
        auto* w = qobject_cast<QWidget*>(child);
        if (!w || w == this || !w->isVisible() || w->testAttribute(Qt::WA_TransparentForMouseEvents)) continue;
        const auto* card = qobject_cast<const TutorialView*>(w);
        if (UIViewCorvel::isLeaving(w) || (card && card->isHiding())) leaving.append(w);
    }
    for (QWidget* w : leaving) w->setAttribute(Qt::WA_TransparentForMouseEvents, true);
    BalloonPlacement::Obstacles obstacles = BalloonPlacement::obstaclesIn(host, this);
    for (QWidget* w : leaving) w->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    // A balloon up on the screen is read as the card is (the council's advice, the season's): the
    // card, or its " ? ", keeps a little apart from all of it, as from a control: its outline and
    // the way of the longer pointer it reaches back to its speaker with.
    constexpr int kApart = 6;
    const QPoint hostInWindow = host->mapTo(host->window(), QPoint());
    for (QObject* child : host->children()) {
        const auto* balloon = qobject_cast<const DescriptionBox*>(child);
        if (!balloon || !balloon->isVisible()) continue;
        for (const QRect& covered : PlacedCovers::areaOf(balloon))
            obstacles.controls.append(covered.translated(-hostInWindow).adjusted(-kApart, -kApart, kApart, kApart));
    }
    const int margin = int(themeConstant("tutorialMargin"));
    const QRect bounds(across.left() + margin, margin, across.width() - 2 * margin, parent->height() - 2 * margin);
    const QList<QRect> figures = obstacles.figures + keptClearIn(host, this);
    const auto meets = [](const QRect& at, const QList<QRect>& rects) {
        return std::any_of(rects.begin(), rects.end(), [&at](const QRect& r) { return r.intersects(at); });
    };
    // Clear: over no control, nothing kept in sight, and no word the player reads (the page's,
    // the HUD's, the council's, the map's names).
    const auto clearOf = [&](const QRect& at, const QList<QRect>& figuresAt, const QList<QRect>& wordsAt) {
        return !meets(at, obstacles.controls) && !meets(at, figuresAt) && !meets(at, wordsAt);
    };
    // Where a clear place allows it, the card keeps a little room from the words as well: a
    // card, or its " ? ", flush against a name (the phone's season beside the " ? " once the
    // council has gone) reads as part of it. Where none does, it stands as close as it must.
    const auto apart = [](QList<QRect> rects) {
        for (QRect& r : rects) r.adjust(-kApartFromWords, -kApartFromWords, kApartFromWords, kApartFromWords);
        return rects;
    };
    // Nor does it lie across a rim a page draws round itself or the frame of a map: it stands
    // wholly on the page or wholly beside it (a card across the page's edge hides where the page
    // ends, and on the phone runs onto the HUD's strip).
    const QList<QRect> rims = obstacles.borders + obstacles.frames;
    const QList<QRect> figuresApart = apart(figures);
    const QList<QRect> wordsApart = apart(obstacles.words);
    QRect best = BalloonPlacement::placeClearOf(placed, obstacles.controls, figuresApart + rims, bounds,
                                                BalloonPlacement::Cover::ControlsFirstWholeFigures, wordsApart);
    if (!clearOf(best, figuresApart + rims, wordsApart))
        best = BalloonPlacement::placeClearOf(placed, obstacles.controls, figures + rims, bounds, BalloonPlacement::Cover::ControlsFirstWholeFigures,
                                              obstacles.words);
    if (!clearOf(best, figures + rims, obstacles.words))
        best = BalloonPlacement::placeClearOf(placed, obstacles.controls, figures, bounds, BalloonPlacement::Cover::ControlsFirstWholeFigures,
                                              obstacles.words);
    // A card across a framed area's line (the map's) reads as part of neither and hides the line:
    // it stands wholly on the area, inside its line, or wholly off it, at the nearest such place,
    // a clear one first.
    const QList<QRect> framed = framedAreasIn(host, this);
    if (acrossAFrame(best, framed)) {
        QList<QRect> regions;
        for (const QRect& area : framed) {
            if (!best.intersects(area.adjusted(-kOutsideFrame, -kOutsideFrame, kOutsideFrame, kOutsideFrame))) continue;
            const QRect outer = area.adjusted(-kOutsideFrame, -kOutsideFrame, kOutsideFrame, kOutsideFrame);
            regions << (area.adjusted(kInsideFrame, kInsideFrame, -kInsideFrame, -kInsideFrame) & bounds)
                    << (QRect(QPoint(bounds.left(), bounds.top()), QPoint(outer.left() - 1, bounds.bottom())) & bounds)
                    << (QRect(QPoint(outer.right() + 1, bounds.top()), bounds.bottomRight()) & bounds)
                    << (QRect(QPoint(bounds.left(), bounds.top()), QPoint(bounds.right(), outer.top() - 1)) & bounds)
                    << (QRect(QPoint(bounds.left(), outer.bottom() + 1), bounds.bottomRight()) & bounds);
        }
        std::optional<QRect> chosen;
        bool chosenClear = false;
        double chosenDistance = 0;
        for (const QRect& region : regions) {
            if (region.width() < size.width() || region.height() < size.height()) continue;
            const QRect start = movedInto(best, region);
            QRect at = BalloonPlacement::placeClearOf(start, obstacles.controls, figuresApart, region,
                                                      BalloonPlacement::Cover::ControlsFirstWholeFigures, wordsApart);
            if (!clearOf(at, figuresApart, wordsApart))
                at = BalloonPlacement::placeClearOf(start, obstacles.controls, figures, region, BalloonPlacement::Cover::ControlsFirstWholeFigures,
                                                    obstacles.words);
            if (acrossAFrame(at, framed)) continue;
            const bool atClear = clearOf(at, figures, obstacles.words);
            const double distance = QLineF(QRectF(at).center(), QRectF(best).center()).length();
            if (!chosen || (atClear && !chosenClear) || (atClear == chosenClear && distance < chosenDistance)) {
                chosen = at;
                chosenClear = atClear;
                chosenDistance = distance;
            }
        }
        if (chosen) best = *chosen;
    }
    const QList<QRect> frameLines = frameLinesOf(framed);
    // The line the card draws to the element it speaks of runs over none of the words, the
    // controls or the dealt cards it passes (the leader sheet's caption and candidates between
    // the card and the skill buttons): where it would, the card stands at the nearest clear place
    // from which the line runs clear; failing that, from which it crosses no words or controls.
    const QRectF element = m_card->callout().isEmpty() ? QRectF() : rectForElementIn(host, m_card->callout());
    if (!element.isEmpty() && lineCrossesWords(best, element, obstacles, figures, true, frameLines)) {
        const QList<QRect> places = BalloonPlacement::clearPlacesNearestFirst(placed, obstacles.controls, figuresApart + wordsApart + rims, bounds);
        std::optional<QRect> found;
        for (const bool cards : {true, false}) {
            if (!cards && !lineCrossesWords(best, element, obstacles, figures, false, frameLines)) break;
            QSet<std::pair<int, int>> tried;
            constexpr int kCell = 16;
            for (const QRect& place : places) {
                // Places a few points apart draw nearly the same line: one of each small cell is tried.
                const std::pair<int, int> cell{place.center().x() / kCell, place.center().y() / kCell};
                if (tried.contains(cell)) continue;
                tried.insert(cell);
                if (!acrossAFrame(place, framed) && !lineCrossesWords(place, element, obstacles, figures, cards, frameLines)) {
                    found = place;
                    break;
                }
            }
            if (found) break;
        }
        if (found) best = *found;
    }
    if (clear) *clear = clearOf(best, figures + rims, obstacles.words);
    return best;
}

bool TutorialView::lineCrossesWords(const QRect& card, const QRectF& element, const BalloonPlacement::Obstacles& obstacles,
                                    const QList<QRect>& figures, bool cards, const QList<QRect>& frameLines)
{
    // From the card's middle to where the line enters the element, as TutorialCallout draws it.
    const QPointF from = QRectF(card).center();
    const QPointF to = TutorialCallout::entryInto(from, element);
    const QRectF around = element.adjusted(-2, -2, 2, 2);
    // A square of the line's width and a point round it, every two points of its way: what it
    // may meet is gathered once, from what lies within the way's bounds (the element's own
    // surroundings left out), not sought among all the screen's words at every step.
    constexpr double kHalf = 1.5;
    const QRectF way = QRectF(from, to).normalized().adjusted(-kHalf, -kHalf, kHalf, kHalf);
    QList<QRectF> near;
    const QList<QRect> none;
    // A framed area's line counts as well: the way runs neither across nor along it, unless the
    // element itself lies on it.
    for (const QList<QRect>* rects : {&obstacles.words, &figures, &obstacles.controls, cards ? &obstacles.cards : &none, &frameLines})
        for (const QRect& r : *rects)
            if (!around.intersects(r) && way.intersects(r)) near.append(QRectF(r));
    if (near.isEmpty()) return false;
    const double length = QLineF(from, to).length();
    const int steps = std::max(1, int(std::ceil(length / 2)));
    for (int step = 0; step <= steps; ++step) {
        const QPointF at = from + (to - from) * (double(step) / steps);
        if (card.contains(at.toPoint()) || around.contains(at)) continue;
        const QRectF square(at.x() - kHalf, at.y() - kHalf, 2 * kHalf, 2 * kHalf);
        if (std::any_of(near.begin(), near.end(), [&square](const QRectF& r) { return square.intersects(r); })) return true;
    }
    return false;
}

void TutorialView::relayout(bool animated)
{
    // The map's names keep clear of the card once it is placed, not while its place is sought.
    const PlacedCovers::Placing placing(this);
    const QRect target = placedGeometry();
    const double duration = animated ? themeConstant("tutorialDuration") * GameUI::durationMultiple() : 0;
    if (duration <= 0 || !isVisible()) {
        UIViewCorvel::stopAnimation(this, kResize, false);
        setGeometry(target);
        if (m_currentCallout) m_currentCallout->setOrigin(QRectF(target).center());
        return;
    }
    const QRect from = geometry();
    QPointer<TutorialView> self(this);
    UIViewCorvel::animate(this, kResize, duration, 0, [self, from, target](double t) {
        if (!self) return;
        const auto mix = [t](int a, int b) { return int(std::lround(a + (b - a) * t)); };
        self->setGeometry(mix(from.x(), target.x()), mix(from.y(), target.y()), mix(from.width(), target.width()),
                          mix(from.height(), target.height()));
        // The pointer goes from where the card is.
        if (self->m_currentCallout) self->m_currentCallout->setOrigin(QRectF(self->geometry()).center());
    });
}

bool TutorialView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget()) {
        if (event->type() == QEvent::Resize && !m_hiding) relayout(false);
        // A balloon put on the screen: the card keeps clear of it wherever it comes to stand.
        else if (event->type() == QEvent::ChildAdded || event->type() == QEvent::ChildPolished)
            watchBalloon(static_cast<QChildEvent*>(event)->child());
        return false;
    }
    if (qobject_cast<DescriptionBox*>(watched)) {
        const QEvent::Type type = event->type();
        if (type == QEvent::Show || type == QEvent::Move || type == QEvent::Resize) keepClearOfBalloonsSoon();
    }
    return false;
}

void TutorialView::watchBalloon(QObject* child)
{
    // Asked again of a balloon already watched, it is watched once still.
    if (auto* balloon = qobject_cast<DescriptionBox*>(child)) balloon->installEventFilter(this);
}

void TutorialView::keepClearOfBalloonsSoon()
{
    // Once the balloon has been placed: a balloon shows and then moves to where it stands clear.
    if (m_balloonCheckDue) return;
    m_balloonCheckDue = true;
    QTimer::singleShot(0, this, [this] {
        m_balloonCheckDue = false;
        keepClearOfBalloons();
    });
}

void TutorialView::keepClearOfBalloons()
{
    // Still springing in, it stands clear of them where it arrives.
    if (m_hiding || !m_arrived || !isVisible() || !parentWidget()) return;
    const QRect here(mapTo(window(), QPoint()), size());
    for (QObject* child : parentWidget()->children()) {
        const auto* balloon = qobject_cast<const DescriptionBox*>(child);
        if (!balloon || !balloon->isVisible()) continue;
        const QList<QRect> area = PlacedCovers::areaOf(balloon);
        if (std::any_of(area.begin(), area.end(), [&here](const QRect& r) { return r.intersects(here); })) {
            relayout(true);
            return;
        }
    }
}

void TutorialView::showOppositeFrom(int side, double delay)
{
    QWidget* parent = ScreenHost::current().addTutorialView(this);
    if (!parent || parentWidget() != parent) {
        Log::error(QStringLiteral("No window for the tutorial card %1").arg(m_card->id()));
        deleteLater();
        return;
    }
    parent->installEventFilter(this);
    for (QObject* child : parent->children()) watchBalloon(child);

    const double margin = themeConstant("tutorialMargin");
    const QMarginsF insets = GameUI::safeAreaInsets();
    const int horizontal = m_card->position() & 0xF;
    const int vertical = m_card->position() & 0xF0;
    const double top = margin;
    const double left = insets.left() + margin;
    const double right = insets.right() + margin;
    double bottom = margin;
    if (GameUI::bigLayout() && horizontal == kPlaceCentre) bottom += insets.bottom();

    int across = horizontal;
    bool fellBack = false;
    if (across == kPlaceOpposite) {
        if (side == 1) across = kPlaceRight;
        else if (side == 3) across = kPlaceLeft;
        else {
            Log::message(QStringLiteral("showCard: %1 oppositeFrom: %2 not left or right").arg(m_card->name()).arg(side));
            across = kPlaceCentre;
            fellBack = true;
        }
    }
    m_label->ensurePolished();
    QTransform start;
    if (across == kPlaceLeft) {
        m_x = {TutorialAnchor::Leading, left};
        m_damping = 0.625;
    } else if (across == kPlaceRight) {
        m_x = {TutorialAnchor::Trailing, right};
        m_damping = 0.625;
    } else {
        m_x = {TutorialAnchor::Centre, 0};
        m_damping = 0.5;
    }
    if (vertical == kPlaceBottom) {
        m_y = {TutorialAnchor::Trailing, bottom};
    } else if (vertical == kPlaceTop) {
        m_y = {TutorialAnchor::Leading, top};
    } else {
        const bool drop = GameUI::smallLayout() && (horizontal == kPlaceCentre || fellBack);
        m_y = {TutorialAnchor::Centre, drop ? kSmallLayoutDrop : 0};
    }
    relayout(false);
    if (vertical == kPlaceBottom) start = UIViewCorvel::offscreenBelow(this);
    else if (vertical == kPlaceTop) start = UIViewCorvel::offscreenAbove(this);
    else if (across == kPlaceLeft) start = UIViewCorvel::offscreenLeft(this);
    else if (across == kPlaceRight) start = UIViewCorvel::offscreenRight(this);

    QPointer<TutorialView> self(this);
    UIViewCorvel::showFrom(this, start, GameUI::standardDuration(), delay, m_damping, 0, [self] {
        if (!self) return;
        // The screen beneath has laid out what it shows by now (a screen coming in lays out its
        // page after the card is asked for): the card stands clear of it, of the page's words and
        // controls and of the council's seats where the row is up (as it would had the row come
        // up after it), or folds to its " ? " where no place is clear.
        self->standClear();
        self->m_arrived = true;
        self->showCallout();
        const Tutorial* tutorial = Tutorial::sharedTutorial();
        if (tutorial && tutorial->isTrainer()) self->announceToAccessibility();
    });
}

// --- The pointer -------------------------------------------------------------------------------

void TutorialView::showCallout()
{
    if (m_hiding || !parentWidget() || m_currentCallout || m_card->callout().isEmpty()) return;
    if (m_card->calloutText() != 0 && m_card->textIndex() < m_card->calloutText() - 1) return;
    QWidget* host = parentWidget();
    const QString element = m_card->callout();
    const QRectF r = rectForElementIn(host, element);
    if (r.isEmpty()) {
        // Nothing on the screen answers to the name: a line would point at nothing.
        Log::error(QStringLiteral("no element %1").arg(element));
        return;
    }
    auto* callout = new TutorialCallout(host);
    callout->setOrigin(QRectF(geometry()).center());
    callout->stackUnder(this);
    callout->show();
    callout->setElement(r);
    if (m_small) UIViewCorvel::setAlpha(callout, 0);
    m_currentCallout = callout;
}

// --- Paging ------------------------------------------------------------------------------------

void TutorialView::announceToAccessibility()
{
    QAccessibleEvent focus(m_label, QAccessible::Focus);
    QAccessible::updateAccessibility(&focus);
}

void TutorialView::nextCard()
{
    if (m_card->textIndex() >= m_card->textCount() - 1) return;
    m_card->setTextIndex(m_card->textIndex() + 1);
    updateButtons();
    updateLabelWithCurrentText();
    relayout(true);
    announceToAccessibility();
    showCallout();
}

void TutorialView::previousCard()
{
    if (m_card->textIndex() <= 0) return;
    m_card->setTextIndex(m_card->textIndex() - 1);
    updateButtons();
    updateLabelWithCurrentText();
    relayout(true);
    announceToAccessibility();
}

// --- Collapse, expand and drag -----------------------------------------------------------------

void TutorialView::handleTap() { openOrFold(true); }

void TutorialView::openOrFold(bool animated, bool moveKeys)
{
    m_foldedForRoom = false;
    const bool expanding = m_small;
    if (expanding) {
        updateButtons();
        updateLabelWithCurrentText();
        m_label->setWordWrap(true);
    } else {
        m_label->setText(kCollapsed);
        m_label->setWordWrap(false);
    }
    if (m_buttons) m_buttons->setVisible(expanding);
    if (m_currentCallout) UIViewCorvel::setAlpha(m_currentCallout, expanding ? 1 : 0);
    m_small = !m_small;
    // The opening card's words ask for their height at its width, not at the " ? "'s.
    if (expanding) m_label->releaseWrappedMinimum();
    relayout(animated);
    if (!moveKeys) return;
    if (m_small) giveFocusBack();
    else takeFocus();
}

void TutorialView::yieldToAdvice()
{
    if (m_hiding || !isVisible() || m_small) return;
    m_heldKeysBeforeYielding = hasFocus();
    m_openBeforeYielding = geometry();
    openOrFold(false);
    m_foldedForRoom = true;
}

void TutorialView::stopYielding()
{
    if (m_hiding || !m_small || !m_foldedForRoom) return;
    openOrFold(false, m_heldKeysBeforeYielding);
    // Where it stood open, which the advice was placed clear of.
    setGeometry(m_openBeforeYielding);
    if (m_currentCallout) m_currentCallout->setOrigin(QRectF(m_openBeforeYielding).center());
}

void TutorialView::standAside()
{
    if (m_hiding || !isVisible()) return;
    relayout(false);
}

// --- Keys --------------------------------------------------------------------------------------

void TutorialView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!m_hiding && !m_small) takeFocus();
}

void TutorialView::reclaimFocus()
{
    if (m_hiding || !isVisible()) return;
    relayout(true);
    if (!m_small) takeFocus();
}

void TutorialView::standClear()
{
    if (m_hiding || !isVisible()) return;
    // Where it stood open as the council came, kept until the council goes.
    const bool councilUp = ScreenHost::current().isCouncilUp();
    if (councilUp && !m_small && m_openBeforeCouncil.isNull()) m_openBeforeCouncil = geometry();
    const QRect stoodOpen = councilUp ? QRect() : std::exchange(m_openBeforeCouncil, QRect());
    // What came or went has given the page its room back or taken it (the page's margins follow
    // the council's row): the page is laid out anew before the card looks for its place.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    // Folded to make room before: open again where the room is back.
    if (m_small && m_foldedForRoom) {
        m_foldedForRoom = false;
        openOrFold(false);
    }
    if (m_small) {
        relayout(false);
        return;
    }
    // Where no place leaves the screen's controls, its words and what it keeps in sight clear
    // (the phone's Clan table, the Magic page's blessings with the council's seats below them),
    // the card folds to its " ? ", which a tap opens again.
    // Where it stood open before the council came, it stands open again as the council goes,
    // though a word of the page lies close by: the player folded nothing (folded for the row or
    // for its advice, it opens again where it was).
    bool clear = true;
    const QRect placed = placedGeometry(&clear);
    if (clear || placed == stoodOpen) {
        relayout(false);
        return;
    }
    openOrFold(true);
    m_foldedForRoom = true;
}

bool TutorialView::keepsOffTheKeys() const { return m_card->trigger() == trigger_Screen && m_card->screen() == screen_MainMenu; }

void TutorialView::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    if (!keepsOffTheKeys() || (event->reason() != Qt::TabFocusReason && event->reason() != Qt::BacktabFocusReason)) return;
    // Reached by Tab: folded, it gives the keys back to the control Tab came from.
    const bool forward = event->reason() == Qt::TabFocusReason;
    for (QWidget* w = forward ? previousInFocusChain() : nextInFocusChain(); w && w != this;
         w = forward ? w->previousInFocusChain() : w->nextInFocusChain()) {
        if (isAncestorOf(w) || w->window() != window() || !(w->focusPolicy() & Qt::TabFocus) || !w->isVisible() || !w->isEnabled()) continue;
        m_focusBefore = w;
        break;
    }
}

void TutorialView::takeFocus()
{
    if (keepsOffTheKeys()) return;
    // The control that had the keys in the game's own window (inside the scaling view the
    // application's focus is the view): it has them back when the card goes.
    QWidget* focused = window()->focusWidget();
    if (focused != this && !isAncestorOf(focused)) m_focusBefore = focused;
    setFocus(Qt::OtherFocusReason);
}

void TutorialView::giveFocusBack()
{
    if (!hasFocus()) return;
    // Back to the control that had the keys while it shows; else (a card that came up as the
    // player left a screen, or over a screen that held the keys itself between two pages) to the
    // default action of the screen shown now, where the ring shows: never to the screen or the
    // game screen itself, which draw none.
    QWidget* before = m_focusBefore;
    const bool control = before && (before->focusPolicy() & Qt::TabFocus) && !qobject_cast<BaseController*>(before);
    if (control && before->isVisible() && before->isEnabled() && before->window() == window()) {
        before->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (parentWidget()) parentWidget()->setFocus(Qt::OtherFocusReason);
    ScreenHost::current().giveKeysToScreen();
}

void TutorialView::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    if (event->modifiers() & ~Qt::KeypadModifier) return QWidget::keyPressEvent(event);
    if (m_small) {
        // The " ? " opens again; other keys go on to the screen.
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) handleTap();
        else QWidget::keyPressEvent(event);
        return;
    }
    switch (key) {
    case Qt::Key_Left:
        previousCard();
        break;
    case Qt::Key_Right:
        nextCard();
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
    case Qt::Key_Escape:
        handleTap();
        break;
    default:
        // Keys meant for what lies behind do not reach it while the card is open.
        break;
    }
}

bool TutorialView::focusNextPrevChild(bool next)
{
    // Tab stays on an open card.
    if (!m_small && hasFocus()) return true;
    return QWidget::focusNextPrevChild(next);
}

void TutorialView::handlePan(PanPhase phase, const QPointF& translation)
{
    QWidget* parent = parentWidget();
    if (!parent) return;
    if (phase == PanPhase::Began) {
        m_originalCenter = QRectF(geometry()).center();
        UIViewCorvel::stopAnimation(this, kResize, false);
        return;
    }
    if (phase == PanPhase::Changed) {
        const double margin = themeConstant("tutorialMargin");
        const QRectF frame = QRectF(geometry()).translated(translation);
        double dx = translation.x(), dy = translation.y();
        if (frame.left() < margin) dx += margin - frame.left();
        else if (frame.right() > parent->width() - margin) dx -= frame.right() - (parent->width() - margin);
        if (frame.top() < margin) dy += margin - frame.top();
        else if (frame.bottom() > parent->height() - margin) dy -= frame.bottom() - (parent->height() - margin);
        move(x() + int(std::lround(dx)), y() + int(std::lround(dy)));
        if (m_currentCallout) m_currentCallout->setOrigin(QRectF(geometry()).center());
        return;
    }
    const QPointF offset = QRectF(geometry()).center() - QRectF(parent->rect()).center();
    m_x = {TutorialAnchor::Centre, offset.x()};
    m_y = {TutorialAnchor::Centre, offset.y()};
}

void TutorialView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    m_pressed = true;
    m_panning = false;
    // In the parent's points, not the screen's pixels: inside the scaling view the two differ.
    m_pressAt = mapToParent(event->position());
    m_grabbedAt = event->position();
}

void TutorialView::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_pressed) return QWidget::mouseMoveEvent(event);
    const QPointF at = mapToParent(event->position());
    if (!m_panning) {
        if ((at - m_pressAt).manhattanLength() < QApplication::startDragDistance()) return;
        m_panning = true;
        handlePan(PanPhase::Began);
    }
    // The point of the card it was taken by stays under the mouse, as far as the margins let it.
    handlePan(PanPhase::Changed, at - m_grabbedAt - QPointF(pos()));
}

void TutorialView::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_pressed || event->button() != Qt::LeftButton) return QWidget::mouseReleaseEvent(event);
    m_pressed = false;
    if (m_panning) handlePan(PanPhase::Ended);
    else handleTap();
    m_panning = false;
}

// --- Hiding ------------------------------------------------------------------------------------

void TutorialView::hide()
{
    if (m_hiding) return;
    m_hiding = true;
    if (m_currentCallout) delete m_currentCallout.data();
    giveFocusBack();
    setFocusPolicy(Qt::NoFocus);
    QPointer<TutorialView> self(this);
    UIViewCorvel::animate(
        this, kTutorialFade, GameUI::standardDuration() / 2, 0,
        [self](double t) {
            if (self) UIViewCorvel::setAlpha(self, 1 - t);
        },
        [self](bool) {
            if (!self) return;
            self->QWidget::hide();
            self->deleteLater();
        });
    ScreenHost::current().addTutorialView(nullptr);
}
