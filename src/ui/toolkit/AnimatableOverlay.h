// An overlay that the game screen shows as its modal view and that animates its own coming and
// going: the game screen calls animateIn(true, …) when it adds the overlay and animateIn(false,
// done) when it removes it, and deletes the overlay once `done` has run.
#pragma once

#include <functional>

class AnimatableOverlay {
public:
    virtual ~AnimatableOverlay() = default;
    // In (YES) or out (NO); `completion` may be empty.
    virtual void animateIn(bool in, std::function<void()> completion) = 0;
};
