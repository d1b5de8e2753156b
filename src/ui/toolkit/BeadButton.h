// The bead-shaped buttons of the dialogs and the in-game overlay: as large as their background
// image, with an optional icon centred over the title. The family lives together here:
// BeadButton, CloseBeadButton, SeasonBeadButton, SeasonConfirmBeadButton, SmallBeadButton,
// RightBeadButton (its background mirrored) and ChooseLeaderBeadButton.
#pragma once

#include "ui/toolkit/ControlButton.h"

class BeadButton : public ControlButton {
    Q_OBJECT
public:
    // The background is the bundle's image `background` ("Bead" unless a subclass says).
    explicit BeadButton(QWidget* parent = nullptr, const QString& background = QStringLiteral("Bead"));

    // Clears the adjustment, sets the image or title, and centres the icon again at once.
    void setImage(const QImage& image, int state) override;
    void setTitle(const QString& title, int state) override;
    bool hasBeenAdjusted() const { return m_hasBeenAdjusted; }
    // Works the insets out again when they are stale.
    void layoutIfNeeded();
    void centerImageOverTitle();

    struct IconInsets {
        QMarginsF image;
        QMarginsF title;
    };
    // The insets that stand an icon of `image` size centred over a title of `title` size, the
    // two overlapping by 2 points.
    static IconInsets insetsForIconOverTitle(const QSizeF& image, const QSizeF& title);

    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_hasBeenAdjusted = false;
};

class CloseBeadButton : public BeadButton {
    Q_OBJECT
public:
    explicit CloseBeadButton(QWidget* parent = nullptr);
};

class SeasonBeadButton : public BeadButton {
    Q_OBJECT
public:
    explicit SeasonBeadButton(QWidget* parent = nullptr);
};

class SeasonConfirmBeadButton : public BeadButton {
    Q_OBJECT
public:
    explicit SeasonConfirmBeadButton(QWidget* parent = nullptr);
};

class SmallBeadButton : public BeadButton {
    Q_OBJECT
public:
    explicit SmallBeadButton(QWidget* parent = nullptr);
};

class RightBeadButton : public BeadButton {
    Q_OBJECT
public:
    explicit RightBeadButton(QWidget* parent = nullptr);
    // Shows the background unmirrored.
    void setNoFlip(bool noFlip);
    bool noFlip() const { return m_noFlip; }
    // How far the knot's disc, with a little air, reaches from its end of the bead: a share of
    // the bead's width (the picture is drawn across the whole button).
    static constexpr double kKnotReach = 34.0 / 180.0;
    // The least room the title keeps from the bead's plain end and from the knot's reach.
    double titlePadding() const { return height() / 4.0; }
    // Grows the bead, its picture's proportions kept, until its title keeps titlePadding() on
    // both sides; a bead already wide enough keeps its size.
    void growToItsTitle();

protected:
    // The title keeps off the knot at the bead's end, which grows with the button's width.
    QMarginsF keepOut() const override;

private:
    bool m_noFlip = false;
};

class ChooseLeaderBeadButton : public RightBeadButton {
    Q_OBJECT
public:
    explicit ChooseLeaderBeadButton(QWidget* parent = nullptr);

    // The rows of a hanging bead's picture down to the bead's lower edge: the first rows whose
    // opaque part is wide, without the narrow string and pendant under them (the picture itself
    // when it has none).
    static QImage withoutPendant(const QImage& image);
};
