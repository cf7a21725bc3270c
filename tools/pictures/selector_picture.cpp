/*
 * Paints a see-through rounded frame with a faint vertical glow, so the answer plate beneath stays
 * visible. The glow is strongest near the top and bottom edges.
 */
#include "selector_picture.h"

#include "tools/pictures/layered_picture.h"
#include "tools/pictures/theme.h"

#include <QLinearGradient>
#include <QPainter>

namespace {

constexpr QSize kSize(295, 93);

void PaintFrame(QPainter& painter)
{
    // Inset by 2.5 so the 5 px rim, centred on the path, stays inside the image.
    const QRectF frame = QRectF(QPointF(0, 0), kSize).adjusted(2.5, 2.5, -2.5, -2.5);
    QLinearGradient glow(frame.topLeft(), frame.bottomLeft());
    glow.setColorAt(0.0, QColor(255, 230, 140, 70));
    glow.setColorAt(0.5, QColor(255, 230, 140, 25));
    glow.setColorAt(1.0, QColor(255, 230, 140, 55));
    painter.setBrush(glow);
    painter.setPen(QPen(Theme::kPaleGold, 5));
    painter.drawRoundedRect(frame, 18, 18);

    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(255, 255, 255, 200), 1.5));
    // The inner line sits 4 px in, with radius 18 - 4, so the corners stay concentric.
    painter.drawRoundedRect(frame.adjusted(4, 4, -4, -4), 14, 14);
}

} // namespace

QImage PaintSelectorPicture() { return PaintLayers(kSize, Backdrop::Transparent, {PaintFrame}); }
