// The label family and the counting of StandardLabel.
#include "ui/toolkit/StandardLabel.h"

#include "ui/toolkit/FontBook.h"
#include "ui/toolkit/GameUI.h"
#include "ui/toolkit/KeptText.h"
#include "ui/toolkit/NSAttributedString+Corvel.h"

#include <QCoreApplication>
#include <QHash>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QTextDocument>
#include <cmath>
#include <memory>

// --- Counting state -----------------------------------------------------------------------------

int CountingState::currentValue() const
{
    // A total time of zero counts as over from the start, so this return also keeps the division
    // below from dividing by zero.
    if (progress >= totalTime) return destinationValue;
    // The fraction is cut off toward zero: from 10 to 20 over 2 seconds, half a second in gives
    // 0.25 * 10 + 10 = 12.5, shown as 12.
    return int(std::trunc(progress / totalTime * double(destinationValue - startingValue) + startingValue));
}

void CountingState::stopTimer()
{
    if (timer) timer->invalidate();
    // The empty pointer is what the rest reads as "not counting": isCounting turns false and
    // gainOrLossColor goes back to the resting colour.
    timer.reset();
}

void CountingState::advance()
{
    const double now = UIClock::current().now();
    // The time really passed is added, not a fixed step, so late or dropped ticks do not lengthen
    // the count.
    progress += now - lastUpdate;
    lastUpdate = now;
}

bool CountingState::finishIfOver()
{
    if (progress < totalTime) return false;
    stopTimer();
    progress = totalTime;
    // The value reached becomes the start of the next count; setToInt32 compares its new value
    // with it.
    startingValue = destinationValue;
    return true;
}

QColor CountingState::gainOrLossColor() const
{
    return gainOrLossColor(GameUI::valueColor(), GameUI::deltaPlusColor(), GameUI::deltaMinusColor());
}

QColor CountingState::gainOrLossColor(const QColor& resting, const QColor& gain, const QColor& loss) const
{
    // Without a timer the two values say nothing about a movement on screen. While one runs, 5 to
    // 9 takes the gain colour and 9 to 5 the loss colour.
    if (!timer || startingValue == destinationValue) return resting;
    return startingValue < destinationValue ? gain : loss;
}

// --- StandardLabel ------------------------------------------------------------------------------

StandardLabel::StandardLabel(QWidget* parent) : QLabel(parent) { initializeCommon(); }

// The display link's callback holds a bare pointer to this label, so the ticks must end before the
// label does.
StandardLabel::~StandardLabel() { m_count.stopTimer(); }

// Each limit belongs to the step above it: a height of 399 gives 18, a height of 400 gives 19.
double StandardLabel::standardFontSize()
{
    const double height = GameUI::screenHeight();
    if (height < 370) return 17;
    if (height < 400) return 18;
    if (height < 750) return 19;
    return 21;
}

// The size comes through the virtual labelFontSize, so a subclass that changes the size alone
// keeps this font.
QFont StandardLabel::labelFont() const { return FontBook::fontWithName(GameUI::bodyFontName(), labelFontSize()); }
double StandardLabel::labelFontSize() const { return standardFontSize(); }
QColor StandardLabel::labelColor() const { return GameUI::textColor(); }

// A virtual call made during construction reaches no further than the class being built.
// StandardLabel's own run therefore applies its own font and colour, and a subclass whose
// constructor left this call out would keep them.
void StandardLabel::initializeCommon()
{
    setTextFormat(Qt::PlainText);
    // The text colour is the palette's window text wherever the label stands: left to itself a
    // widget takes its parent's roles, and inside a list's viewport that is the list's text colour.
    setForegroundRole(QPalette::WindowText);
    setTextColor(labelColor());
    setAutoFillBackground(false);
    setAttribute(Qt::WA_TranslucentBackground);
    setFont(labelFont());
}

void StandardLabel::setText(const QString& text)
{
    // Dropped even if the words are the same: activeAttributed compares strings, so an old
    // attributed text left here would stay in force over an equal plain text.
    m_attributed.reset();
    releaseWrappedMinimum();
    QLabel::setText(text);
    updateGeometry();
}

void StandardLabel::releaseWrappedMinimum()
{
    if (m_wrappedMinimum < 0) return;
    // A minimum height that has since been set to another value is not the label's own, and it
    // stays.
    if (minimumHeight() == m_wrappedMinimum) setMinimumHeight(0);
    m_wrappedMinimum = -1;
}

void StandardLabel::setAttributedText(const AttributedString& text)
{
    m_attributed = text;
    // The qualified call passes by the virtual setText, which would drop the attributed text just
    // stored. In SmallCapsHelpLabel it would also come back here without end.
    QLabel::setText(text.string());
    // The same words with other attributes are no change to QLabel, so the new geometry and the
    // repaint are asked for here.
    updateGeometry();
    update();
}

const AttributedString* StandardLabel::activeAttributed() const
{
    // The string comparison puts a left-over attributed text out of force once QLabel holds other
    // words. The pointer leads into m_attributed, so it must not be kept past the next change of
    // text.
    return m_attributed && m_attributed->string() == text() ? &*m_attributed : nullptr;
}

std::optional<AttributedString> StandardLabel::attributedText() const
{
    if (const AttributedString* a = activeAttributed()) return *a;
    return std::nullopt;
}

// The palette is the colour's one home: textColor and the painting read it back from there, so
// there is no second copy to keep in step.
void StandardLabel::setTextColor(const QColor& color)
{
    QPalette p = palette();
    p.setColor(QPalette::WindowText, color);
    setPalette(p);
}

QColor StandardLabel::textColor() const { return palette().color(QPalette::WindowText); }

void StandardLabel::setToInt32(int value, const QString& suffix, bool animated)
{
    // The old link goes first, so a call during a count leaves no earlier ticks running.
    m_count.stopTimer();
    m_count.progress = 0;
    m_count.totalTime = GameUI::standardDuration();
    m_count.lastUpdate = UIClock::current().now();
    m_count.destinationValue = value;
    m_suffix = suffix;
    // With the start already at the value there is nothing to count, and the text is written at
    // once even when animated.
    if (animated && m_count.startingValue != value) {
        startDisplayLink();
        // The text is left as it was until the first tick, when updateValue writes it.
        return;
    }
    m_count.startingValue = value;
    // Progress at the total makes currentValue give the destination, and the starting value set
    // above is where the next animated call begins.
    m_count.progress = m_count.totalTime;
    updateText();
}

void StandardLabel::startDisplayLink()
{
    // The tick calls the virtual updateValue, so an override in a subclass takes part in the
    // count.
    m_count.timer = UIClock::current().makeDisplayLink([this] { updateValue(); });
}

// The text goes through the virtual setText, so a subclass shows the number in its own way and an
// earlier attributed text gives way to it.
void StandardLabel::updateText()
{
    const QString number = QString::number(currentValue());
    setText(m_suffix.isEmpty() ? number : number + m_suffix);
}

// The order matters: the time is added before the end is tested, and the text is written last, so
// the tick that ends the count also shows the destination.
void StandardLabel::updateValue()
{
    m_count.advance();
    m_count.finishIfOver();
    updateText();
}

QSize StandardLabel::sizeHint() const
{
    const AttributedString* attributed = activeAttributed();
    if (!attributed) return keptMeasure(Measure::SizeHint, -1);
    // A label that has no width yet has nothing to wrap to, so its text is measured unwrapped,
    // marked by -1.
    const double wrapWidth = wordWrap() && width() > 0 ? contentsRect().width() : -1;
    const QSizeF size = KeptText::size(*attributed, font(), textColor(), wrapWidth);
    const QMargins m = contentsMargins();
    // Rounded up so that no fraction of a glyph is cut: a text 40.2 wide between margins of 2 asks
    // for 41 + 4 = 45.
    return QSize(int(std::ceil(size.width())) + m.left() + m.right(), int(std::ceil(size.height())) + m.top() + m.bottom());
}

QSize StandardLabel::minimumSizeHint() const
{
    // For an attributed text the minimum is the full measured size, so a layout that keeps to it
    // does not squeeze the words.
    return activeAttributed() ? sizeHint() : keptMeasure(Measure::MinimumSizeHint, -1);
}

bool StandardLabel::hasHeightForWidth() const { return activeAttributed() ? wordWrap() : QLabel::hasHeightForWidth(); }

int StandardLabel::heightForWidth(int width) const
{
    const AttributedString* attributed = activeAttributed();
    if (attributed) return int(std::ceil(KeptText::size(*attributed, font(), textColor(), width).height()));
    // The kept answer is a QSize for every kind of question; for this one the height alone carries
    // meaning.
    return keptMeasure(Measure::HeightForWidth, width).height();
}

namespace {

// A question put to QLabel about its plain text, with everything its answer depends on.
struct PlainMeasure {
    int measure;
    // It is -1 for the two size hints, which are asked without a width.
    int width;
    QString text;
    QFont font;
    int alignment;
    bool wordWrap;
    int margin;
    int indent;
    QMargins margins;
    int frameWidth;
    QSize minimum, maximum;
    bool operator==(const PlainMeasure& o) const
    {
        // The numbers are compared first and the text and font last, so most unlike questions part
        // before the dearer comparisons.
        return measure == o.measure && width == o.width && alignment == o.alignment && wordWrap == o.wordWrap &&
               margin == o.margin && indent == o.indent && margins == o.margins && frameWidth == o.frameWidth &&
               minimum == o.minimum && maximum == o.maximum && text == o.text && font == o.font;
    }
};
// The hash leaves out some fields, such as wordWrap and the margins. Questions that differ there
// may share a bucket, and operator== still tells them apart. A field hashed here must also be
// compared there, or equal questions could hash differently.
size_t qHash(const PlainMeasure& m, size_t seed)
{
    return qHashMulti(seed, m.measure, m.width, m.text, m.font, m.alignment, m.margin, m.indent, m.frameWidth,
                      m.minimum.width(), m.maximum.width());
}

// The answers: QLabel measures a text anew for every new label and every width it is asked
// about, and a screen built again asks the same questions of labels alike.
QHash<PlainMeasure, QSize>& plainMeasures()
{
    // They hold fonts: they go with the application object, before the font system.
    static QHash<PlainMeasure, QSize>* answers = [] {
        // The static's initializer runs once, so the routine is registered once. It empties the
        // table and does not delete it, so the reference handed out stays valid.
        qAddPostRoutine([] { plainMeasures().clear(); });
        return new QHash<PlainMeasure, QSize>;
    }();
    return *answers;
}

// It rises for answers newly put in the table; questions about text that is not plain go to QLabel
// uncounted.
std::uint64_t g_plainMeasuresAsked = 0;

}  // namespace

std::uint64_t StandardLabel::plainMeasuresAsked() { return g_plainMeasuresAsked; }

QSize StandardLabel::keptMeasure(Measure measure, int width) const
{
    // Only a plain text QLabel draws and measures by itself (no picture, control or mnemonic).
    ensurePolished();
    // The buddy and the interaction flags are not part of the key, so labels that have them must
    // not share kept answers.
    const bool plain = textFormat() == Qt::PlainText && !text().isEmpty() && !buddy() &&
                       !(textInteractionFlags() & (Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard));
    // The calls are qualified because the label's own overrides would lead straight back to
    // keptMeasure.
    const auto ask = [&] {
        switch (measure) {
        case Measure::SizeHint: return QLabel::sizeHint();
        case Measure::MinimumSizeHint: return QLabel::minimumSizeHint();
        case Measure::HeightForWidth: return QSize(0, QLabel::heightForWidth(width));
        }
        return QSize();
    };
    if (!plain) return ask();
    // Read after ensurePolished, since polishing may still change the font and other values of the
    // key.
    const PlainMeasure question{int(measure), width, text(), font(), int(alignment()), wordWrap(), margin(), indent(),
                                contentsMargins(), frameWidth(), minimumSize(), maximumSize()};
    QHash<PlainMeasure, QSize>& answers = plainMeasures();
    if (const auto kept = answers.constFind(question); kept != answers.constEnd()) return *kept;
    const QSize answer = ask();
    ++g_plainMeasuresAsked;
    // A full table is emptied whole; the cost is measuring again. The answer in hand is a copy, so
    // clearing does not touch it.
    if (answers.size() >= 20000) answers.clear();  // a bound, never reached by a session's words
    answers.insert(question, answer);
    return answer;
}

void StandardLabel::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    // Layouts size a label by its preferred size: a wrapped text asks for the height it needs
    // at the width it was given.
    if (activeAttributed() && wordWrap()) {
        const int needed = heightForWidth(width());
        // A new minimum can make the layout resize the label again; the comparison ends that round
        // once the height fits the width.
        if (needed != minimumHeight()) setMinimumHeight(needed);
        // Noted even when nothing changed, so that releaseWrappedMinimum can recognise the height
        // as the label's own.
        m_wrappedMinimum = needed;
    } else {
        // The text is plain or no longer wraps, so a height taken for earlier wrapped words is
        // given back.
        releaseWrappedMinimum();
    }
}

// An indent of -1, QLabel's default, counts as none because it adds space only beside a frame.
// Right-to-left text is left to QLabel, since paintEvent forces left to right on the words it
// draws itself.
bool StandardLabel::drawsPlainTextItself() const
{
    // The plain text as QLabel draws it, when nothing but the text is to be drawn: no frame,
    // indent, margin, mnemonic or text control of QLabel's own.
    return textFormat() == Qt::PlainText && frameShape() == QFrame::NoFrame && indent() <= 0 && margin() == 0 &&
           !buddy() && !(textInteractionFlags() & (Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard)) &&
           !text().isEmpty() && !text().isRightToLeft();
}

// There are three ways through: plain text that QLabel must draw, with the shadow put under it
// first; plain text drawn here from KeptText; and attributed text drawn from a laid-out document.
void StandardLabel::paintEvent(QPaintEvent* event)
{
    const AttributedString* attributed = activeAttributed();
    if (!attributed) {
        const bool drawnHere = drawsPlainTextItself();
        if (!drawnHere) {
            // Rich text gets no shadow here, because drawing its string as plain words would show
            // the markup.
            if (m_shadowColor.isValid() && textFormat() != Qt::RichText && !text().isEmpty()) {
                // This painter ends with its block, before QLabel::paintEvent opens its own: a
                // widget takes one active painter at a time.
                QPainter shadow(this);
                shadow.setFont(font());
                shadow.setPen(m_shadowColor);
                const int flags = int(QStyle::visualAlignment(layoutDirection(), alignment())) | (wordWrap() ? int(Qt::TextWordWrap) : 0);
                KeptText::drawText(shadow, contentsRect().translated(1, 1), flags, text());
            }
            QLabel::paintEvent(event);
            return;
        }
        QPainter painter(this);
        const QRect area = contentsRect();
        const int wrap = wordWrap() ? int(Qt::TextWordWrap) : 0;
        // The shadow a point down and right, in the label's alignment; the words go over it.
        if (m_shadowColor.isValid()) {
            painter.setPen(m_shadowColor);
            KeptText::drawText(painter, area.translated(1, 1), int(QStyle::visualAlignment(layoutDirection(), alignment())) | wrap,
                            text());
        }
        // As QLabel draws its words: in its visual alignment, left to right, in the palette's
        // colour of its foreground role for its state.
        QStyleOption option;
        option.initFrom(this);
        if (!isEnabled() && style()->styleHint(QStyle::SH_DitherDisabledText, &option, this)) {
            // Ended by hand for the same reason, as this painter would otherwise live until the
            // function returns.
            painter.end();
            QLabel::paintEvent(event);
            return;
        }
        painter.setPen(QPen(option.palette.brush(foregroundRole()), 1));
        KeptText::drawText(painter, area, int(QStyle::visualAlignment(Qt::LeftToRight, alignment())) | wrap | Qt::TextForceLeftToRight,
                        text());
        return;
    }
    QPainter painter(this);
    const QRect area = contentsRect();
    const double wrapWidth = wordWrap() ? area.width() : -1;
    // The shared pointer keeps this document alive through the whole paint, also while the
    // shadow's document is fetched.
    const std::shared_ptr<const QTextDocument> text = KeptText::document(*attributed, font(), textColor(), wrapWidth);
    const QSizeF size = KeptText::documentSize(*text, wrapWidth);
    double x = area.left();
    // In an area 100 wide, a text 60 wide moves 20 to the right when centred and 40 when aligned
    // right; with neither flag it starts at the left edge.
    if (alignment() & Qt::AlignHCenter) x += (area.width() - size.width()) / 2;
    else if (alignment() & Qt::AlignRight) x += area.width() - size.width();
    // Text taller than the label starts at its top: the first lines are never cut off.
    double y = area.top();
    // A text 30 high in an area of 50 leaves 20 to spare, so it drops 10 when centred and 20 at
    // the bottom; a text 70 high leaves 0.
    const double spare = std::max(0.0, area.height() - size.height());
    if (alignment() & Qt::AlignVCenter) y += spare / 2;
    else if (alignment() & Qt::AlignBottom) y += spare;
    if (m_shadowColor.isValid()) {
        // Every run in the one shadow colour.
        AttributedString shaded = *attributed;
        TextAttributes shadow;
        shadow.color = m_shadowColor;
        shaded.addAttributes(shadow, 0, shaded.length());
        // Laid out at the wrap width of the words, and drawn before them so that they lie over it.
        KeptText::drawDocument(*KeptText::document(shaded, font(), m_shadowColor, wrapWidth), painter, QPointF(x + 1, y + 1),
                               m_shadowColor);
    }
    KeptText::drawDocument(*text, painter, QPointF(x, y), textColor());
}

void StandardLabel::setShadowColor(const QColor& color)
{
    m_shadowColor = color;
    // The size hints leave the shadow out of account, so a repaint is enough.
    update();
}

// --- The family ---------------------------------------------------------------------------------

CaptionLabel::CaptionLabel(QWidget* parent) : StandardLabel(parent) { initializeCommon(); }
QFont CaptionLabel::labelFont() const { return FontBook::fontWithName(GameUI::boldFontName(), labelFontSize()); }

DashboardLabel::DashboardLabel(QWidget* parent) : StandardLabel(parent) { initializeCommon(); }
// A height of exactly 750 still gives 15.
double DashboardLabel::labelFontSize() const { return GameUI::screenHeight() > 750 ? 16 : 15; }

IntroLabel::IntroLabel(QWidget* parent) : StandardLabel(parent) { initializeCommon(); }
QColor IntroLabel::labelColor() const { return GameUI::introTextColor(); }

SmallLabel::SmallLabel(QWidget* parent) : StandardLabel(parent) { initializeCommon(); }
QFont SmallLabel::labelFont() const
{
    // The size follows the layout and not labelFontSize: a change to smallFontSize leaves this
    // font alone and reaches SmallCapsSmallLabel.
    return FontBook::fontWithName(GameUI::bodyFontName(), GameUI::bigLayout() ? 18 : 15);
}
// The steps are those of standardFontSize, two points lower, or three on the tallest screens (18
// against 21).
double SmallLabel::smallFontSize()
{
    const double height = GameUI::screenHeight();
    if (height < 370) return 15;
    if (height < 400) return 16;
    if (height < 750) return 17;
    return 18;
}

VerySmallLabel::VerySmallLabel(QWidget* parent) : StandardLabel(parent) { initializeCommon(); }
QFont VerySmallLabel::labelFont() const
{
    // As in SmallLabel, the layout sets the size here; verySmallFontSize serves labelFontSize and
    // SmallCapsVerySmallLabel.
    return FontBook::fontWithName(GameUI::bodyFontName(), GameUI::bigLayout() ? 16 : 13);
}
// Two points below smallFontSize on every step, so a change to one scale calls for a look at the
// other.
double VerySmallLabel::verySmallFontSize()
{
    const double height = GameUI::screenHeight();
    if (height < 370) return 13;
    if (height < 400) return 14;
    if (height < 750) return 15;
    return 16;
}

namespace {
// One place for the factor, so that the small-capital classes shrink their base sizes alike.
double smallCapsSize(double size) { return size * double(NSAttributedStringCorvel::kSmallCapsFactor); }
}  // namespace

SmallCapsLabel::SmallCapsLabel(QWidget* parent) : StandardLabel(parent) { initializeCommon(); }
// The two subclasses inherit this title font and override the size alone.
QFont SmallCapsLabel::labelFont() const { return FontBook::fontWithName(GameUI::titleFontName(), labelFontSize()); }
double SmallCapsLabel::labelFontSize() const { return smallCapsSize(standardFontSize()); }

SmallCapsSmallLabel::SmallCapsSmallLabel(QWidget* parent) : SmallCapsLabel(parent) { initializeCommon(); }
// The size is borrowed through a static call, since this class does not descend from SmallLabel.
double SmallCapsSmallLabel::labelFontSize() const { return smallCapsSize(SmallLabel::smallFontSize()); }

SmallCapsVerySmallLabel::SmallCapsVerySmallLabel(QWidget* parent) : SmallCapsLabel(parent) { initializeCommon(); }
double SmallCapsVerySmallLabel::labelFontSize() const { return smallCapsSize(VerySmallLabel::verySmallFontSize()); }

HelpLabel::HelpLabel(QWidget* parent) : StandardLabel(parent) { initializeCommon(); }
QFont HelpLabel::labelFont() const { return GameUI::descriptionFont(); }
QColor HelpLabel::labelColor() const { return GameUI::helpTextColor(); }

SmallCapsHelpLabel::SmallCapsHelpLabel(QWidget* parent) : HelpLabel(parent) { initializeCommon(); }
QFont SmallCapsHelpLabel::labelFont() const { return GameUI::boldDescriptionFont(); }
// Because it overrides the virtual setText, numbers written by updateText come out in small
// capitals too.
void SmallCapsHelpLabel::setText(const QString& text)
{
    // The label's font is the theme's bold description font: its name is the theme's.
    setAttributedText(NSAttributedStringCorvel::smallCapsAttributedStringWithTextNameSmallSize(
        text, GameUI::fontName(QStringLiteral("descriptionBold")), labelFontSize()));
}

StandardValue::StandardValue(QWidget* parent) : StandardLabel(parent) { initializeCommon(); }
QColor StandardValue::labelColor() const { return GameUI::valueColor(); }

BoldValue::BoldValue(QWidget* parent) : CaptionLabel(parent) { initializeCommon(); }
// The bold font comes from CaptionLabel; the colour is all that differs.
QColor BoldValue::labelColor() const { return GameUI::valueColor(); }

SmallValue::SmallValue(QWidget* parent) : SmallLabel(parent) { initializeCommon(); }
QColor SmallValue::labelColor() const { return GameUI::valueColor(); }
