/*
 * Builds a picture by running drawing callbacks in order on one painter over a fresh image.
 */
#include "layered_picture.h"

#include <QPainter>

QImage PaintLayers(QSize size, Backdrop backdrop, std::initializer_list<Layer> layers)
{
    const bool transparent = backdrop == Backdrop::Transparent;
    QImage image(size, transparent ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    for (const Layer& layer : layers) {
        // Save and restore keep one layer's pen, transform or composition mode out of the next.
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        layer(painter);
        painter.restore();
    }
    painter.end();
    return transparent ? image.convertToFormat(QImage::Format_ARGB32) : image;
}
