// A leader's portrait as a button, with the rune of the leader's deity on a small background in
// the portrait's bottom-right corner.
#pragma once

#include "ui/toolkit/ControlButton.h"

#include <QPointer>

#include "ui/toolkit/ImageView.h"
class Person;

// The deity number of a person who worships none: the rune's background shows without a rune.
inline constexpr int kNoDeityRune = 501;

class LeaderButton : public ControlButton {
    Q_OBJECT
public:
    explicit LeaderButton(QWidget* parent = nullptr);

    // Shows the rune of the person's deity; none removes the rune and its background.
    void showDeityRuneForPerson(const Person* person);
    // The same for a deity number (kNoDeityRune for none); the rune image is the game's.
    void showDeityRune(int deity);
    void removeDeityRune();

    ImageView* deityRune() const { return m_deityRune; }
    ImageView* runeBackground() const { return m_runeBackground; }
    // Places the rune over the portrait's corner (after every layout change).
    void layoutRune();

    void setImage(const QImage& image, int state) override;

    // The most of the portrait's width (and of its height) that the deity's badge takes.
    static constexpr double kRuneShare = 0.4;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void prepareStates();

    QPointer<ImageView> m_deityRune;
    QPointer<ImageView> m_runeBackground;
};
