// Yes/no and one-of-several choices: image buttons drawn from the bundle's images per state with
// a caption in the label font. The selected state is the checked one. A touch plays the click
// sound; a touch that ends inside sets the state a touch leads to and sends valueChanged.
//
// The family (one image set or caption rule each) lives together here: Checkbox, ChiefCheckbox,
// CouncilCheckbox, PlainCheckbox, NonAccessibleCheckbox, RadioButton, DifficultyButton.
#pragma once

#include "ui/toolkit/ControlButton.h"
#include "ui/toolkit/FocusRing.h"

class Checkbox : public ControlButton {
    Q_OBJECT
public:
    // The room the focus ring takes inside the button's edge, and a point more: a captioned
    // box keeps it clear on its left, and the button's height keeps it above and below.
    static constexpr double kRingRoom = FocusRing::kWidth + 1;
    // The air a captioned mark keeps beside it: from the ring's inner edge on its left, and from
    // its caption on its right (a point of it read as the mark touching both).
    static constexpr double kMarkAir = 3;
    explicit Checkbox(QWidget* parent = nullptr);

    // Measures the ink of each image as it is set (its clear rows are no part of the mark).
    void setImage(const QImage& image, int state) override;
    // The normal title also sets the air the mark keeps: a worded box keeps kMarkAir beside it.
    void setTitle(const QString& title, int state) override;
    // The height the mark's ink takes about the image's middle, in points, in the state whose
    // mark reaches furthest: measured when the images are set, never while laying out.
    double markInkHeight() const;
    // How far from its middle the ink of `image` reaches up or down, doubled, in points.
    static double inkHeightAboutMiddle(const QImage& image);

    // Alignment, state images, disabled images, the caption, accessibility.
    void initializeCommon();
    virtual void initializeImages();
    virtual void initializeDisabledImages();
    virtual QColor captionColor() const;
    virtual double disabledAlpha() const { return 0.4; }
    // The selected state after a touch: the opposite of the current one.
    virtual bool selectionAfterTouch() const { return !isSelected(); }
    // `image` drawn at the disabled alpha.
    QImage disabledImageFor(const QImage& image) const;

    // Whether a selected box that is disabled shows its mark as an enabled one does: the choice
    // that will be taken once the box wakes, not one switched off. Off by default (the whole box
    // faded); the captions keep their ink either way.
    void setChoiceShownWhileDisabled(bool shown);
    bool choiceShownWhileDisabled() const { return m_choiceShownWhileDisabled; }

    void setRecentBargain(bool value);
    void setRecentSacrifice(bool value);
    bool recentBargain() const { return m_recentBargain; }
    bool recentSacrifice() const { return m_recentSacrifice; }
    // Takes effect at the next common set-up.
    void setNoTitle(bool noTitle) { m_noTitle = noTitle; }
    bool noTitle() const { return m_noTitle; }

    // A captioned box is tall enough for its mark and its caption to keep the focus ring's room
    // above and below them, and wide enough for the ring's room after the caption.
    QSize sizeHint() const override;

Q_SIGNALS:
    void valueChanged();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void nextCheckState() override;
    void setStateImages(const QString& normal, const QString& down, const QString& on);

    bool m_noTitle = false;

private:
    void keepMarkAir();
    bool m_recentBargain = false;
    bool m_recentSacrifice = false;
    bool m_choiceShownWhileDisabled = false;
    QHash<int, double> m_markInk;  // by state, as its image was set
    // The size hint, kept with what it was worked out from (shaping the caption is costly, and a
    // layout asks at every pass).
    struct SizeMemo {
        QString title;
        QFont font;
        QMarginsF titleInsets;
        QSize platform;
        double mark = -1;
        QSize size;
    };
    mutable SizeMemo m_sizeMemo;
};

// The chief mark on a person's cell: no caption, one disabled image shared with the council mark.
class ChiefCheckbox : public Checkbox {
    Q_OBJECT
public:
    explicit ChiefCheckbox(QWidget* parent = nullptr);
    void initializeImages() override;
    void initializeDisabledImages() override;
    double disabledAlpha() const override { return 0.25; }
    // The disabled image of both marks, made the first time one is set up.
    static QImage sharedDisabledImage(const ChiefCheckbox& maker);
};

class CouncilCheckbox : public ChiefCheckbox {
    Q_OBJECT
public:
    explicit CouncilCheckbox(QWidget* parent = nullptr);
    void initializeImages() override;
};

class PlainCheckbox : public Checkbox {
    Q_OBJECT
public:
    explicit PlainCheckbox(QWidget* parent = nullptr);
};

class NonAccessibleCheckbox : public Checkbox {
    Q_OBJECT
public:
    explicit NonAccessibleCheckbox(QWidget* parent = nullptr);
};

class RadioButton : public Checkbox {
    Q_OBJECT
public:
    explicit RadioButton(QWidget* parent = nullptr);
    void initializeImages() override;
    bool selectionAfterTouch() const override { return true; }

    // A new button of class T, 32 x 16, with the title and the key as its tag.
    template <class T = RadioButton>
    static T* radioButtonWithTitle(const QString& title, int key, QWidget* parent = nullptr)
    {
        auto* button = new T(parent);
        button->setGeometry(0, 0, 32, 16);
        button->setTitle(title, Normal);
        button->setTag(key);
        return button;
    }
    void setTag(int tag) { m_tag = tag; }
    int tag() const { return m_tag; }

private:
    int m_tag = 0;
};

// One choice among radio buttons, taken by the arrow keys as well as by touches: on a button of
// the group that has the focus, Up or Left goes to the one before it and Down or Right to the one
// after it (in the group's order, past those hidden or disabled, stopping at either end), gives it
// the focus and chooses it as a touch does, so that whatever follows a touch follows the keys. The
// group belongs to `owner`.
class RadioKeys : public QObject {
    Q_OBJECT
public:
    static RadioKeys* group(QObject* owner, const QList<RadioButton*>& buttons);
    const QList<RadioButton*>& buttons() const { return m_buttons; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit RadioKeys(QObject* owner) : QObject(owner) {}
    QList<RadioButton*> m_buttons;
};

// The intro's difficulty choice: the radio images tinted in the intro button colour.
class DifficultyButton : public RadioButton {
    Q_OBJECT
public:
    explicit DifficultyButton(QWidget* parent = nullptr);
    void initializeImages() override;
    QColor captionColor() const override;
    static QImage colorizedImageNamed(const QString& name);
};
