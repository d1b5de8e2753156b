// The game's scroll bars.
#include "ui/toolkit/ScrollBarStyle.h"

#include "ui/toolkit/GameUI.h"
#include "ui/toolkit/UIView+Corvel.h"

#include <QAbstractScrollArea>
#include <QPointer>
#include <QScrollBar>
#include <algorithm>

// Gives scroll areas thin, translucent bars by building a style sheet for one orientation and
// handle strength and setting it on the bars themselves. apply() chooses which directions may
// scroll and then styles both bars, while styleBars() leaves the policies alone. flashIndicators()
// swaps in the same sheet at full strength and fades it back through an animation.
int ScrollBarStyle::thickness() { return 6; }

// The strength is clamped to 0 to 1 and written as 0 to 255, so 0.55 becomes 140. One template
// serves both orientations: %2 is the bar's thickness across the scroll direction and %7 the
// length along it, so the two swap between width and height.
QString ScrollBarStyle::styleSheet(Qt::Orientation orientation, double handleAlpha)
{
    QColor handle = GameUI::labelColor();
    handle.setAlphaF(float(std::clamp(handleAlpha, 0.0, 1.0)));
    const QString colour = QStringLiteral("rgba(%1, %2, %3, %4)")
                               .arg(handle.red())
                               .arg(handle.green())
                               .arg(handle.blue())
                               .arg(handle.alpha());
    const bool vertical = orientation == Qt::Vertical;
    const QString way = vertical ? QStringLiteral("vertical") : QStringLiteral("horizontal");
    const QString across = vertical ? QStringLiteral("width") : QStringLiteral("height");
    const QString along = vertical ? QStringLiteral("height") : QStringLiteral("width");
    const QString margin = vertical ? QStringLiteral("3px 0px 3px 0px") : QStringLiteral("0px 3px 0px 3px");
    const int t = thickness();
    // The arguments must keep the order of the placeholders. The radius is half the thickness, 3
    // of 6, which rounds the handle's ends fully, and the 24px minimum keeps the handle visible in
    // long content.
    return QStringLiteral("QScrollBar:%1 { background: transparent; border: none; %2: %3px; margin: %4; }"
                          "QScrollBar::handle:%1 { background: %5; border-radius: %6px; min-%7: 24px; }"
                          "QScrollBar::add-line:%1, QScrollBar::sub-line:%1 { border: none; background: none; %7: 0px; }"
                          "QScrollBar::add-page:%1, QScrollBar::sub-page:%1 { background: none; }")
        .arg(way, across, QString::number(t), margin, colour, QString::number(t / 2), along);
}

// A direction left out of `scrolls` has its bar switched off, which also keeps flashIndicators()
// from flashing it.
void ScrollBarStyle::apply(QAbstractScrollArea* area, Qt::Orientations scrolls)
{
    if (!area) return;
    area->setVerticalScrollBarPolicy(scrolls & Qt::Vertical ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    area->setHorizontalScrollBarPolicy(scrolls & Qt::Horizontal ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    styleBars(area);
}

void ScrollBarStyle::styleBars(QAbstractScrollArea* area)
{
    if (!area) return;
    area->verticalScrollBar()->setStyleSheet(styleSheet(Qt::Vertical));
    area->horizontalScrollBar()->setStyleSheet(styleSheet(Qt::Horizontal));
    area->verticalScrollBar()->setAttribute(Qt::WA_TranslucentBackground);
    area->horizontalScrollBar()->setAttribute(Qt::WA_TranslucentBackground);
}

// Answers whether at least one bar flashed; a null area, or one with nothing to scroll, gives
// false.
bool ScrollBarStyle::flashIndicators(QAbstractScrollArea* area)
{
    if (!area) return false;
    bool flashed = false;
    for (const auto& [bar, orientation] : {std::pair{area->verticalScrollBar(), Qt::Vertical}, std::pair{area->horizontalScrollBar(), Qt::Horizontal}}) {
        const Qt::ScrollBarPolicy policy =
            orientation == Qt::Vertical ? area->verticalScrollBarPolicy() : area->horizontalScrollBarPolicy();
        if (!bar || policy == Qt::ScrollBarAlwaysOff || bar->maximum() <= bar->minimum()) continue;
        flashed = true;
        // The animation can outlive the bar, so its callbacks hold it weakly and do nothing once
        // it is gone.
        QPointer<QScrollBar> flashing(bar);
        const Qt::Orientation way = orientation;
        bar->setStyleSheet(styleSheet(way, 1.0));
        // Held at full strength for a moment, then faded back to rest.
        UIViewCorvel::animate(bar, QString::fromLatin1(kFlashAnimationKey), 2 * GameUI::standardDuration(), 2 * GameUI::standardDuration(),
                              [flashing, way](double t) {
                                  // Fades from 1.0 at t = 0 to 0.55 at t = 1, the strength that
                                  // the closing callback sets whether or not the animation ran to
                                  // its end.
                                  if (flashing) flashing->setStyleSheet(styleSheet(way, 1.0 - 0.45 * t));
                              },
                              [flashing, way](bool) {
                                  if (flashing) flashing->setStyleSheet(styleSheet(way, 0.55));
                              });
    }
    return flashed;
}
