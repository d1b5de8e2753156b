// The label family and the counting of StandardLabel.
#include "ui/toolkit/StandardLabel.h"

#include "ui/toolkit/FontBook.h"
#include "ui/toolkit/GameUI.h"
#include "ui/toolkit/NSAttributedString+Corvel.h"

#include <QAbstractTextDocumentLayout>
#include <QHash>
#include <QPainter>
#include <QTextDocument>
#include <QStyle>
#include <cmath>
#include <memory>

// --- Counting state -----------------------------------------------------------------------------

int CountingState::currentValue() const
{
    if (progress >= totalTime) return destinationValue;
    return int(std::trunc(progress / totalTime * double(destinationValue - startingValue) + startingValue));
}

void CountingState::stopTimer()
{
    if (timer) timer->invalidate();
    timer.reset();
}

void CountingState::advance()
{
    const double now = UIClock::current().now();
    progress += now - lastUpdate;
    lastUpdate = now;
}

bool CountingState::finishIfOver()
{
    if (progress < totalTime) return false;
    stopTimer();
    progress = totalTime;
    startingValue = destinationValue;
    return true;
}

QColor CountingState::gainOrLossColor() const
{
    return gainOrLossColor(GameUI::valueColor(), GameUI::deltaPlusColor(), GameUI::deltaMinusColor());
}

QColor CountingState::gainOrLossColor(const QColor& resting, const QColor& gain, const QColor& loss) const
{
    if (!timer || startingValue == destinationValue) return resting;
    return startingValue < destinationValue ? gain : loss;
}

// --- Laid-out text -------------------------------------------------------------------------------

namespace standardlabel {

// A label's attributed text (its shadow: in the shadow colour) laid out in a font and colour,
// wrapped to a width (none when negative).
struct LaidOut {
    bool shadow;
    QFont font;
    QColor color;
    double width;
    std::shared_ptr<QTextDocument> document;
};

// The layouts of each label's attributed text: laid out once, measured and drawn from then on,
// until the text changes (or the font, colour or width it is asked in). A label is laid out at a
// few widths at most: its preferred size and its wrapped width.
QHash<const StandardLabel*, QList<LaidOut>>& laidOutTexts()
{
    static QHash<const StandardLabel*, QList<LaidOut>> texts;
    return texts;
}

QTextDocument& laidOut(const StandardLabel* label, const AttributedString& attributed, bool shadow, const QFont& font,
                       const QColor& color, double width)
{
    QList<LaidOut>& kept = laidOutTexts()[label];
    for (const LaidOut& text : kept)
        if (text.shadow == shadow && text.width == width && text.color == color && text.font == font) return *text.document;
    AttributedString text = attributed;
    if (shadow) {
        // Every run in the one shadow colour.
        TextAttributes shaded;
        shaded.color = color;
        text.addAttributes(shaded, 0, text.length());
    }
    if (kept.size() >= 4) kept.removeFirst();
    kept.append({shadow, font, color, width, std::shared_ptr<QTextDocument>(text.makeDocument(font, color, width))});
    return *kept.last().document;
}

// As AttributedString::size and draw, from a laid-out document.
QSizeF sizeOf(QTextDocument& document, double width)
{
    if (width < 0) return QSizeF(document.idealWidth(), document.size().height());
    return document.size();
}

void draw(QTextDocument& document, QPainter& painter, const QPointF& topLeft, const QColor& color)
{
    painter.save();
    painter.translate(topLeft);
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette.setColor(QPalette::Text, color);
    document.documentLayout()->draw(&painter, context);
    painter.restore();
}

}  // namespace standardlabel

// --- StandardLabel ------------------------------------------------------------------------------

StandardLabel::StandardLabel(QWidget* parent) : QLabel(parent) { initializeCommon(); }

StandardLabel::~StandardLabel()
{
    m_count.stopTimer();
    standardlabel::laidOutTexts().remove(this);
}

double StandardLabel::standardFontSize()
{
    const double height = GameUI::screenHeight();
    if (height < 370) return 17;
    if (height < 400) return 18;
    if (height < 750) return 19;
    return 21;
}

QFont StandardLabel::labelFont() const { return FontBook::fontWithName(GameUI::bodyFontName(), labelFontSize()); }
double StandardLabel::labelFontSize() const { return standardFontSize(); }
QColor StandardLabel::labelColor() const { return GameUI::textColor(); }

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
    m_attributed.reset();
    standardlabel::laidOutTexts().remove(this);
    releaseWrappedMinimum();
    QLabel::setText(text);
    updateGeometry();
}

void StandardLabel::releaseWrappedMinimum()
{
    if (m_wrappedMinimum < 0) return;
    if (minimumHeight() == m_wrappedMinimum) setMinimumHeight(0);
    m_wrappedMinimum = -1;
}

void StandardLabel::setAttributedText(const AttributedString& text)
{
    m_attributed = text;
    standardlabel::laidOutTexts().remove(this);
    QLabel::setText(text.string());
    updateGeometry();
    update();
}

const AttributedString* StandardLabel::activeAttributed() const
{
    return m_attributed && m_attributed->string() == text() ? &*m_attributed : nullptr;
}

std::optional<AttributedString> StandardLabel::attributedText() const
{
    if (const AttributedString* a = activeAttributed()) return *a;
    return std::nullopt;
}

void StandardLabel::setTextColor(const QColor& color)
{
    QPalette p = palette();
    p.setColor(QPalette::WindowText, color);
    setPalette(p);
}

QColor StandardLabel::textColor() const { return palette().color(QPalette::WindowText); }

void StandardLabel::setToInt32(int value, const QString& suffix, bool animated)
{
    m_count.stopTimer();
    m_count.progress = 0;
    m_count.totalTime = GameUI::standardDuration();
    m_count.lastUpdate = UIClock::current().now();
    m_count.destinationValue = value;
    m_suffix = suffix;
    if (animated && m_count.startingValue != value) {
        startDisplayLink();
        return;
    }
    m_count.startingValue = value;
    m_count.progress = m_count.totalTime;
    updateText();
}

void StandardLabel::startDisplayLink()
{
    m_count.timer = UIClock::current().makeDisplayLink([this] { updateValue(); });
}

void StandardLabel::updateText()
{
    const QString number = QString::number(currentValue());
    setText(m_suffix.isEmpty() ? number : number + m_suffix);
}

void StandardLabel::updateValue()
{
    m_count.advance();
    m_count.finishIfOver();
    updateText();
}

QSize StandardLabel::sizeHint() const
{
    const AttributedString* attributed = activeAttributed();
    if (!attributed) return QLabel::sizeHint();
    const double wrapWidth = wordWrap() && width() > 0 ? contentsRect().width() : -1;
    const QSizeF size = standardlabel::sizeOf(standardlabel::laidOut(this, *attributed, false, font(), textColor(), wrapWidth), wrapWidth);
    const QMargins m = contentsMargins();
    return QSize(int(std::ceil(size.width())) + m.left() + m.right(), int(std::ceil(size.height())) + m.top() + m.bottom());
}

QSize StandardLabel::minimumSizeHint() const { return activeAttributed() ? sizeHint() : QLabel::minimumSizeHint(); }

bool StandardLabel::hasHeightForWidth() const { return activeAttributed() ? wordWrap() : QLabel::hasHeightForWidth(); }

int StandardLabel::heightForWidth(int width) const
{
    const AttributedString* attributed = activeAttributed();
    if (!attributed) return QLabel::heightForWidth(width);
    return int(std::ceil(standardlabel::sizeOf(standardlabel::laidOut(this, *attributed, false, font(), textColor(), width), width).height()));
}

void StandardLabel::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    // Layouts size a label by its preferred size: a wrapped text asks for the height it needs
    // at the width it was given.
    if (activeAttributed() && wordWrap()) {
        const int needed = heightForWidth(width());
        if (needed != minimumHeight()) setMinimumHeight(needed);
        m_wrappedMinimum = needed;
    } else {
        releaseWrappedMinimum();
    }
}

void StandardLabel::paintEvent(QPaintEvent* event)
{
    const AttributedString* attributed = activeAttributed();
    if (!attributed) {
        if (m_shadowColor.isValid() && textFormat() != Qt::RichText && !text().isEmpty()) {
            // The shadow is drawn as QLabel draws plain text (the same rectangle, alignment and
            // wrapping), a point down and right; the label's own drawing goes over it.
            QPainter shadow(this);
            shadow.setFont(font());
            shadow.setPen(m_shadowColor);
            const int flags = int(QStyle::visualAlignment(layoutDirection(), alignment())) | (wordWrap() ? int(Qt::TextWordWrap) : 0);
            shadow.drawText(contentsRect().translated(1, 1), flags, text());
        }
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    const QRect area = contentsRect();
    const double wrapWidth = wordWrap() ? area.width() : -1;
    QTextDocument& text = standardlabel::laidOut(this, *attributed, false, font(), textColor(), wrapWidth);
    const QSizeF size = standardlabel::sizeOf(text, wrapWidth);
    double x = area.left();
    if (alignment() & Qt::AlignHCenter) x += (area.width() - size.width()) / 2;
    else if (alignment() & Qt::AlignRight) x += area.width() - size.width();
    // Text taller than the label starts at its top: the first lines are never cut off.
    double y = area.top();
    const double spare = std::max(0.0, area.height() - size.height());
    if (alignment() & Qt::AlignVCenter) y += spare / 2;
    else if (alignment() & Qt::AlignBottom) y += spare;
    if (m_shadowColor.isValid())
        standardlabel::draw(standardlabel::laidOut(this, *attributed, true, font(), m_shadowColor, wrapWidth), painter,
                            QPointF(x + 1, y + 1), m_shadowColor);
    standardlabel::draw(text, painter, QPointF(x, y), textColor());
}

void StandardLabel::setShadowColor(const QColor& color)
{
    m_shadowColor = color;
    update();
}

// --- The family ---------------------------------------------------------------------------------

CaptionLabel::CaptionLabel(QWidget* parent) : StandardLabel(parent) { initializeCommon(); }
QFont CaptionLabel::labelFont() const { return FontBook::fontWithName(GameUI::boldFontName(), labelFontSize()); }

DashboardLabel::DashboardLabel(QWidget* parent) : StandardLabel(parent) { initializeCommon(); }
double DashboardLabel::labelFontSize() const { return GameUI::screenHeight() > 750 ? 16 : 15; }

IntroLabel::IntroLabel(QWidget* parent) : StandardLabel(parent) { initializeCommon(); }
QColor IntroLabel::labelColor() const { return GameUI::introTextColor(); }

SmallLabel::SmallLabel(QWidget* parent) : StandardLabel(parent) { initializeCommon(); }
QFont SmallLabel::labelFont() const
{
    return FontBook::fontWithName(GameUI::bodyFontName(), GameUI::bigLayout() ? 18 : 15);
}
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
    return FontBook::fontWithName(GameUI::bodyFontName(), GameUI::bigLayout() ? 16 : 13);
}
double VerySmallLabel::verySmallFontSize()
{
    const double height = GameUI::screenHeight();
    if (height < 370) return 13;
    if (height < 400) return 14;
    if (height < 750) return 15;
    return 16;
}

namespace {
double smallCapsSize(double size) { return size * double(NSAttributedStringCorvel::kSmallCapsFactor); }
}  // namespace

SmallCapsLabel::SmallCapsLabel(QWidget* parent) : StandardLabel(parent) { initializeCommon(); }
QFont SmallCapsLabel::labelFont() const { return FontBook::fontWithName(GameUI::titleFontName(), labelFontSize()); }
double SmallCapsLabel::labelFontSize() const { return smallCapsSize(standardFontSize()); }

SmallCapsSmallLabel::SmallCapsSmallLabel(QWidget* parent) : SmallCapsLabel(parent) { initializeCommon(); }
double SmallCapsSmallLabel::labelFontSize() const { return smallCapsSize(SmallLabel::smallFontSize()); }

SmallCapsVerySmallLabel::SmallCapsVerySmallLabel(QWidget* parent) : SmallCapsLabel(parent) { initializeCommon(); }
double SmallCapsVerySmallLabel::labelFontSize() const { return smallCapsSize(VerySmallLabel::verySmallFontSize()); }

HelpLabel::HelpLabel(QWidget* parent) : StandardLabel(parent) { initializeCommon(); }
QFont HelpLabel::labelFont() const { return GameUI::descriptionFont(); }
QColor HelpLabel::labelColor() const { return GameUI::helpTextColor(); }

SmallCapsHelpLabel::SmallCapsHelpLabel(QWidget* parent) : HelpLabel(parent) { initializeCommon(); }
QFont SmallCapsHelpLabel::labelFont() const { return GameUI::boldDescriptionFont(); }
void SmallCapsHelpLabel::setText(const QString& text)
{
    // The label's font is the theme's bold description font: its name is the theme's.
    setAttributedText(NSAttributedStringCorvel::smallCapsAttributedStringWithTextNameSmallSize(
        text, GameUI::fontName(QStringLiteral("descriptionBold")), labelFontSize()));
}

StandardValue::StandardValue(QWidget* parent) : StandardLabel(parent) { initializeCommon(); }
QColor StandardValue::labelColor() const { return GameUI::valueColor(); }

BoldValue::BoldValue(QWidget* parent) : CaptionLabel(parent) { initializeCommon(); }
QColor BoldValue::labelColor() const { return GameUI::valueColor(); }

SmallValue::SmallValue(QWidget* parent) : SmallLabel(parent) { initializeCommon(); }
QColor SmallValue::labelColor() const { return GameUI::valueColor(); }
