// Checkboxes and radio buttons.
#include "ui/toolkit/Checkbox.h"

#include "ui/toolkit/BundleImages.h"
#include "ui/toolkit/FocusRing.h"
#include "ui/toolkit/FontBook.h"
#include "ui/toolkit/GameUI.h"
#include "ui/toolkit/StandardLabel.h"
#include "ui/toolkit/UIImage+Corvel.h"
#include "utilities/VarnholSound.h"

#include <QFontMetricsF>
#include <QHash>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace checkbox {

// The faded pictures made of the boxes' pictures, and the height of each picture's ink, kept by
// picture (its cache key, which a picture keeps until it is changed): a dialog's dozen boxes,
// made anew at each of its openings, faded and measured the same few pictures again.
struct KeptMarks {
    QHash<QPair<qint64, int>, QImage> faded;  // by picture and the fading, in thousandths
    QHash<qint64, double> ink;
};
KeptMarks& keptMarks()
{
    static KeptMarks kept;
    return kept;
}
// The boxes' pictures are a few: many more kept means pictures made on the fly.
constexpr qsizetype kMostKept = 256;

}  // namespace checkbox

// --- Checkbox -----------------------------------------------------------------------------------

Checkbox::Checkbox(QWidget* parent) : ControlButton(parent)
{
    setCheckable(true);
    initializeCommon();
}

void Checkbox::initializeCommon()
{
    setContentHorizontalAlignment(Qt::AlignLeft);
    initializeImages();
    initializeDisabledImages();
    // The focus ring is drawn just inside the button: a captioned box keeps the ring's room clear
    // of the left (and, by the button's height, of the top and the bottom), as its caption keeps
    // clear of the right. A mark without a caption fills its button.
    keepMarkAir();
    if (!m_noTitle) {
        setTitleFont(FontBook::fontWithName(GameUI::bodyFontName(), StandardLabel::standardFontSize()));
        setTitleColor(captionColor(), Normal);
    }
    // An accessibility element named by its caption, reached by the keyboard.
    setFocusPolicy(Qt::TabFocus);
}

// A box with words beside it keeps air between its mark and the ring, and between the mark and
// the words; one with none (a column of boxes under a heading) only the ring's room.
void Checkbox::keepMarkAir()
{
    if (m_noTitle) {
        setContentEdgeInsets(QMarginsF());
        return;
    }
    const bool worded = !title(Normal).isEmpty();
    setContentEdgeInsets(QMarginsF(worded ? kRingRoom - 1 + kMarkAir : kRingRoom, 0, 0, 0));
    setTitleEdgeInsets(QMarginsF(worded ? kMarkAir + 1 : 2, GameUI::constant(QStringLiteral("checkboxTopGap")), 0, 0));
}

void Checkbox::setTitle(const QString& title, int state)
{
    ControlButton::setTitle(title, state);
    if (state == Normal) keepMarkAir();
}

void Checkbox::setStateImages(const QString& normal, const QString& down, const QString& on)
{
    setImage(BundleImages::imageNamed(normal), Normal);
    setImage(BundleImages::imageNamed(down), Highlighted);
    setImage(BundleImages::imageNamed(down), Selected | Highlighted);
    setImage(BundleImages::imageNamed(on), Selected);
}

void Checkbox::initializeImages()
{
    const QString normal = m_recentSacrifice ? QStringLiteral("Checkbox_Sacrificed")
                           : m_recentBargain ? QStringLiteral("Checkbox_Bargained")
                                             : QStringLiteral("Checkbox_Off");
    setStateImages(normal, QStringLiteral("Checkbox_Down"), QStringLiteral("Checkbox_On"));
    setImage(BundleImages::imageNamed(QStringLiteral("Checkbox_On")), Selected | Disabled);
}

void Checkbox::initializeDisabledImages()
{
    for (int state : {int(Disabled), Selected | Disabled}) {
        // The image the button shows in that state now, faded.
        QImage current = image(state);
        if (current.isNull()) current = (state & Selected) && !image(Selected).isNull() ? image(Selected) : image(Normal);
        if (!current.isNull()) setImage(disabledImageFor(current), state);
    }
}

QColor Checkbox::captionColor() const { return GameUI::selectableColor(); }

QImage Checkbox::disabledImageFor(const QImage& source) const
{
    QHash<QPair<qint64, int>, QImage>& faded = checkbox::keptMarks().faded;
    const QPair<qint64, int> key(source.cacheKey(), int(std::lround(disabledAlpha() * 1000)));
    if (const auto found = faded.constFind(key); found != faded.constEnd()) return *found;
    QImage result = UIImageCorvel::transparentImage(source.size());
    {
        QPainter painter(&result);
        painter.setOpacity(disabledAlpha());
        painter.drawImage(0, 0, source);
    }
    if (faded.size() >= checkbox::kMostKept) faded.clear();
    faded.insert(key, result);
    return result;
}

void Checkbox::setChoiceShownWhileDisabled(bool shown)
{
    if (shown == m_choiceShownWhileDisabled) return;
    m_choiceShownWhileDisabled = shown;
    const QImage selected = image(Selected);
    if (!selected.isNull()) setImage(shown ? selected : disabledImageFor(selected), Selected | Disabled);
}

void Checkbox::setRecentBargain(bool value)
{
    if (value == m_recentBargain) return;
    m_recentBargain = value;
    initializeImages();
}

void Checkbox::setRecentSacrifice(bool value)
{
    if (value == m_recentSacrifice) return;
    m_recentSacrifice = value;
    initializeImages();
}

void Checkbox::setImage(const QImage& image, int state)
{
    if (image.isNull()) m_markInk.remove(state);
    else m_markInk.insert(state, inkHeightAboutMiddle(image));
    ControlButton::setImage(image, state);
}

double Checkbox::inkHeightAboutMiddle(const QImage& image)
{
    QHash<qint64, double>& inks = checkbox::keptMarks().ink;
    if (const auto found = inks.constFind(image.cacheKey()); found != inks.constEnd()) return *found;
    const double height = [&image] {
        const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
        const auto rowIsClear = [&argb](int y) {
            const auto* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
            return std::all_of(line, line + argb.width(), [](QRgb p) { return qAlpha(p) == 0; });
        };
        int top = 0, bottom = argb.height();
        while (top < bottom && rowIsClear(top)) ++top;
        while (bottom > top && rowIsClear(bottom - 1)) --bottom;
        if (top == bottom) return 0.0;
        // The image is drawn centred: its ink reaches as far as its further edge from the middle.
        const double middle = argb.height() / 2.0;
        return 2 * std::max(middle - top, bottom - middle) / argb.devicePixelRatio();
    }();
    if (inks.size() >= checkbox::kMostKept) inks.clear();
    inks.insert(image.cacheKey(), height);
    return height;
}

double Checkbox::markInkHeight() const
{
    double height = 0;
    for (double ink : m_markInk) height = std::max(height, ink);
    return height;
}

QSize Checkbox::sizeHint() const
{
    QSize size = platformSizeHint();
    if (m_noTitle) return size;
    const QString title = currentTitle();
    const double mark = markInkHeight();
    SizeMemo& memo = m_sizeMemo;
    if (memo.platform == size && memo.mark == mark && memo.title == title && memo.titleInsets == titleEdgeInsets() && memo.font == titleFont())
        return memo.size;
    memo = SizeMemo{title, titleFont(), titleEdgeInsets(), size, mark, QSize()};
    const QFontMetricsF metrics(titleFont());
    double height = metrics.height();
    if (!title.isEmpty()) {
        // The title's own two points, and room for the focus ring clear of its last letter.
        size.rwidth() += 3 + int(std::ceil(FocusRing::kWidth)) + 1;
        // Its letters keep the ring's width and a point clear of the top and the bottom too: the
        // caption is centred, then lowered by half its top gap.
        const QRectF ink = metrics.tightBoundingRect(title);
        const double lowered = (titleEdgeInsets().top() - titleEdgeInsets().bottom()) / 2;
        const double room = FocusRing::kWidth + 1;
        height = std::max({height, 2 * (metrics.ascent() + ink.bottom() + lowered + room) - metrics.height(),
                           2 * (room - lowered - metrics.ascent() - ink.top()) + metrics.height()});
    }
    // The mark's ink keeps the ring's room above and below it too.
    height = std::max(height, mark + 2 * kRingRoom);
    size.setHeight(std::max(size.height(), int(std::ceil(height))));
    memo.size = size;
    return size;
}

void Checkbox::mousePressEvent(QMouseEvent* event)
{
    // No selection haptics on this platform; the click sound says the touch was taken.
    if (event->button() == Qt::LeftButton) PlayClickSound();
    ControlButton::mousePressEvent(event);
}

void Checkbox::nextCheckState()
{
    setSelected(selectionAfterTouch());
    setChecked(isSelected());
    Q_EMIT valueChanged();
}

// --- Chief and council marks -------------------------------------------------------------------

ChiefCheckbox::ChiefCheckbox(QWidget* parent) : Checkbox(parent)
{
    initializeCommon();
}

void ChiefCheckbox::initializeImages()
{
    m_noTitle = true;
    setStateImages(QStringLiteral("ChiefOff"), QStringLiteral("ChiefDown"), QStringLiteral("ChiefOn"));
    setImage(QImage(), Selected | Disabled);
}

QImage ChiefCheckbox::sharedDisabledImage(const ChiefCheckbox& maker)
{
    static const QImage shared = maker.disabledImageFor(maker.image(Normal));
    return shared;
}

void ChiefCheckbox::initializeDisabledImages()
{
    // Only a fully built mark of these two classes makes the shared image (a half-built one is
    // still answering with the plain checkbox's alpha).
    if (disabledAlpha() == 0.25 && !image(Normal).isNull()) setImage(sharedDisabledImage(*this), Disabled);
}

CouncilCheckbox::CouncilCheckbox(QWidget* parent) : ChiefCheckbox(parent) { initializeCommon(); }

void CouncilCheckbox::initializeImages()
{
    m_noTitle = true;
    setStateImages(QStringLiteral("ChiefOff"), QStringLiteral("ChiefDown"), QStringLiteral("CouncilOn"));
    setImage(QImage(), Selected | Disabled);
}

// --- Other checkboxes --------------------------------------------------------------------------

PlainCheckbox::PlainCheckbox(QWidget* parent) : Checkbox(parent)
{
    m_noTitle = true;
    initializeCommon();
}

NonAccessibleCheckbox::NonAccessibleCheckbox(QWidget* parent) : Checkbox(parent)
{
    initializeCommon();
    // Not reached by a screen reader, nor by keyboard focus.
    setFocusPolicy(Qt::NoFocus);
    setAccessibleName(QString());
    setAccessibleDescription(QString());
    setProperty("accessibilityElement", false);
}

// --- Radio buttons -----------------------------------------------------------------------------

RadioButton::RadioButton(QWidget* parent) : Checkbox(parent) { initializeCommon(); }

// --- Radio groups for the keys -------------------------------------------------------------------

RadioKeys* RadioKeys::group(QObject* owner, const QList<RadioButton*>& buttons)
{
    auto* keys = new RadioKeys(owner);
    keys->m_buttons = buttons;
    for (RadioButton* button : buttons) button->installEventFilter(keys);
    return keys;
}

bool RadioKeys::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress) return QObject::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->modifiers() & ~Qt::KeypadModifier) return false;
    int step = 0;
    switch (key->key()) {
    case Qt::Key_Up:
    case Qt::Key_Left: step = -1; break;
    case Qt::Key_Down:
    case Qt::Key_Right: step = 1; break;
    default: return false;
    }
    const qsizetype from = m_buttons.indexOf(qobject_cast<RadioButton*>(watched));
    if (from < 0) return false;
    for (qsizetype at = from + step; at >= 0 && at < m_buttons.size(); at += step) {
        RadioButton* next = m_buttons[at];
        if (!next->isVisible() || !next->isEnabled() || !next->isUserInteractionEnabled()) continue;
        next->setFocus(step < 0 ? Qt::BacktabFocusReason : Qt::TabFocusReason);
        if (!next->isSelected()) next->click();
        break;
    }
    // At either end the focus stays where it is.
    return true;
}

void RadioButton::initializeImages()
{
    setStateImages(QStringLiteral("RadioOff"), QStringLiteral("RadioDown"), QStringLiteral("RadioOn"));
    // The checkbox's faded squares made before this are not a radio button's: the disabled
    // states are faded from the round images instead.
    setImage(QImage(), Disabled);
    setImage(QImage(), Selected | Disabled);
}

namespace {

// `circle` with a solid dot of `colour` in its middle: a radio button's chosen state.
QImage withDot(const QImage& circle, const QColor& colour)
{
    if (circle.isNull()) return circle;
    QImage dotted = circle.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&dotted);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    // In points: on a picture of a higher resolution the painter scales by it.
    const QSizeF size = QSizeF(dotted.size()) / dotted.devicePixelRatio();
    const double radius = std::min(size.width(), size.height()) * 0.24;
    painter.drawEllipse(QPointF(size.width() / 2, size.height() / 2), radius, radius);
    return dotted;
}

}  // namespace

DifficultyButton::DifficultyButton(QWidget* parent) : RadioButton(parent) { initializeCommon(); }

void DifficultyButton::initializeImages()
{
    setImage(colorizedImageNamed(QStringLiteral("RadioOff")), Normal);
    setImage(colorizedImageNamed(QStringLiteral("RadioDown")), Highlighted);
    // Washed out in one colour the round images' dot all but vanishes: the chosen one is the
    // light circle with a solid dark dot in its middle, the button colour deepened.
    const QImage chosen = withDot(colorizedImageNamed(QStringLiteral("RadioOff")), GameUI::introButtonColor().darker(400));
    setImage(chosen.isNull() ? colorizedImageNamed(QStringLiteral("RadioDown")) : chosen, Selected | Highlighted);
    setImage(chosen.isNull() ? colorizedImageNamed(QStringLiteral("RadioOn")) : chosen, Selected);
}


QColor DifficultyButton::captionColor() const { return GameUI::introTextColor(); }

QImage DifficultyButton::colorizedImageNamed(const QString& name)
{
    const QImage image = BundleImages::imageNamed(name);
    if (image.isNull()) return image;
    return UIImageCorvel::washedOutImage(image, GameUI::introButtonColor());
}
