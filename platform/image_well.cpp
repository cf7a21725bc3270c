#include "image_well.h"

#include <QPainter>

class ImageWellWidget : public QWidget {
public:
    void SetImage(QImage image)
    {
        image_ = std::move(image);
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        if (!image_.isNull()) {
            QRect target(QPoint(), image_.size());
            target.moveCenter(rect().center());
            painter.drawImage(target.topLeft(), image_);
        }
        // A thin bevelled frame around the well.
        painter.setPen(QColor(90, 90, 110));
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }

private:
    QImage image_;
};

ImageWell::ImageWell(Window* owner) : Control(owner), view_(new ImageWellWidget)
{
    Attach(view_);
    view_->setFocusPolicy(Qt::NoFocus);
}

void ImageWell::SetImage(Ref<Picture> picture)
{
    image_ = std::move(picture);
    // The decoded image lives only while it is shown. The old one is let go
    // first, so the new one can be decoded into its buffer.
    view_->SetImage(QImage());
    if (image_)
        view_->SetImage(image_->Image());
}
