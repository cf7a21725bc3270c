#pragma once

#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>

class QPainter;

// How a piece of text is to be set in a box: as large as it fits between
// the two pixel sizes, wrapped at word boundaries.
struct TextStyle {
    QFont font;
    int maxPixelSize = 40;
    int minPixelSize = 10;
    Qt::Alignment alignment = Qt::AlignCenter;
    QColor color = Qt::white;
    QColor shadow = Qt::transparent; // drawn 2 px below right when not transparent
};

struct TextFit {
    QFont font;        // the style's font at the size that fits
    int flags = 0;     // alignment and wrap flags for QPainter::drawText
    bool fits = false; // false: even the smallest size overflows and is clipped
};

// Largest size at which the text fits the box. Words too long for the box
// at the smallest size are broken anywhere rather than overflow it.
TextFit FitText(const QString& text, const QRect& box, const TextStyle& style);

void DrawFittedText(QPainter& painter, const QRect& box, const QString& text, const TextStyle& style);
