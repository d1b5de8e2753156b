// The cross-dissolve of a view whose state changes: the changes are made at once (so the view's
// controls answer for their new state straight away) while a picture of the view's old look,
// laid over it, fades out and lets the new look show through. A dissolve begun while another
// runs on the same view starts from what the view shows at that moment.
#pragma once

#include <functional>

class QWidget;

namespace CrossDissolve {

// The animation key of a running dissolve (UIViewCorvel::runningAnimation on the view).
inline constexpr char kAnimationKey[] = "crossDissolve";

// Makes `changes` and dissolves `view` from its old look to the new over `duration` seconds;
// without a duration, or on a view not shown, the changes are simply made.
void transition(QWidget* view, double duration, const std::function<void()>& changes);

// The picture of the old look over `view` while a dissolve runs, or null.
QWidget* overlayOf(const QWidget* view);

}  // namespace CrossDissolve
