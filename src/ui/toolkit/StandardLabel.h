// The label family of the game's screens: each class picks its font, size and colour from the
// theme, so that a screen only picks the class. Text is plain (never read as markup) unless an
// attributed text is set on purpose. Every StandardLabel can also show a number that counts
// from its old value to a new one (setToInt32), coloured as the subclass decides.
//
// The classes of the family are small (a font, a size or a colour each), so they live together
// here; the counting labels of other kinds are CombatValue and QuantityLabel.
#pragma once

#include "ui/toolkit/AttributedString.h"
#include "ui/toolkit/UIClock.h"

#include <QLabel>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

// The state of a number counting towards a new value, shared by the counting labels.
struct CountingState {
    int destinationValue = 0;
    int startingValue = 0;
    double progress = 0;   // seconds into the count
    double totalTime = 0;  // seconds the count lasts
    double lastUpdate = 0;
    std::unique_ptr<DisplayLink> timer;

    // The value on screen: the destination once the count is over, else the value reached.
    int currentValue() const;
    bool isCounting() const { return timer != nullptr; }
    void stopTimer();
    // Adds the time since the last tick.
    void advance();
    // Ends the count once its time is up (the value reached becomes the starting value); true
    // when it ended now.
    bool finishIfOver();
    // The count's colour: the theme's gain or loss colour while counting up or down, else the
    // value colour.
    QColor gainOrLossColor() const;
    // The same with the colours a label uses in place of the theme's.
    QColor gainOrLossColor(const QColor& resting, const QColor& gain, const QColor& loss) const;
};

class StandardLabel : public QLabel {
    Q_OBJECT
public:
    explicit StandardLabel(QWidget* parent = nullptr);
    ~StandardLabel() override;

    virtual QFont labelFont() const;
    virtual double labelFontSize() const;
    virtual QColor labelColor() const;
    // The class's colour, a clear background and the class's font (again in every subclass's
    // constructor, so the most derived class's choice wins).
    void initializeCommon();

    // Plain text (shadows QLabel::setText so that subclasses can render it their way).
    virtual void setText(const QString& text);
    void setAttributedText(const AttributedString& text);
    // The attributed text in force, or none for plain text (also when the text was since set
    // through QLabel::setText, which this class cannot see).
    std::optional<AttributedString> attributedText() const;
    void setTextColor(const QColor& color);
    QColor textColor() const;
    // The text's shadow, a point down and right of it (none when invalid).
    void setShadowColor(const QColor& color);
    QColor shadowColor() const { return m_shadowColor; }

    // Counting. Shows `value` then `suffix`, counting from the starting value when animated.
    virtual void setToInt32(int value, const QString& suffix, bool animated);
    // The text becomes the current value and the suffix.
    virtual void updateText();
    // One tick of the display link.
    virtual void updateValue();
    const CountingState& counting() const { return m_count; }
    int currentValue() const { return m_count.currentValue(); }
    const QString& suffix() const { return m_suffix; }

    // The font size of the class for the current screen height.
    static double standardFontSize();
    // How many measures of plain text the labels have asked of QLabel so far (the others were
    // kept): tests count the work with it.
    static std::uint64_t plainMeasuresAsked();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    // Gives up the minimum height the label took for its wrapped attributed text at its last
    // width (it takes it again at its next size): a label about to be widened asks for the height
    // its words need at the new width, not at the old one.
    void releaseWrappedMinimum();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void startDisplayLink();

    CountingState m_count;
    QString m_suffix;

private:
    const AttributedString* activeAttributed() const;
    // Whether the plain text is drawn here from its kept layout rather than by QLabel.
    bool drawsPlainTextItself() const;
    // QLabel's measure of its plain text (a size hint, a minimum size hint or a height for a
    // width), kept for every label alike with all that it depends on.
    enum class Measure { SizeHint, MinimumSizeHint, HeightForWidth };
    QSize keptMeasure(Measure measure, int width) const;

    std::optional<AttributedString> m_attributed;

    QColor m_shadowColor;
    // The minimum height the label gave itself for a wrapped attributed text (none: -1): it
    // goes with that text.
    int m_wrappedMinimum = -1;
};

class CaptionLabel : public StandardLabel {
    Q_OBJECT
public:
    explicit CaptionLabel(QWidget* parent = nullptr);
    QFont labelFont() const override;
};

class DashboardLabel : public StandardLabel {
    Q_OBJECT
public:
    explicit DashboardLabel(QWidget* parent = nullptr);
    double labelFontSize() const override;
};

class IntroLabel : public StandardLabel {
    Q_OBJECT
public:
    explicit IntroLabel(QWidget* parent = nullptr);
    QColor labelColor() const override;
};

class SmallLabel : public StandardLabel {
    Q_OBJECT
public:
    explicit SmallLabel(QWidget* parent = nullptr);
    QFont labelFont() const override;
    double labelFontSize() const override { return smallFontSize(); }
    static double smallFontSize();
};

class VerySmallLabel : public StandardLabel {
    Q_OBJECT
public:
    explicit VerySmallLabel(QWidget* parent = nullptr);
    QFont labelFont() const override;
    double labelFontSize() const override { return verySmallFontSize(); }
    static double verySmallFontSize();
};

class SmallCapsLabel : public StandardLabel {
    Q_OBJECT
public:
    explicit SmallCapsLabel(QWidget* parent = nullptr);
    QFont labelFont() const override;
    double labelFontSize() const override;
};

class SmallCapsSmallLabel : public SmallCapsLabel {
    Q_OBJECT
public:
    explicit SmallCapsSmallLabel(QWidget* parent = nullptr);
    double labelFontSize() const override;
};

class SmallCapsVerySmallLabel : public SmallCapsLabel {
    Q_OBJECT
public:
    explicit SmallCapsVerySmallLabel(QWidget* parent = nullptr);
    double labelFontSize() const override;
};

class HelpLabel : public StandardLabel {
    Q_OBJECT
public:
    explicit HelpLabel(QWidget* parent = nullptr);
    QFont labelFont() const override;
    QColor labelColor() const override;
};

// Every text it is given is drawn in small capitals of its font.
class SmallCapsHelpLabel : public HelpLabel {
    Q_OBJECT
public:
    explicit SmallCapsHelpLabel(QWidget* parent = nullptr);
    QFont labelFont() const override;
    void setText(const QString& text) override;
};

class StandardValue : public StandardLabel {
    Q_OBJECT
public:
    explicit StandardValue(QWidget* parent = nullptr);
    QColor labelColor() const override;
};

class BoldValue : public CaptionLabel {
    Q_OBJECT
public:
    explicit BoldValue(QWidget* parent = nullptr);
    QColor labelColor() const override;
};

class SmallValue : public SmallLabel {
    Q_OBJECT
public:
    explicit SmallValue(QWidget* parent = nullptr);
    QColor labelColor() const override;
};
