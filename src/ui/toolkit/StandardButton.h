// The plain titled push button: the theme's button font, the button colour, the light UI colour
// when disabled.
#pragma once

#include "ui/toolkit/ControlButton.h"

class StandardButton : public ControlButton {
    Q_OBJECT
public:
    explicit StandardButton(QWidget* parent = nullptr);
    explicit StandardButton(const QString& title, QWidget* parent = nullptr);

private:
    void setUp();
};
