// The victory screen (107): a slide show of the chapter's end pictures to the victory music,
// each picture cross-fading into the next, which leads to the game-over screen (108). With a
// screen reader each tap on the pictures moves on instead of a timer; in QA mode a skip button
// jumps to the last picture.
#pragma once

#include "ui/toolkit/BaseController.h"

#include <QImage>
#include <QString>

class QLabel;
class StandardButton;

class VictoryController : public BaseController {
    Q_OBJECT
public:
    explicit VictoryController(QWidget* parent = nullptr);

    // The end picture of number `n` (from 1): "end%02d", "end06b" for the sixth when
    // "blindedTovik" is 101, 102 or 104; one missing from the images is looked up in the
    // chapter's scenes folder by its number. Its name goes to `name` when given.
    static QImage imageForScreen(int n, QString* name = nullptr);
    // How long a picture stays: the end music shared among the pictures, but never less than a
    // cross-fade and a tenth of a second; twice the fade when the adventure music is off.
    static double durationOfScreen(double musicLength, int pictures, double fade, bool music);
    // The same for the running chapter, the theme's fade and the player's music setting.
    static double durationOfScreen();
    static double fadeDuration();

    int screen() const { return m_screen; }
    QWidget* container() const { return m_container; }
    QLabel* picture1() const { return m_picture1; }
    QLabel* picture2() const { return m_picture2; }
    StandardButton* skipButton() const { return m_skipButton; }
    // The picture shown on top now.
    QLabel* shownPicture() const { return m_shown; }

    // The screen has appeared: the next picture comes after its time.
    void endAppearanceTransition();
    // The next picture fades in over the shown one; after the last, the game-over screen.
    void transitionToNextImage();
    void tappedToAdvance();
    void skip();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void scheduleNext();

    int m_screen = 1;
    QString m_firstPicture;
    QWidget* m_container = nullptr;
    QLabel* m_picture1 = nullptr;
    QLabel* m_picture2 = nullptr;
    QLabel* m_shown = nullptr;
    StandardButton* m_skipButton = nullptr;
    bool m_appeared = false;
    bool m_finished = false;
    // Each scheduled step carries the generation it was made in; a tap or a skip starts a new
    // generation, so a step already scheduled does nothing.
    int m_generation = 0;
};
