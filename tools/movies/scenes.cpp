/*
 * Paints whole movie frames for the countdown, the answer clips and the finish, each as a function
 * of t within a movie of given length, so any frame can be painted alone. PaintClip stacks the
 * palette gradient, the clip's effect and the caption in that order. PaintFinish does the same
 * with fixed colours, two effects and captions whose entrances are delayed by shifting t.
 */
#include "scenes.h"

#include "tools/movie_writer.h"
#include "tools/movies/effects.h"
#include "tools/pictures/theme.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace Scenes {
namespace {

using ClipStyles::Entrance;

const QRectF kFrame(QPointF(0, 0), QSizeF(MovieWriter::kFrameSize));
constexpr double kFrameTime = 1.0 / MovieWriter::kFramesPerSecond;

double EaseOutBack(double x)
{
    // Back easing gives 0 at x = 0 and 1 at x = 1 but overshoots on the way (about 1.09 at x =
    // 0.7). This makes the Pop caption swell past full size before settling.
    const double c = 1.9;
    const double y = x - 1;
    return 1 + (c + 1) * y * y * y + c * y * y;
}

double EaseOutBounce(double x)
{
    if (x < 1 / 2.75)
        return 7.5625 * x * x;
    if (x < 2 / 2.75) {
        x -= 1.5 / 2.75;
        return 7.5625 * x * x + 0.75;
    }
    x -= 2.625 / 2.75;
    return 7.5625 * x * x + 0.984375;
}

QColor Mix(const QColor& a, const QColor& b, double amount)
{
    const auto blend = [amount](int x, int y) { return int(std::lround(x + (y - x) * amount)); };
    return QColor(blend(a.red(), b.red()), blend(a.green(), b.green()), blend(a.blue(), b.blue()));
}

// Green while there is time, through amber to red at the end.
QColor RemainingColour(double fraction)
{
    const QColor green(70, 220, 110), amber(255, 190, 40), red(240, 50, 40);
    // Fraction 1 gives green, 0.5 gives amber and 0 gives red; 0.75 mixes amber and green half and
    // half.
    return fraction > 0.5 ? Mix(amber, green, (fraction - 0.5) * 2) : Mix(red, amber, fraction * 2);
}

void PaintGradient(QPainter& painter, const QColor& top, const QColor& bottom)
{
    QLinearGradient gradient(kFrame.topLeft(), kFrame.bottomLeft());
    gradient.setColorAt(0, top);
    gradient.setColorAt(1, bottom);
    painter.fillRect(kFrame, gradient);
}

// The largest bold font up to maxPixelSize in which text fits the width.
QFont CaptionFont(const QString& text, double width, int maxPixelSize)
{
    QFont font = Theme::BoldFont(maxPixelSize);
    const double advance = QFontMetricsF(font).horizontalAdvance(text);
    if (advance > width)
        font.setPixelSize(std::max(12, int(maxPixelSize * width / advance)));
    return font;
}

// Paints the caption centred on center, scaled and shifted by its entrance.
void PaintCaption(QPainter& painter, const QString& text, const QPointF& center, const QColor& colour,
                  Entrance entrance, double t)
{
    // A negative t means the entrance has not begun, so nothing is drawn; PaintFinish delays its
    // captions this way.
    if (t < 0)
        return;
    const double in = std::clamp(t / 0.45, 0.0, 1.0);
    double scale = 1;
    QPointF offset;
    switch (entrance) {
    case Entrance::Pop:
        scale = std::max(0.01, EaseOutBack(in));
        break;
    case Entrance::Zoom:
        // Zoom starts at 3.5 times full size and shrinks quadratically to 1 at 0.45 s.
        scale = 1 + 2.5 * (1 - in) * (1 - in);
        break;
    case Entrance::Drop:
        // At in = 0 the caption is lifted by center.y + 60, which puts it 60 px above the frame
        // top; it then bounces down into place.
        offset.setY(-(center.y() + 60) * (1 - EaseOutBounce(in)));
        break;
    case Entrance::Shake:
        offset.setX(14 * std::sin(t * 45) * std::exp(-t * 2.5));
        break;
    }
    painter.save();
    painter.translate(center + offset);
    painter.scale(scale, scale);
    const QRectF box(-kFrame.width() / 2, -50, kFrame.width(), 100);
    Theme::PaintOutlinedText(painter, box, text, CaptionFont(text, kFrame.width() - 40, 64), colour,
                             QColor(0, 0, 0, 220), 7);
    painter.restore();
}

void PaintRing(QPainter& painter, const QPointF& center, double radius, double fraction, const QColor& colour)
{
    const QRectF box(center.x() - radius, center.y() - radius, 2 * radius, 2 * radius);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(255, 255, 255, 40), 18));
    painter.drawEllipse(box);
    painter.setPen(QPen(colour, 18, Qt::SolidLine, Qt::RoundCap));
    // The arc starts at twelve o'clock and runs counter-clockwise for the given fraction of a
    // turn, in Qt's sixteenths of a degree. The faint full circle drawn first marks the spent
    // part.
    painter.drawArc(box, 90 * 16, int(std::lround(360 * 16 * fraction)));
}

void PaintTrophy(QPainter& painter, const QPointF& top, double scale)
{
    painter.save();
    painter.translate(top);
    painter.scale(scale, scale);
    painter.setPen(QPen(Theme::kDeepGold.darker(160), 3));
    painter.setBrush(Qt::NoBrush);
    painter.drawArc(QRectF(-70, 8, 44, 50), 90 * 16, 180 * 16); // handles
    painter.drawArc(QRectF(26, 8, 44, 50), -90 * 16, 180 * 16);
    QLinearGradient gold(-50, 0, 50, 0);
    gold.setColorAt(0, Theme::kDeepGold);
    gold.setColorAt(0.4, Theme::kPaleGold);
    gold.setColorAt(1, Theme::kDeepGold);
    painter.setBrush(gold);
    QPainterPath cup;
    cup.moveTo(-50, 0);
    cup.lineTo(50, 0);
    cup.cubicTo(50, 60, 20, 80, 8, 84);
    cup.lineTo(8, 104);
    cup.lineTo(30, 116);
    cup.lineTo(-30, 116);
    cup.lineTo(-8, 104);
    cup.lineTo(-8, 84);
    cup.cubicTo(-20, 80, -50, 60, -50, 0);
    painter.drawPath(cup);
    painter.drawRect(QRectF(-36, 116, 72, 12));
    painter.restore();
}

} // namespace

void PaintCountdown(QPainter& painter, double t, double seconds, int steps)
{
    Theme::PaintStage(painter, kFrame);
    const double remaining = std::max(0.0, seconds - t);
    // The last frame is the one whose next frame would start at or after seconds; it shows 0 and
    // an empty ring.
    const bool lastFrame = t + kFrameTime > seconds - 1e-9;
    // The epsilon keeps exact step boundaries from rounding up. With 30 steps over 30 s, t = 1
    // leaves 29 s and shows 29, while t = 0.5 still shows 30.
    const int shown = lastFrame ? 0 : int(std::ceil(remaining * steps / seconds - 1e-9));
    const QColor colour = RemainingColour(remaining / seconds);
    const QPointF center(kFrame.center().x(), 150);
    PaintRing(painter, center, 118, lastFrame ? 0 : remaining / seconds, colour);

    // The number jumps a little each time it changes.
    const double sinceChange = std::fmod(t * steps / seconds, 1.0) * seconds / steps;
    // With 10 steps over 10 s, t = 3.2 is 0.2 s past a change, so pulse = 1 + 0.12·e^-2, about
    // 1.016.
    const double pulse = 1 + 0.12 * std::exp(-sinceChange * 10);
    painter.save();
    painter.translate(center);
    painter.scale(pulse, pulse);
    Theme::PaintOutlinedText(painter, QRectF(-110, -80, 220, 160), QString::number(shown), Theme::BoldFont(110),
                             Qt::white, colour.darker(250), 8);
    painter.restore();

    painter.setFont(Theme::BoldFont(24));
    painter.setPen(Theme::kGold);
    painter.drawText(QRectF(0, 286, kFrame.width(), 40), Qt::AlignCenter, QStringLiteral("TIME LEFT"));
}

void PaintClip(QPainter& painter, const ClipStyles::ClipStyle& style, double t, double seconds)
{
    PaintGradient(painter, style.palette.top, style.palette.bottom);
    Effects::Paint(painter, style.effect, style.palette, {kFrame, t, seconds, style.variant});
    const QPointF center(kFrame.center().x(), Effects::CaptionCenterY(style.effect, kFrame));
    PaintCaption(painter, style.caption, center, style.palette.caption, style.entrance, t);
}

void PaintFinish(QPainter& painter, double t, double seconds)
{
    PaintGradient(painter, QColor(40, 30, 110), Theme::kNightBlue);
    const ClipStyles::Palette gold{{}, {}, Theme::kGold, Theme::kGold};
    Effects::Paint(painter, ClipStyles::Effect::Rays, gold, {kFrame, t, seconds, 0});
    // The fireworks run on a half-length clock with the fixed variant 3, so the same bursts play
    // twice over the movie.
    Effects::Paint(painter, ClipStyles::Effect::Fireworks, gold, {kFrame, std::fmod(t, seconds / 2), seconds / 2, 3});

    // The trophy grows from 5% to full size over 0.6 s, and the two captions start entering 0.4 s
    // and 0.9 s in.
    PaintTrophy(painter, QPointF(kFrame.center().x(), 24), std::clamp(t / 0.6, 0.05, 1.0));
    PaintCaption(painter, QStringLiteral("YOU ARE A"), QPointF(kFrame.center().x(), 200), Qt::white, Entrance::Zoom,
                 t - 0.4);
    PaintCaption(painter, QStringLiteral("ZELNIR!"), QPointF(kFrame.center().x(), 270), Theme::kGold, Entrance::Pop,
                 t - 0.9);
}

} // namespace Scenes
