/*
 * Paints the wrong-answer picture: a uniformed policeman with a raised white glove beside a red
 * sign. Layers go back to front, so the arm is drawn before the head and the cap after it.
 * Coordinates are absolute pixels in the fixed 613 x 466 picture. Body and cap outlines come from
 * SymmetricShape, so only their left halves are given.
 */
#include "policeman_picture.h"

#include "tools/pictures/layered_picture.h"
#include "tools/pictures/theme.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

constexpr QSize kSize(613, 466);
const QColor kUniform(28, 48, 120);
const QColor kUniformDark(16, 28, 78);
const QColor kSkin(246, 200, 160);
const QColor kInk(24, 18, 30);
const QColor kGlove(250, 250, 250);
const QColor kAlarmRed(220, 40, 40);

// A closed outline, symmetric about the vertical through top: its left half
// is one curve from foot to top, the right half the mirror image.
QPainterPath SymmetricShape(QPointF foot, QPointF control1, QPointF control2, QPointF top)
{
    // Mirrors x about the top point's vertical: for the body, top x 190 maps foot (92, 466) to
    // (288, 466).
    const auto mirror = [axis = top.x()](QPointF p) { return QPointF(2 * axis - p.x(), p.y()); };
    QPainterPath path(foot);
    path.cubicTo(control1, control2, top);
    // The control points go in reverse order, so the right curve is the exact mirror of the left,
    // run from the top back down.
    path.cubicTo(mirror(control2), mirror(control1), mirror(foot));
    path.closeSubpath();
    return path;
}

void PaintBody(QPainter& painter)
{
    painter.setBrush(kUniform);
    painter.setPen(QPen(kInk, 3));
    // The foot lies on the picture's bottom edge, so the body runs off the picture.
    painter.drawPath(SymmetricShape({92, 466}, {96, 360}, {120, 318}, {190, 310}));

    // Collar, tie, buttons and belt.
    painter.setBrush(kUniformDark);
    painter.drawPolygon(QPolygonF({QPointF(160, 312), QPointF(190, 350), QPointF(220, 312)}));
    painter.setBrush(kInk);
    painter.drawPolygon(
        QPolygonF({QPointF(184, 336), QPointF(196, 336), QPointF(200, 400), QPointF(190, 412), QPointF(180, 400)}));
    painter.setBrush(Theme::kGold);
    painter.setPen(QPen(kInk, 1.5));
    for (int y : {372, 404, 436})
        painter.drawEllipse(QPointF(224, y), 5, 5);
    painter.setBrush(kInk);
    painter.drawRect(QRectF(98, 446, 186, 14));

    // Chest badge.
    painter.setBrush(Theme::kGold);
    painter.setPen(QPen(Theme::kDeepGold, 2));
    QPolygonF star;
    // Ten points alternate between outer radius 16 (even i) and inner radius 7, 36 degrees apart
    // starting straight up, giving a five-pointed star centred at (140, 372).
    for (int i = 0; i < 10; ++i) {
        const qreal radius = i % 2 ? 7 : 16;
        const qreal angle = -M_PI / 2 + i * M_PI / 5;
        star << QPointF(140 + radius * std::cos(angle), 372 + radius * std::sin(angle));
    }
    painter.drawPolygon(star);
}

void PaintRaisedArm(QPainter& painter)
{
    painter.setPen(QPen(kInk, 40, Qt::SolidLine, Qt::RoundCap));
    // The same line is drawn twice: 40 px of ink, then 34 px of uniform over it, which leaves a 3
    // px outline on each side.
    painter.drawLine(QPointF(262, 352), QPointF(350, 228));
    painter.setPen(QPen(kUniform, 34, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(262, 352), QPointF(350, 228));

    // White-gloved palm facing the player: "stop".
    painter.setBrush(kGlove);
    painter.setPen(QPen(kInk, 3));
    for (int i = 0; i < 4; ++i)
        painter.drawRoundedRect(QRectF(322 + i * 17, 118 + (i == 0 || i == 3 ? 14 : 0), 16, 70), 8, 8);
    painter.save();
    painter.translate(314, 196);
    painter.rotate(-40);
    painter.drawRoundedRect(QRectF(-8, -34, 17, 48), 8, 8);
    painter.restore();
    // The palm is drawn after the fingers and thumb so it covers their bases.
    painter.drawRoundedRect(QRectF(316, 168, 76, 70), 20, 20);
    painter.setPen(QPen(QColor(200, 200, 210), 2));
    painter.drawLine(QPointF(330, 214), QPointF(380, 214));

    // Short strokes beside the hand: it has just shot up.
    painter.setPen(QPen(Theme::kPaleGold, 4, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(300, 118), QPointF(284, 100));
    painter.drawLine(QPointF(290, 146), QPointF(268, 140));
    painter.drawLine(QPointF(352, 98), QPointF(354, 76));
}

void PaintHead(QPainter& painter)
{
    painter.setBrush(kSkin);
    painter.setPen(QPen(kInk, 3));
    // Ears come before the face so the face oval covers their inner halves.
    painter.drawEllipse(QPointF(128, 226), 12, 18); // ears
    painter.drawEllipse(QPointF(252, 226), 12, 18);
    painter.drawEllipse(QPointF(190, 222), 64, 74);

    // Stern face: frowning brows, eyes, moustache, a flat mouth.
    painter.setPen(QPen(kInk, 6, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(150, 190), QPointF(180, 202));
    painter.drawLine(QPointF(230, 190), QPointF(200, 202));
    painter.setPen(Qt::NoPen);
    painter.setBrush(kInk);
    painter.drawEllipse(QPointF(168, 218), 7, 9);
    painter.drawEllipse(QPointF(212, 218), 7, 9);
    painter.setBrush(QColor(120, 70, 40));
    painter.drawEllipse(QPointF(174, 258), 22, 10);
    painter.drawEllipse(QPointF(206, 258), 22, 10);
    painter.setPen(QPen(kInk, 4, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(176, 280), QPointF(204, 280));
}

void PaintCap(QPainter& painter)
{
    painter.setPen(QPen(kInk, 3));
    painter.setBrush(kUniformDark);
    // The crown comes from the same symmetric helper, mirrored about x 190. The brim (y 160 to
    // 178) is drawn after it and covers the crown's foot at y 168.
    painter.drawPath(SymmetricShape({124, 168}, {110, 120}, {150, 96}, {190, 96}));
    painter.setBrush(kInk);
    painter.drawRoundedRect(QRectF(118, 160, 144, 18), 8, 8);
    painter.setBrush(Theme::kGold);
    painter.setPen(QPen(Theme::kDeepGold, 2));
    painter.drawEllipse(QPointF(190, 132), 14, 16);
}

void PaintSign(QPainter& painter)
{
    const QRectF plate(402, 120, 200, 210);
    painter.setBrush(kAlarmRed);
    painter.setPen(QPen(Qt::white, 6));
    painter.drawRoundedRect(plate, 26, 26);
    // The two text boxes split the plate into rows 140 to 220 and 220 to 300, each centred by
    // PaintOutlinedText.
    Theme::PaintOutlinedText(painter, plate.adjusted(0, 20, 0, -110), QStringLiteral("WRONG"), Theme::BoldFont(38),
                             Qt::white, QColor(90, 0, 0), 5);
    Theme::PaintOutlinedText(painter, plate.adjusted(0, 100, 0, -30), QStringLiteral("ANSWER"),
                             Theme::CondensedBoldFont(40), Qt::white, QColor(90, 0, 0), 5);
}

} // namespace

QImage PaintPolicemanPicture()
{
    const auto stage = [](QPainter& painter) {
        // Red spotlight instead of the default blue.
        Theme::PaintStage(painter, QRectF(QPointF(0, 0), kSize), QColor(255, 70, 70, 110));
    };
    return PaintLayers(kSize, Backdrop::Opaque, {stage, PaintBody, PaintRaisedArm, PaintHead, PaintCap, PaintSign});
}
