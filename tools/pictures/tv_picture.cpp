/*
 * Paints a wooden TV set on a transparent image and clears a hole at kScreen, so whatever is drawn
 * beneath the image shows through as the picture on screen. Layers run cabinet, bezel, controls,
 * maker's name, then the cut. The cut must stay last, or a later layer would paint into the hole.
 */
#include "tv_picture.h"

#include "tools/pictures/layered_picture.h"
#include "tools/pictures/theme.h"

#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

namespace TvPicture {
namespace {

constexpr QRectF kCabinet(4, 8, 592, 430);
constexpr QRectF kControlPanel(478, 40, 104, 360);
const QColor kWoodLight(150, 92, 48);
const QColor kWoodDark(92, 52, 24);

void PaintCabinet(QPainter& painter)
{
    QLinearGradient wood(kCabinet.topLeft(), kCabinet.bottomLeft());
    wood.setColorAt(0.0, kWoodLight);
    wood.setColorAt(1.0, kWoodDark);
    painter.setBrush(wood);
    painter.setPen(QPen(QColor(50, 26, 10), 3));
    painter.drawRoundedRect(kCabinet, 26, 26);

    // Feet below the cabinet.
    painter.setBrush(QColor(40, 24, 12));
    painter.setPen(Qt::NoPen);
    // The feet start at y 436, 2 px above the cabinet's bottom edge, so they join it.
    painter.drawRoundedRect(QRectF(60, 436, 70, 24), 6, 6);
    painter.drawRoundedRect(QRectF(470, 436, 70, 24), 6, 6);
}

void PaintBezel(QPainter& painter)
{
    // The metal bezel extends 18 px beyond the screen on each side.
    const QRectF bezel = QRectF(kScreen).adjusted(-18, -18, 18, 18);
    QLinearGradient metal(bezel.topLeft(), bezel.bottomRight());
    metal.setColorAt(0.0, QColor(70, 70, 78));
    metal.setColorAt(1.0, QColor(20, 20, 24));
    painter.setBrush(metal);
    painter.setPen(QPen(Theme::kGold, 2));
    painter.drawRoundedRect(bezel, 16, 16);

    // Whatever the movie does, the screen edge stays crisp and black.
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    // A black band 4 px outside the screen; after the cut it remains as a frame around the hole.
    painter.drawRect(QRectF(kScreen).adjusted(-4, -4, 4, 4));
}

void PaintKnob(QPainter& painter, const QPointF& center, qreal radius, qreal angle)
{
    QRadialGradient shine(center - QPointF(radius / 3, radius / 3), radius * 1.5);
    shine.setColorAt(0.0, QColor(230, 230, 235));
    shine.setColorAt(1.0, QColor(90, 90, 100));
    painter.setBrush(shine);
    painter.setPen(QPen(QColor(30, 30, 34), 2));
    painter.drawEllipse(center, radius, radius);

    painter.save();
    painter.translate(center);
    // Positive angles turn clockwise on screen. The pointer runs from 0.2 to 0.85 of the radius,
    // pointing up before the rotation.
    painter.rotate(angle);
    painter.setPen(QPen(QColor(30, 30, 34), 3, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(0, -radius * 0.2), QPointF(0, -radius * 0.85));
    painter.restore();
}

void PaintSpeakerGrille(QPainter& painter, const QRectF& area)
{
    painter.setBrush(QColor(50, 30, 16));
    painter.setPen(QPen(QColor(30, 16, 6), 2));
    painter.drawRoundedRect(area, 8, 8);
    painter.setPen(QPen(QColor(120, 80, 40), 3, Qt::SolidLine, Qt::RoundCap));
    // Lines every 11 px, stopping 8 px from the bottom: the 150 px grille gets 12 lines, at y 248
    // to 369.
    for (qreal y = area.top() + 12; y < area.bottom() - 8; y += 11)
        painter.drawLine(QPointF(area.left() + 12, y), QPointF(area.right() - 12, y));
}

void PaintControls(QPainter& painter)
{
    painter.setBrush(QColor(70, 40, 18));
    painter.setPen(QPen(QColor(40, 22, 8), 2));
    painter.drawRoundedRect(kControlPanel, 12, 12);

    const qreal x = kControlPanel.center().x();
    // The larger knob sits above the smaller one, both centred on the panel.
    PaintKnob(painter, QPointF(x, 88), 28, -40);
    PaintKnob(painter, QPointF(x, 164), 22, 65);

    // Power lamp.
    painter.setBrush(QColor(255, 80, 60));
    painter.setPen(QPen(QColor(90, 20, 10), 2));
    painter.drawEllipse(QPointF(x, 212), 6, 6);

    PaintSpeakerGrille(painter, QRectF(kControlPanel.left() + 10, 236, kControlPanel.width() - 20, 150));
}

void PaintMaker(QPainter& painter)
{
    painter.setFont(Theme::BoldFont(14));
    painter.setPen(Theme::kGold);
    // The name is set 26 px below the screen, across its width.
    painter.drawText(QRectF(kScreen.left(), kScreen.bottom() + 26, kScreen.width(), 22), Qt::AlignCenter,
                     QStringLiteral("Z E L N I R   V I S I O N"));
}

// Cut last and without antialiasing, so the hole's edge is exact.
void CutOutScreen(QPainter& painter)
{
    painter.setRenderHint(QPainter::Antialiasing, false);
    // Clear mode sets pixels fully transparent whatever the fill colour; PaintLayers' restore
    // resets the mode afterwards.
    painter.setCompositionMode(QPainter::CompositionMode_Clear);
    painter.fillRect(kScreen, Qt::transparent);
}

} // namespace

QImage Paint()
{
    return PaintLayers(kSize, Backdrop::Transparent,
                       {PaintCabinet, PaintBezel, PaintControls, PaintMaker, CutOutScreen});
}

} // namespace TvPicture
