// The trainer's topic card: a full-screen card with the current topic's title, its paragraphs
// and pictures, and one button that goes on to the next topic (outside the trainer it returns
// to the main menu). The game screen shows a new card for each topic with text. While it is up
// it holds the keys: its button has the focus, Tab stays on it and nothing behind hears a key.
#pragma once

#include "ui/toolkit/BaseController.h"

class QVBoxLayout;
class StandardButton;

class TutorialController : public BaseController {
    Q_OBJECT
public:
    explicit TutorialController(QWidget* parent = nullptr);

    // Fills the card from the tutorial's current topic.
    void updateToCurrentTopic();
    // The action button.
    void continueTapped();

    QWidget* clipper() const { return m_clipper; }
    QWidget* container() const { return m_container; }
    StandardButton* actionButton() const { return m_actionButton; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    QWidget* m_clipper = nullptr;
    QWidget* m_container = nullptr;
    QVBoxLayout* m_stack = nullptr;
    StandardButton* m_actionButton = nullptr;
};
