// The button the game's controls are built on: per state an image, a background image, a title
// and a title colour; content, image and title insets; a selected state; and the content laid
// out as an image followed by its title, centred or from the left; the focus ring while it has
// the keyboard focus, and Return presses it as Space does. Checkboxes, push buttons,
// bead buttons and leader portraits derive from it.
#pragma once

#include "ui/toolkit/HaloedWords.h"

#include <QAbstractButton>
#include <QColor>
#include <QHash>
#include <QImage>
#include <QMarginsF>

// Insets in the order the controls' measurements are given: top, left, bottom, right.
inline QMarginsF EdgeInsets(double top, double left, double bottom, double right)
{
    return QMarginsF(left, top, right, bottom);
}

class ControlButton : public QAbstractButton {
    Q_OBJECT
public:
    // Control states; Highlighted while pressed, Disabled while not enabled.
    enum State { Normal = 0, Highlighted = 1, Disabled = 2, Selected = 4 };

    explicit ControlButton(QWidget* parent = nullptr);

    // What is set for exactly `state` (none when nothing is).
    QImage image(int state) const { return m_images.value(state); }
    QImage backgroundImage(int state) const { return m_backgrounds.value(state); }
    QString title(int state) const { return m_titles.value(state); }
    QColor titleColor(int state) const { return m_titleColors.value(state); }
    virtual void setImage(const QImage& image, int state);
    void setBackgroundImage(const QImage& image, int state);
    virtual void setTitle(const QString& title, int state);
    void setTitleColor(const QColor& color, int state);

    // What the button shows in its current state: the state's own, else the selected state's
    // for a selected button, else the normal state's.
    int controlState() const;
    QImage currentImage() const;
    QImage currentBackgroundImage() const;
    QString currentTitle() const;
    QColor currentTitleColor() const;

    void setTitleFont(const QFont& font);
    QFont titleFont() const { return m_titleFont; }
    // The alpha of the title as drawn.
    void setTitleAlpha(double alpha);
    double titleAlpha() const { return m_titleAlpha; }
    void setTitleAlignment(Qt::Alignment alignment) { m_titleAlignment = alignment; update(); }
    // The title's shadow, a point down and right of it, in every state (none when invalid).
    void setTitleShadowColor(const QColor& color)
    {
        m_titleShadowColor = color;
        update();
    }
    QColor titleShadowColor() const { return m_titleShadowColor; }
    // A halo round the title's letters (none when invalid), for a button that stands on a
    // picture (the map): a one-line title is drawn as HaloedWords, the halo `kTitleHaloWidth`
    // points across, in place of the shadow.
    static constexpr double kTitleHaloWidth = 7;
    void setTitleHalo(const QColor& halo)
    {
        m_titleHalo = halo;
        update();
    }
    QColor titleHalo() const { return m_titleHalo; }

    void setContentEdgeInsets(const QMarginsF& insets);
    void setImageEdgeInsets(const QMarginsF& insets);
    void setTitleEdgeInsets(const QMarginsF& insets);
    QMarginsF contentEdgeInsets() const { return m_contentInsets; }
    QMarginsF imageEdgeInsets() const { return m_imageInsets; }
    QMarginsF titleEdgeInsets() const { return m_titleInsets; }
    // Qt::AlignLeft or Qt::AlignHCenter (the default).
    void setContentHorizontalAlignment(Qt::Alignment alignment);

    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }
    // Whether a disabled button's image is drawn dimmed when no disabled image is set; and its
    // background, with its title, when no disabled background is set (fadedWhenDisabled).
    void setAdjustsImageWhenDisabled(bool adjusts) { m_adjustsImageWhenDisabled = adjusts; update(); }
    bool fadedWhenDisabled() const;
    // The alpha a dimmed image, or a faded background and title, is drawn at.
    static constexpr double kDisabledAlpha = 0.5;
    // Touches reach the button only while enabled here (the control state is not changed).
    void setUserInteractionEnabled(bool enabled);
    bool isUserInteractionEnabled() const;
    // Shows the background image mirrored left to right.
    void setBackgroundMirrored(bool mirrored);
    bool backgroundMirrored() const { return m_backgroundMirrored; }

    // Available: touchable with a fully opaque title; unavailable: untouchable with its title at
    // half alpha. The images do not change.
    void setAvailable(bool available);

    // A title that wraps onto as many lines as the button's width needs, in place of one line
    // cut short: the button then asks for the height its lines take at a given width.
    void setTitleWraps(bool wraps);
    bool titleWraps() const { return m_titleWraps; }
    bool hasHeightForWidth() const override { return m_titleWraps; }
    int heightForWidth(int width) const override;

    // The title's size in the title font (on one line), and the frames of the image and the
    // title as laid out.
    QSizeF titleTextSize() const;
    QRectF imageRect() const;
    QRectF titleRect() const;
    // The size the platform's button takes: content and insets, or the background's size.
    QSize platformSizeHint() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    // Draws the theme's focus ring over the content while the button has the focus.
    void paintEvent(QPaintEvent* event) override;
    // Return and Enter press the focused button, as Space does; neither reaches a button that
    // takes no touches.
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }
    // Room inside the content's insets that the title and image keep out of: a part of the
    // background drawn where they would stand (a bead's knot). None unless a kind says.
    virtual QMarginsF keepOut() const { return {}; }

private:
    void layoutContent(QRectF* image, QRectF* title) const;
    template <class T>
    T valueForState(const QHash<int, T>& values) const;

    QHash<int, QImage> m_images;
    QHash<int, QImage> m_backgrounds;
    QHash<int, QString> m_titles;
    QHash<int, QColor> m_titleColors;
    QFont m_titleFont;
    double m_titleAlpha = 1.0;
    QColor m_titleShadowColor;
    QColor m_titleHalo;
    HaloedWords m_haloedTitle;
    Qt::Alignment m_titleAlignment = Qt::AlignLeft;
    QMarginsF m_contentInsets;
    QMarginsF m_imageInsets;
    QMarginsF m_titleInsets;
    Qt::Alignment m_horizontalAlignment = Qt::AlignHCenter;
    bool m_selected = false;
    bool m_adjustsImageWhenDisabled = true;
    bool m_backgroundMirrored = false;
    bool m_titleWraps = false;

    // A title's one-line measure and its elision to a width, kept with the title, font and width
    // they were made for (a button paints the same title at every frame; shaping it is costly).
    struct TitleMeasure {
        QString title;
        QFont font;
        QSizeF size;
        double elidedWidth = -1;
        QString elided;
        bool isFor(const QString& t, const QFont& f) const { return !title.isNull() && title == t && font == f; }
    };
    mutable TitleMeasure m_measure;
    const TitleMeasure& measureTitle(const QString& title) const;
    QString elidedTitle(const QString& title, double width) const;
};
