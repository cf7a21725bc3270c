#pragma once

#include "control.h"
#include "object.h"
#include "picture.h"

class ImageWellWidget;

// A framed picture display. Nothing shows no picture.
class ImageWell : public Control {
public:
    explicit ImageWell(Window* owner);

    Ref<Picture> Image() const { return image_; }
    void SetImage(Ref<Picture> picture);

private:
    ImageWellWidget* view_;
    Ref<Picture> image_;
};
