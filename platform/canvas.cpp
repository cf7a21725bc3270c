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
            return; // transparent: what lies beneath shows through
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

    void enterEvent(QEnterEvent*) override { DeliverCrossing(&Canvas::MouseEnter); }
    void leaveEvent(QEvent*) override { DeliverCrossing(&Canvas::MouseExit); }

private:
    using CrossingHandler = std::function<void(Canvas*)> Canvas::*;

    // Qt also tells a widget that the pointer left when it is hidden under
    // the pointer, from inside the handler that hid it, and that it came
    // when it is shown there. A hidden area takes no mouse event, and the
    // handler waits for the running one to return.
    void DeliverCrossing(CrossingHandler handler)
    {
        if (!isVisible())
            return;
        Runtime::Dispatch(this, [this, handler] {
            if (isVisible() && owner_->*handler)
                (owner_->*handler)(owner_);
        });
    }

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
