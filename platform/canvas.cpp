#include "canvas.h"

#include "runtime.h"

#include <QMouseEvent>
#include <QPainter>

class CanvasWidget : public QWidget {
public:
    explicit CanvasWidget(Canvas* owner) : owner_(owner) {}

    void SetImage(QImage image)
    {
        image_ = std::move(image);
        scaled_ = QImage();
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (image_.isNull())
            return;  // transparent: what lies beneath shows through
        if (scaled_.size() != size())
            scaled_ = image_.scaled(size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        QPainter(this).drawImage(QPoint(0, 0), scaled_);
    }

    void mousePressEvent(QMouseEvent* event) override
    {
        bool handled = false;
        const QPoint at = event->position().toPoint();
        Runtime::Guard([&] {
            if (owner_->MouseDown)
                handled = owner_->MouseDown(owner_, at.x(), at.y());
        });
        event->setAccepted(handled);
    }

    void enterEvent(QEnterEvent*) override
    {
        Runtime::Guard([this] {
            if (owner_->MouseEnter)
                owner_->MouseEnter(owner_);
        });
    }

    void leaveEvent(QEvent*) override
    {
        Runtime::Guard([this] {
            if (owner_->MouseExit)
                owner_->MouseExit(owner_);
        });
    }

private:
    Canvas* owner_;
    QImage image_;
    QImage scaled_;
};

Canvas::Canvas(Window* owner) : Control(owner), view_(new CanvasWidget(this))
{
    Attach(view_);
    view_->setFocusPolicy(Qt::NoFocus);
}

void Canvas::SetBackdrop(Ref<Picture> picture)
{
    backdrop_ = std::move(picture);
    view_->SetImage(backdrop_ ? backdrop_->Image() : QImage());
}
