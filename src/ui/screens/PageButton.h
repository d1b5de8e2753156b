// The button of the management screens' parchment pages: a leather pill with light lettering,
// readable on the page (the standard button's lettering is made for darker ground).
#pragma once

#include "ui/toolkit/StandardButton.h"

class PageButton : public StandardButton {
    Q_OBJECT
public:
    explicit PageButton(const QString& title, QWidget* parent = nullptr);
    QSize sizeHint() const override;
    // The spoken name follows the title, unless the button was given a name of its own.
    void setTitle(const QString& title, int state) override;

protected:
    void paintEvent(QPaintEvent* event) override;
};
