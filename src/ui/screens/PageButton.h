// The button of the management screens' parchment pages: a leather pill with light lettering,
// readable on the page (the standard button's lettering is made for darker ground).
#pragma once

#include "ui/toolkit/StandardButton.h"

class PageButton : public StandardButton {
    Q_OBJECT
public:
    explicit PageButton(const QString& title, QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};
