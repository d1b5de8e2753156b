// A screen that can say where its named elements are, for the tutorial's pointer and the help
// overlay: the element's rectangle in the coordinates of the root view that holds the screen,
// or an empty rectangle for a name it does not know.
#pragma once

#include <QRectF>
#include <QString>

class CalloutProvider {
public:
    virtual ~CalloutProvider() = default;
    virtual QRectF rectForElement(const QString& name) const = 0;
};
