#pragma once

#include "control.h"
#include "object.h"
#include "picture.h"

#include <cstdint>
#include <functional>

class CanvasWidget;

// A canvas: a transparent area that takes the mouse, optionally showing a
// backdrop picture stretched to its rectangle.
class Canvas : public Control {
public:
    explicit Canvas(Window* owner);

    Ref<Picture> Backdrop() const { return backdrop_; }
    void SetBackdrop(Ref<Picture> picture);

    // X and Y are relative to the canvas; the result tells whether the
    // click was handled.
    std::function<bool(Canvas*, std::int64_t x, std::int64_t y)> MouseDown;
    std::function<void(Canvas*)> MouseEnter;
    std::function<void(Canvas*)> MouseExit;

private:
    friend class CanvasWidget;
    CanvasWidget* view_;
    Ref<Picture> backdrop_;
};
