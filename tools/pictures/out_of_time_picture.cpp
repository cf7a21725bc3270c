/*
 * Paints the alarm-clock picture for a countdown that ran out, as five layers drawn back to front.
 * The dial covers the bell bases, and the hands and caption sit on top. Bells, legs, ticks and
 * hands are all placed relative to kClockCenter, so moving it moves the whole clock, while the
 * caption keeps its own fixed box.
 */
#include "out_of_time_picture.h"

#include "tools/pictures/layered_picture.h"
#include "tools/pictures/theme.h"

#include <QPainter>
#include <QRadialGradient>

#include <cmath>

namespace {

constexpr QSize kSize(613, 466);
constexpr QPointF kClockCenter(200, 250);
constexpr qreal kClockRadius = 140;
const QColor kClockRed(210, 40, 40);
const QColor kInk(24, 18, 30);

// Converts a fraction of a turn to a point on the dial. 0 is twelve o'clock and, with y growing
// downwards, values grow clockwise: 0.25 gives angle 0, the point radius px right of the centre
// (three o'clock).
QPointF OnDial(qreal fractionOfTurn, qreal radius)
{
    const qreal angle = -M_PI / 2 + fractionOfTurn * 2 * M_PI;
    return kClockCenter + QPointF(radius * std::cos(angle), radius * std::sin(angle));
}

void PaintBellsAndLegs(QPainter& painter)
{
    painter.setPen(QPen(kInk, 3));
    painter.setBrush(Theme::kGold);
    for (qreal side : {-1.0, 1.0}) {
        // Only the transform is saved here. Pen changes below persist, which is why the 3 px pen
        // is set again at the loop's end for the next bell.
        painter.save();
        painter.translate(kClockCenter + QPointF(side * 100, -118));
        painter.rotate(side * 35);
        // Upper half of an ellipse; Qt angles are in sixteenths of a degree.
        painter.drawChord(QRectF(-50, -40, 100, 80), 0, 180 * 16);
        painter.restore();
        painter.setPen(QPen(kInk, 12, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(kClockCenter + QPointF(side * 90, 110), kClockCenter + QPointF(side * 120, 160));
        painter.setPen(QPen(kInk, 3));
    }
    painter.setPen(QPen(kInk, 8, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(kClockCenter + QPointF(0, -kClockRadius), kClockCenter + QPointF(0, -kClockRadius - 22));
}

void PaintDial(QPainter& painter)
{
    painter.setBrush(kClockRed);
    painter.setPen(QPen(kInk, 4));
    painter.drawEllipse(kClockCenter, kClockRadius, kClockRadius);

    QRadialGradient face(kClockCenter - QPointF(40, 40), kClockRadius * 1.2);
    face.setColorAt(0.0, Qt::white);
    face.setColorAt(1.0, QColor(225, 225, 235));
    painter.setBrush(face);
    painter.setPen(QPen(kInk, 2));
    painter.drawEllipse(kClockCenter, kClockRadius - 18, kClockRadius - 18);

    // The time that ran out, shaded in red.
    painter.setBrush(QColor(230, 60, 60, 90));
    painter.setPen(Qt::NoPen);
    const qreal inner = kClockRadius - 24;
    // Starts at twelve (90 degrees) and sweeps 330 degrees clockwise because the span is negative,
    // ending at eleven; the hour before twelve stays unshaded.
    painter.drawPie(QRectF(kClockCenter.x() - inner, kClockCenter.y() - inner, 2 * inner, 2 * inner), 90 * 16,
                    -330 * 16);

    for (int tick = 0; tick < 12; ++tick) {
        // Ticks 0, 3, 6 and 9 mark the quarters and are thicker and 8 px longer inwards.
        const bool quarter = tick % 3 == 0;
        painter.setPen(QPen(kInk, quarter ? 6 : 3, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(OnDial(tick / 12.0, kClockRadius - 30),
                         OnDial(tick / 12.0, kClockRadius - (quarter ? 50 : 42)));
    }
}

void PaintHands(QPainter& painter)
{
    painter.setPen(QPen(kInk, 10, Qt::SolidLine, Qt::RoundCap));
    // Short hand just before twelve, long hand exactly on twelve.
    painter.drawLine(kClockCenter, OnDial(0.99, 70));
    painter.setPen(QPen(kInk, 6, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(kClockCenter, OnDial(0.0, 100));
    painter.setBrush(kClockRed);
    painter.setPen(QPen(kInk, 2));
    painter.drawEllipse(kClockCenter, 9, 9);
}

void PaintCaption(QPainter& painter)
{
    const QColor outline(90, 0, 0);
    Theme::PaintOutlinedText(painter, QRectF(370, 150, 230, 80), QStringLiteral("OUT OF"), Theme::BoldFont(52),
                             Theme::kGold, outline, 6);
    Theme::PaintOutlinedText(painter, QRectF(370, 230, 230, 90), QStringLiteral("TIME!"), Theme::BoldFont(72),
                             Theme::kGold, outline, 6);
}

} // namespace

QImage PaintOutOfTimePicture()
{
    const auto stage = [](QPainter& painter) {
        Theme::PaintStage(painter, QRectF(QPointF(0, 0), kSize), QColor(255, 140, 60, 100));
    };
    return PaintLayers(kSize, Backdrop::Opaque, {stage, PaintBellsAndLegs, PaintDial, PaintHands, PaintCaption});
}
