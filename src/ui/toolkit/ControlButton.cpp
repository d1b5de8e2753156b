// Per-state content, layout and drawing of the game's buttons.
#include "ui/toolkit/ControlButton.h"

#include "ui/toolkit/FocusRing.h"
#include "ui/toolkit/FocusScope.h"
#include "ui/toolkit/KeptText.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QPainter>
#include <cmath>

// Keeps images, backgrounds, titles and title colours by state, and works out from them the
// button's size, its layout and its picture. The current getters go through valueForState, so a
// change of state needs a repaint but no copying of content. layoutContent places image and title
// for painting and for imageRect and titleRect, while the size hints add up the same parts without
// it. Mouse input is switched apart from the enabled state, and the key handlers check that switch
// themselves.
ControlButton::ControlButton(QWidget* parent) : QAbstractButton(parent)
{
    // The title font is copied once here; a later setFont on the widget does not reach the title,
    // setTitleFont does.
    m_titleFont = font();
    setFocusPolicy(Qt::TabFocus);
}

// Tries the exact state, then Selected, then Normal. A pressed, selected button is in state 5 (1 +
// 4): with nothing stored under 5 it takes the entry for 4, and failing that the one for 0. With
// no normal entry either, the result is a default value (null image, null string, invalid colour),
// which the callers must allow for.
template <class T>
T ControlButton::valueForState(const QHash<int, T>& values) const
{
    const int state = controlState();
    if (values.contains(state)) return values.value(state);
    if ((state & Selected) && values.contains(Selected)) return values.value(Selected);
    return values.value(Normal);
}

int ControlButton::controlState() const
{
    int state = Normal;
    if (isDown()) state |= Highlighted;
    if (!isEnabled()) state |= Disabled;
    if (m_selected) state |= Selected;
    return state;
}

void ControlButton::setImage(const QImage& image, int state)
{
    // A null image has to be taken out, not stored: a stored one would count as the state's own
    // and stop the fall back to the selected or normal image.
    if (image.isNull()) m_images.remove(state);
    else m_images.insert(state, image);
    updateGeometry();
    update();
}

void ControlButton::setBackgroundImage(const QImage& image, int state)
{
    if (image.isNull()) m_backgrounds.remove(state);
    else m_backgrounds.insert(state, image);
    updateGeometry();
    update();
}

void ControlButton::setTitle(const QString& title, int state)
{
    // Null and empty differ here: a null title removes the entry, so the state falls back, while
    // an empty one is stored and shows no words in that state.
    if (title.isNull()) m_titles.remove(state);
    else m_titles.insert(state, title);
    // The normal title is the button's text: what a screen reader says.
    if (state == Normal) QAbstractButton::setText(title);
    updateGeometry();
    update();
}

void ControlButton::setTitleColor(const QColor& color, int state)
{
    m_titleColors.insert(state, color);
    update();
}

QImage ControlButton::currentImage() const
{
    // Only an image for the exact state prevents dimming. A disabled, selected button is in state
    // 6 (2 + 4); if images exist for 4 and 0 alone, the one for 4 is found and dimmed.
    if (!isEnabled() && m_adjustsImageWhenDisabled && !m_images.contains(controlState())) {
        // The platform dims an image that has no disabled form.
        const QImage image = valueForState(m_images);
        if (image.isNull()) return image;
        QImage dimmed(image.size(), QImage::Format_ARGB32_Premultiplied);
        // A new QImage has undefined pixels, so it is cleared before the half-opaque picture is
        // blended onto it.
        dimmed.fill(Qt::transparent);
        QPainter p(&dimmed);
        p.setOpacity(kDisabledAlpha);
        p.drawImage(0, 0, image);
        return dimmed;
    }
    return valueForState(m_images);
}

QImage ControlButton::currentBackgroundImage() const { return valueForState(m_backgrounds); }

// The same exact-state rule as for the image, but a button without any background is not faded, so
// its title keeps its own alpha.
bool ControlButton::fadedWhenDisabled() const
{
    return !isEnabled() && m_adjustsImageWhenDisabled && !m_backgrounds.contains(controlState()) && !currentBackgroundImage().isNull();
}
QString ControlButton::currentTitle() const { return valueForState(m_titles); }

QColor ControlButton::currentTitleColor() const
{
    const QColor color = valueForState(m_titleColors);
    return color.isValid() ? color : palette().color(QPalette::ButtonText);
}

void ControlButton::setTitleFont(const QFont& font)
{
    m_titleFont = font;
    updateGeometry();
    update();
}

void ControlButton::setTitleAlpha(double alpha)
{
    m_titleAlpha = alpha;
    update();
}

void ControlButton::setContentEdgeInsets(const QMarginsF& insets)
{
    m_contentInsets = insets;
    updateGeometry();
    update();
}

void ControlButton::setImageEdgeInsets(const QMarginsF& insets)
{
    // The size hints do not count these insets, which only move the image inside the content, so a
    // repaint is enough.
    m_imageInsets = insets;
    update();
}

void ControlButton::setTitleEdgeInsets(const QMarginsF& insets)
{
    m_titleInsets = insets;
    update();
}

void ControlButton::setContentHorizontalAlignment(Qt::Alignment alignment)
{
    m_horizontalAlignment = alignment;
    update();
}

void ControlButton::setSelected(bool selected)
{
    if (m_selected == selected) return;
    m_selected = selected;
    // m_selected is already set at this point, so whatever answers the toggled() signal sees the
    // new selection.
    if (isCheckable()) setChecked(selected);
    update();
}

void ControlButton::setUserInteractionEnabled(bool enabled)
{
    // The attribute lets mouse events through to what lies beneath but does not stop keys;
    // keyPressEvent and keyReleaseEvent test it for that reason.
    setAttribute(Qt::WA_TransparentForMouseEvents, !enabled);
}

bool ControlButton::isUserInteractionEnabled() const { return !testAttribute(Qt::WA_TransparentForMouseEvents); }

void ControlButton::setBackgroundMirrored(bool mirrored)
{
    m_backgroundMirrored = mirrored;
    update();
}

void ControlButton::setAvailable(bool available)
{
    setUserInteractionEnabled(available);
    setTitleAlpha(available ? 1.0 : 0.5);
    // A greyed button is no stop of Tab: the keys never rest where Return does nothing. Holding
    // them when it greys, it hands them on to the next control.
    FocusScope::setTabStop(this, available);
}

QSizeF ControlButton::titleTextSize() const
{
    const QString title = currentTitle();
    // Font metrics give a line's height even for no text, which would make a button with only an
    // image too tall.
    if (title.isEmpty()) return QSizeF(0, 0);
    return measureTitle(title).size;
}

// Holds one title at a time. Another title or font replaces the whole record, which also sets
// elidedWidth back to -1 and so drops the old elision. The returned reference is to that shared
// record, so its content changes with the next title measured.
const ControlButton::TitleMeasure& ControlButton::measureTitle(const QString& title) const
{
    if (!m_measure.isFor(title, m_titleFont)) {
        const QFontMetricsF metrics(m_titleFont);
        m_measure = TitleMeasure();
        m_measure.title = title;
        m_measure.font = m_titleFont;
        m_measure.size = QSizeF(metrics.horizontalAdvance(title), metrics.height());
    }
    return m_measure;
}

QString ControlButton::elidedTitle(const QString& title, double width) const
{
    const TitleMeasure& measure = measureTitle(title);
    // `measure` refers to m_measure itself, so the new elision is written there. The starting -1
    // matches no width that paintEvent passes, as that is at least 0.5.
    if (measure.elidedWidth != width) {
        m_measure.elided = QFontMetricsF(m_titleFont).elidedText(title, Qt::ElideRight, width);
        m_measure.elidedWidth = width;
    }
    return m_measure.elided;
}

void ControlButton::setTitleWraps(bool wraps)
{
    if (m_titleWraps == wraps) return;
    m_titleWraps = wraps;
    QSizePolicy policy = sizePolicy();
    policy.setHeightForWidth(wraps);
    setSizePolicy(policy);
    updateGeometry();
    update();
}

namespace controlbutton {

// The size of `title` wrapped to `width` in `font`.
QSizeF wrappedSize(const QString& title, const QFont& font, double width)
{
    if (title.isEmpty()) return QSizeF(0, 0);
    // The huge height leaves the width as the only limit on wrapping. A width of zero or less,
    // when image and insets use up the room, counts as 1. A single word wider than the line can
    // overhang it, so the result is cut back to the width: a 60 point word in 40 gives 40.
    const QRectF bounds = QFontMetricsF(font).boundingRect(QRectF(0, 0, std::max(1.0, width), 1e6), Qt::TextWordWrap, title);
    return QSizeF(std::min(bounds.width(), std::max(1.0, width)), bounds.height());
}

}  // namespace controlbutton

int ControlButton::heightForWidth(int width) const
{
    if (!m_titleWraps) return QAbstractButton::heightForWidth(width);
    const QSizeF imageSize = currentImage().isNull() ? QSizeF(0, 0) : currentImage().deviceIndependentSize();
    // With a width of 120, side insets of 10 each and an image 20 wide, the title wraps within 80.
    const double titleWidth = width - m_contentInsets.left() - m_contentInsets.right() - imageSize.width();
    const QSizeF title = controlbutton::wrappedSize(currentTitle(), m_titleFont, titleWidth);
    double height = std::max(imageSize.height(), title.height()) + m_contentInsets.top() + m_contentInsets.bottom();
    const QImage background = currentBackgroundImage();
    if (!background.isNull()) height = std::max(height, double(background.height()));
    return int(std::ceil(height));
}

QSize ControlButton::minimumSizeHint() const
{
    if (!m_titleWraps) return sizeHint();
    // A wrapping title gives way to the width it is given: a line of a few letters at least.
    const QSize full = sizeHint();
    // With letters averaging 7 points and side insets of 6 each, the least width is 8 * 7 + 12 =
    // 68. A button whose full width is only 50 keeps 50.
    const int least = int(std::ceil(QFontMetricsF(m_titleFont).averageCharWidth() * 8 + m_contentInsets.left() + m_contentInsets.right()));
    return QSize(std::min(full.width(), least), full.height());
}

void ControlButton::layoutContent(QRectF* imageFrame, QRectF* titleFrame) const
{
    const QRectF content = QRectF(rect()) - m_contentInsets - keepOut();
    // An image kept at twice its size in pixels takes half as many points.
    const QSizeF imageSize = currentImage().isNull() ? QSizeF(0, 0) : currentImage().deviceIndependentSize();
    // The title gets what the image leaves of the content's width.
    const double titleWidth = std::max(0.0, content.width() - imageSize.width());
    QSizeF titleSize = m_titleWraps ? controlbutton::wrappedSize(currentTitle(), m_titleFont, titleWidth) : titleTextSize();
    // In content 200 wide with an image of 30, a title of 190 is cut to 170 and fills the row. A
    // title of 50 makes a total of 80, so centring starts the image at 60 and the title at 90.
    titleSize.setWidth(std::min(titleSize.width(), titleWidth));
    const double total = imageSize.width() + titleSize.width();
    double x = content.left();
    if (m_horizontalAlignment & Qt::AlignHCenter) x += (content.width() - total) / 2;
    const double middle = content.center().y();
    QRectF image(QPointF(x, middle - imageSize.height() / 2), imageSize);
    QRectF title(QPointF(x + imageSize.width(), middle - titleSize.height() / 2), titleSize);
    // Insets move a part by half their difference, as they would in a centred frame.
    const auto shift = [](QRectF r, const QMarginsF& m) {
        // Insets of 10 left and 4 right move the part 3 points to the right; equal insets cancel
        // out. The size stays the same, and image and title move independently.
        return r.translated((m.left() - m.right()) / 2, (m.top() - m.bottom()) / 2);
    };
    *imageFrame = shift(image, m_imageInsets);
    *titleFrame = shift(title, m_titleInsets);
}

QRectF ControlButton::imageRect() const
{
    QRectF image, title;
    layoutContent(&image, &title);
    return image;
}

QRectF ControlButton::titleRect() const
{
    QRectF image, title;
    layoutContent(&image, &title);
    return title;
}

QSize ControlButton::platformSizeHint() const
{
    const QImage image = currentImage();
    const QSizeF title = titleTextSize();
    const QSizeF imageSize = image.isNull() ? QSizeF(0, 0) : image.deviceIndependentSize();
    QSizeF size(imageSize.width() + title.width() + m_contentInsets.left() + m_contentInsets.right(),
                std::max(imageSize.height(), title.height()) + m_contentInsets.top() + m_contentInsets.bottom());
    const QImage background = currentBackgroundImage();
    // The background can only enlarge the button, never shrink it below its content.
    if (!background.isNull()) size = size.expandedTo(QSizeF(background.size()));
    return QSize(int(std::ceil(size.width())), int(std::ceil(size.height())));
}

QSize ControlButton::sizeHint() const { return platformSizeHint(); }

void ControlButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QImage background = currentBackgroundImage();
    // A disabled button whose background has no disabled form of its own (a bead) is drawn faded,
    // its title with it, as a disabled image is dimmed.
    const bool faded = fadedWhenDisabled();
    if (!background.isNull()) {
        painter.setOpacity(faded ? kDisabledAlpha : 1.0);
        painter.drawImage(QRectF(rect()), m_backgroundMirrored ? background.mirrored(true, false) : background);
        // Full opacity again before the image, since currentImage has already dimmed one without a
        // disabled form; fading it twice would leave a quarter.
        painter.setOpacity(1.0);
    }
    QRectF imageFrame, titleFrame;
    layoutContent(&imageFrame, &titleFrame);
    const QImage image = currentImage();
    if (!image.isNull()) painter.drawImage(imageFrame, image);
    const QString title = currentTitle();
    if (!title.isEmpty()) {
        // The two alphas multiply: a title at half alpha on a faded button is drawn at 0.25.
        painter.setOpacity(m_titleAlpha * (faded ? kDisabledAlpha : 1.0));
        painter.setFont(m_titleFont);
        // The frame is often exactly as wide as the measured title, so half a point of slack keeps
        // rounding from cutting a title that fits. The wrapped title gets the same slack below,
        // against an extra line break.
        const QString shown = m_titleWraps ? title : elidedTitle(title, titleFrame.width() + 0.5);
        const auto drawTitle = [&](const QPointF& offset) {
            if (m_titleWraps) {
                KeptText::drawText(painter, titleFrame.adjusted(0, 0, 0.5, 0).translated(offset),
                                     int(m_titleAlignment | Qt::AlignVCenter) | Qt::TextWordWrap, title);
            } else {
                KeptText::drawText(painter, titleFrame.translated(offset), int(m_titleAlignment | Qt::AlignVCenter) | Qt::TextSingleLine,
                                     shown);
            }
        };
        if (m_titleHalo.isValid() && !m_titleWraps) {
            // One line, placed in the title's frame as the plain title is: its halo under it.
            const QFontMetricsF metrics(m_titleFont);
            const double width = metrics.horizontalAdvance(shown);
            double x = titleFrame.left();
            if (m_titleAlignment & Qt::AlignRight) x = titleFrame.right() - width;
            else if (m_titleAlignment & Qt::AlignHCenter) x = titleFrame.center().x() - width / 2;
            // Centres the line's full height, then goes down by the ascent: with a middle of 20, a
            // height of 16 and an ascent of 12, the baseline is at 24.
            const double baseline = titleFrame.center().y() - metrics.height() / 2 + metrics.ascent();
            m_haloedTitle.draw(painter, shown, m_titleFont, kTitleHaloWidth, QPointF(x, baseline), currentTitleColor(), m_titleHalo);
        } else {
            // The shadow a point down and right of the words, under them.
            if (m_titleShadowColor.isValid()) {
                painter.setPen(m_titleShadowColor);
                drawTitle(QPointF(1, 1));
            }
            painter.setPen(currentTitleColor());
            drawTitle(QPointF(0, 0));
        }
    }
    if (FocusRing::shows(this)) FocusRing::paint(painter, QRectF(rect()));
}

namespace {
// Enter on the number pad carries the keypad modifier, so that one is allowed, as is Shift. With
// Ctrl, Alt or Meta held the key does not count as a press of the button.
bool isReturn(const QKeyEvent* event)
{
    return (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
           !(event->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier));
}
bool isSpace(const QKeyEvent* event) { return event->key() == Qt::Key_Space && !event->modifiers(); }
}  // namespace

void ControlButton::keyPressEvent(QKeyEvent* event)
{
    // An untouchable button takes no keys either: they go on to the screen.
    if ((isReturn(event) || isSpace(event)) && !isUserInteractionEnabled()) {
        event->ignore();
        return;
    }
    // Return presses the focused button, as Space does.
    if (isReturn(event)) {
        // Holding Return clicks once; the repeats are still accepted, so they do not travel on to
        // the parent.
        if (!event->isAutoRepeat()) click();
        event->accept();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

// Mirrors the test in keyPressEvent, so that the release goes on to the parent as the press did.
// Otherwise the base class handles it, which for Space is where the click happens.
void ControlButton::keyReleaseEvent(QKeyEvent* event)
{
    if ((isReturn(event) || isSpace(event)) && !isUserInteractionEnabled()) {
        event->ignore();
        return;
    }
    QAbstractButton::keyReleaseEvent(event);
}
