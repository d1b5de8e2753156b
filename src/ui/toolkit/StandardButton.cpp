// Plain push buttons.
#include "ui/toolkit/StandardButton.h"

#include "ui/toolkit/GameUI.h"

// Dresses a push button from the theme: both constructors run the same styling, and the titled one
// then sets its title for the normal state.
StandardButton::StandardButton(QWidget* parent) : ControlButton(parent) { setUp(); }

StandardButton::StandardButton(const QString& title, QWidget* parent) : ControlButton(parent)
{
    setUp();
    setTitle(title, Normal);
}

void StandardButton::setUp()
{
    setTitleFont(GameUI::buttonFont());
    setTitleColor(GameUI::buttonColor(), Normal);
    setTitleColor(GameUI::lightUIColor(), Disabled);
}
