/*
 * Picks the largest pixel size at which text fits a box, then draws it at that size. FitText tries
 * sizes from largest down with word wrap, and DrawFittedText uses the font and flags it returns,
 * clipped to the box.
 */
#include "fitted_text.h"

#include <QFontMetrics>
#include <QPainter>

namespace {

bool FitsAt(const QFont& font, const QRect& box, const QString& text, int flags)
{
    const QRect needed = QFontMetrics(font).boundingRect(box, flags, text);
    return needed.width() <= box.width() && needed.height() <= box.height();
}

} // namespace

TextFit FitText(const QString& text, const QRect& box, const TextStyle& style)
{
    TextFit fit{style.font, int(style.alignment) | Qt::TextWordWrap, false};
    // Steps down one pixel at a time, so the first size that fits is the largest.
    for (int size = style.maxPixelSize; size >= style.minPixelSize; --size) {
        fit.font.setPixelSize(size);
        if (FitsAt(fit.font, box, text, fit.flags)) {
            fit.fits = true;
            return fit;
        }
    }
    // Nothing fit: after a full loop the font is left at minPixelSize, and wrapping may now break
    // inside words.
    fit.flags = int(style.alignment) | Qt::TextWrapAnywhere;
    fit.fits = FitsAt(fit.font, box, text, fit.flags);
    return fit;
}

void DrawFittedText(QPainter& painter, const QRect& box, const QString& text, const TextStyle& style)
{
    const TextFit fit = FitText(text, box, style);
    painter.save();
    painter.setFont(fit.font);
    painter.setClipRect(box);
    if (style.shadow.alpha() > 0) {
        painter.setPen(style.shadow);
        painter.drawText(box.translated(2, 2), fit.flags, text);
    }
    painter.setPen(style.color);
    painter.drawText(box, fit.flags, text);
    painter.restore();
}
