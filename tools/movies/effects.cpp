/*
 * Paints a clip's animated layer for one instant, choosing a painter by effect from a table that
 * also gives each effect's caption height. Every painter is a function of the frame area, the time
 * t, the clip length and the variant. Painters that scatter things reseed a Scatter from the
 * variant on each call, so their layouts repeat exactly from frame to frame. Paint brackets the
 * chosen painter with save and restore so its pens, brushes and transforms stay inside it.
 */
#include "effects.h"

#include <QPainter>
#include <QPainterPath>

#include <array>
#include <cmath>

namespace Effects {
namespace {

using ClipStyles::Effect;
using ClipStyles::Palette;

const std::array<QColor, 6> kPartyColours = {QColor(255, 80, 80),  QColor(255, 200, 40),  QColor(80, 220, 120),
                                             QColor(80, 170, 255), QColor(220, 110, 255), QColor(255, 255, 255)};

// Fixed pseudo-random numbers: particle n of a clip is the same every frame.
class Scatter {
public:
    // The seed is a fixed constant times variant + 1, so variant 0 still starts from a non-zero
    // state and each variant begins its sequence elsewhere.
    explicit Scatter(int variant) : state_(0x9E3779B9u * quint32(variant + 1)) {}
    double Next()
    {
        state_ = state_ * 1664525u + 1013904223u;
        return (state_ >> 8) / double(1 << 24);
    }
    // Maps Next onto [low, high), where Next takes the top 24 bits over 2^24 and so never reaches
    // 1. Each call advances the state, so a painter must draw the same values in the same order
    // every frame to keep its particles in place.
    double Between(double low, double high) { return low + (high - low) * Next(); }

private:
    quint32 state_;
};

QColor Faded(QColor colour, double opacity)
{
    // Scales the colour's existing alpha rather than replacing it, with opacity clamped to [0, 1].
    // Callers pass values such as 1.2 - age/seconds that start above 1, holding full opacity for a
    // while before fading.
    colour.setAlphaF(float(std::clamp(opacity, 0.0, 1.0) * colour.alphaF()));
    return colour;
}

QPolygonF StarShape(const QPointF& center, double outer, double inner, double turn)
{
    QPolygonF star;
    // Ten points alternate outer and inner radius at 36-degree steps. Starting at turn - 90
    // degrees puts the first tip straight up, since y grows downwards.
    for (int i = 0; i < 10; ++i) {
        const double radius = i % 2 ? inner : outer;
        const double angle = turn - M_PI / 2 + i * M_PI / 5;
        star << center + QPointF(radius * std::cos(angle), radius * std::sin(angle));
    }
    return star;
}

void PaintConfetti(QPainter& painter, const Palette&, const Frame& f)
{
    Scatter scatter(f.variant);
    painter.setPen(Qt::NoPen);
    for (int i = 0; i < 90; ++i) {
        const double x0 = scatter.Between(f.area.left(), f.area.right());
        const double speed = scatter.Between(90, 200);
        // A negative delay makes a piece start inside the frame: delay -1.2 with speed 100 puts it
        // 110 px below the top at t = 0, while delay 0.2 keeps it above the top until t passes
        // 0.2.
        const double delay = scatter.Between(-1.2, 0.2);
        const double sway = scatter.Between(6, 20);
        const double spin = scatter.Between(-8, 8);
        const QColor colour = kPartyColours[i % kPartyColours.size()];
        const double y = f.area.top() - 10 + (f.t - delay) * speed;
        painter.save();
        painter.translate(x0 + sway * std::sin(f.t * 4 + i), y);
        painter.rotate(spin * f.t * 40);
        painter.setBrush(colour);
        painter.drawRect(QRectF(-5, -3, 10, 6));
        painter.restore();
    }
}

void PaintStars(QPainter& painter, const Palette& palette, const Frame& f)
{
    Scatter scatter(f.variant);
    const QPointF center = f.area.center();
    painter.setPen(QPen(Qt::white, 1.5));
    for (int i = 0; i < 24; ++i) {
        const double angle = scatter.Between(0, 2 * M_PI);
        const double speed = scatter.Between(60, 170);
        // Launches spread over the first half of the clip. All four values are drawn before the
        // age test, so a star that is not yet shown does not shift the scatter for the stars after
        // it.
        const double start = scatter.Between(0, 0.5) * f.seconds;
        const double size = scatter.Between(10, 22);
        const double age = f.t - start;
        if (age < 0)
            continue;
        const double distance = 30 + age * speed;
        const QPointF at = center + QPointF(std::cos(angle), std::sin(angle)) * distance;
        // Every third star (i % 3 == 0) is white and the rest use the accent. Opacity stays
        // clamped at 1 until age reaches a fifth of the clip length, then fades.
        painter.setBrush(Faded(i % 3 ? palette.accent : QColor(Qt::white), 1.2 - age / f.seconds));
        painter.drawPolygon(StarShape(at, size, size * 0.45, age * 3));
    }
}

void PaintRays(QPainter& painter, const Palette& palette, const Frame& f)
{
    const QPointF center = f.area.center();
    const double reach = std::hypot(f.area.width(), f.area.height());
    const int rays = 12 + 2 * (f.variant % 3);
    const double turn = f.t * 0.6;
    painter.setPen(Qt::NoPen);
    painter.setBrush(Faded(palette.accent, 0.28));
    for (int i = 0; i < rays; ++i) {
        const double a = turn + i * 2 * M_PI / rays;
        // Each ray spans pi/rays, half the angle between neighbours, so rays and gaps are equally
        // wide. The reach is the area's diagonal, long enough to pass every corner from the
        // centre.
        const double half = M_PI / rays / 2;
        painter.drawPolygon(QPolygonF({center, center + QPointF(std::cos(a - half), std::sin(a - half)) * reach,
                                       center + QPointF(std::cos(a + half), std::sin(a + half)) * reach}));
    }
}

void PaintFireworks(QPainter& painter, const Palette&, const Frame& f)
{
    Scatter scatter(f.variant);
    for (int burst = 0; burst < 4; ++burst) {
        const QPointF origin(scatter.Between(f.area.left() + 60, f.area.right() - 60),
                             scatter.Between(f.area.top() + 50, f.area.center().y()));
        // Bursts start at 0, 0.18, 0.36 and 0.54 of the clip length. The origin is drawn before
        // the age test, so a burst that has not started still uses up its scatter values.
        const double start = burst * f.seconds * 0.18;
        const QColor colour = kPartyColours[(burst + f.variant) % kPartyColours.size()];
        const double age = f.t - start;
        if (age < 0)
            continue;
        // Opacity holds at full until age 0.36 s and reaches zero at 1.56 s. Distance eases
        // towards 110 px, the trail is capped at 26 px, and the sag grows with age squared like
        // gravity.
        const double opacity = 1.3 - age / 1.2;
        const double distance = 110 * (1 - std::exp(-age * 3));
        const double trail = std::min(distance, 26.0);
        const double sag = 25 * age * age;
        for (int spark = 0; spark < 24; ++spark) {
            const QPointF direction(std::cos(spark * 2 * M_PI / 24), std::sin(spark * 2 * M_PI / 24));
            const QPointF head = origin + direction * distance + QPointF(0, sag);
            painter.setPen(QPen(Faded(colour, opacity * 0.6), 3, Qt::SolidLine, Qt::RoundCap));
            painter.drawLine(head - direction * trail, head);
            painter.setPen(Qt::NoPen);
            painter.setBrush(Faded(colour.lighter(130), opacity));
            painter.drawEllipse(head, 4.5, 4.5);
        }
    }
}

void PaintBalloons(QPainter& painter, const Palette&, const Frame& f)
{
    Scatter scatter(f.variant);
    for (int i = 0; i < 11; ++i) {
        const double x = scatter.Between(f.area.left() + 20, f.area.right() - 20);
        const double speed = scatter.Between(70, 140);
        const double y = f.area.bottom() + 60 - (f.t + scatter.Between(0, 1.0)) * speed;
        // Taking the index modulo one less than the table size leaves out the final white entry,
        // so balloons cycle through the five coloured ones.
        const QColor colour = kPartyColours[i % (kPartyColours.size() - 1)];
        const QPointF at(x + 8 * std::sin(f.t * 2 + i), y);
        painter.setPen(QPen(QColor(255, 255, 255, 160), 1.2));
        painter.drawLine(at + QPointF(0, 30), at + QPointF(4 * std::sin(f.t * 3 + i), 75));
        painter.setPen(QPen(colour.darker(150), 1.5));
        painter.setBrush(colour);
        painter.drawEllipse(at, 22, 29);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(255, 255, 255, 110));
        painter.drawEllipse(at + QPointF(-8, -10), 5, 8);
    }
}

void PaintCross(QPainter& painter, const Palette& palette, const Frame& f)
{
    const QPointF c(f.area.center().x(), f.area.top() + f.area.height() * 0.38);
    const double arm = 90;
    // The first stroke draws over 0.25 s; the second starts at 0.2 s and takes another 0.25 s, so
    // the cross is complete at 0.45 s.
    const double first = std::clamp(f.t / 0.25, 0.0, 1.0);
    const double second = std::clamp((f.t - 0.2) / 0.25, 0.0, 1.0);
    const QPointF a1 = c + QPointF(-arm, -arm), a2 = c + QPointF(arm, arm);
    const QPointF b1 = c + QPointF(arm, -arm), b2 = c + QPointF(-arm, arm);
    // Each stroke is drawn as a wide dark line with a narrower accent line over it, which gives it
    // a dark outline.
    for (const auto& [width, colour] : {std::pair{40.0, QColor(40, 0, 0)}, std::pair{28.0, palette.accent}}) {
        painter.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(a1, a1 + (a2 - a1) * first);
        if (second > 0)
            painter.drawLine(b1, b1 + (b2 - b1) * second);
    }
}

void PaintSadFace(QPainter& painter, const Palette&, const Frame& f)
{
    const double drop = std::min(1.0, f.t / 0.4);
    const QPointF c(f.area.center().x(), f.area.top() - 100 + (f.area.height() * 0.38 + 100) * drop);
    painter.setPen(QPen(QColor(60, 40, 0), 4));
    painter.setBrush(QColor(255, 205, 60));
    painter.drawEllipse(c, 82, 82);
    painter.setBrush(QColor(60, 40, 0));
    painter.drawEllipse(c + QPointF(-28, -18), 9, 13);
    painter.drawEllipse(c + QPointF(28, -18), 9, 13);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(60, 40, 0), 7, Qt::SolidLine, Qt::RoundCap));
    // Qt angles are in sixteenths of a degree, counter-clockwise from three o'clock. The arc from
    // 20 to 160 degrees is therefore the upper part of the ellipse, curving down at both ends into
    // a frown.
    painter.drawArc(QRectF(c.x() - 36, c.y() + 22, 72, 50), 20 * 16, 140 * 16);
    // A tear that runs down once the face has landed.
    const double tear = std::clamp((f.t - 0.5) / 0.8, 0.0, 1.0);
    painter.setPen(Qt::NoPen);
    // The tear stays fully transparent until t passes 0.5 s, then shows fully opaque while it
    // slides 40 px over 0.8 s.
    painter.setBrush(Faded(QColor(110, 190, 255), tear > 0 ? 1 : 0));
    painter.drawEllipse(c + QPointF(-30, 40 * tear), 6, 9);
}

void PaintCracks(QPainter& painter, const Palette& palette, const Frame& f)
{
    Scatter scatter(f.variant);
    const QPointF impact(f.area.center().x() + scatter.Between(-60, 60), f.area.top() + f.area.height() * 0.35);
    const double grow = std::clamp(f.t / 0.35, 0.0, 1.0);
    painter.setBrush(Qt::NoBrush);
    for (int i = 0; i < 9; ++i) {
        // Every segment is laid out, whether shown yet or not, so the
        // scatter and with it the cracks stay the same from frame to frame.
        QPainterPath crack(impact);
        double angle = i * 2 * M_PI / 9 + scatter.Between(-0.2, 0.2);
        QPointF at = impact;
        const int segments = 6;
        for (int s = 0; s < segments; ++s) {
            angle += scatter.Between(-0.45, 0.45);
            at += QPointF(std::cos(angle), std::sin(angle)) * scatter.Between(18, 40);
            // With six segments, grow = 0.5 shows segments 0 to 2, the first half of each crack.
            if (s < segments * grow)
                crack.lineTo(at);
        }
        painter.setPen(QPen(QColor(0, 0, 0, 170), 7, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPath(crack);
        painter.setPen(QPen(Faded(palette.accent.lighter(160), 0.95), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPath(crack);
    }
}

void PaintRain(QPainter& painter, const Palette&, const Frame& f)
{
    Scatter scatter(f.variant);
    painter.setPen(QPen(QColor(170, 190, 230, 150), 2, Qt::SolidLine, Qt::RoundCap));
    for (int i = 0; i < 70; ++i) {
        const double x = scatter.Between(f.area.left(), f.area.right());
        const double speed = scatter.Between(260, 380);
        const double span = f.area.height() + 40;
        // fmod wraps each drop within a span 40 px taller than the area, starting 20 px above the
        // top, so drops leaving the bottom re-enter at the top. The random offset staggers them.
        const double y = f.area.top() - 20 + std::fmod(scatter.Between(0, span) + f.t * speed, span);
        painter.drawLine(QPointF(x, y), QPointF(x - 4, y + 14));
    }
    // A grey cloud hangs over it all.
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(90, 95, 110));
    const double cx = f.area.center().x() + 10 * std::sin(f.t);
    for (const QPointF& puff : {QPointF(-70, 0), QPointF(-25, -22), QPointF(25, -18), QPointF(70, 0), QPointF(0, 8)})
        painter.drawEllipse(QPointF(cx, f.area.top() + 70) + puff, 52, 38);
}

void PaintStripes(QPainter& painter, const Palette& palette, const Frame& f)
{
    const bool on = int(f.t * 6) % 2 == 0;
    const double shift = std::fmod(f.t * 60, 60);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Faded(palette.accent, on ? 0.55 : 0.3));
    // Slanted bands run in two 50 px rows, one at the top and one at the bottom. They start at
    // least the area's height left of it, so the 60 px slide each second never opens a gap at the
    // left edge.
    for (double x = f.area.left() - f.area.height() - 60 + shift; x < f.area.right(); x += 60) {
        for (double y : {f.area.top(), f.area.bottom() - 50}) {
            painter.drawPolygon(
                QPolygonF({QPointF(x, y + 50), QPointF(x + 30, y + 50), QPointF(x + 80, y), QPointF(x + 50, y)}));
        }
    }
}

using EffectPainter = void (*)(QPainter&, const Palette&, const Frame&);

struct EffectInfo {
    Effect effect;
    EffectPainter paint;
    double captionCenter; // fraction of the frame height
};

// There is one entry per Effect enumerator. captionCenter sets the caption below the central
// figure drawn by Cross, SadFace and Cracks, and lower for the bursts of Fireworks and the cloud
// of Rain.
const std::array<EffectInfo, 10> kEffects = {{
    {Effect::Confetti, PaintConfetti, 0.5},
    {Effect::Stars, PaintStars, 0.5},
    {Effect::Rays, PaintRays, 0.5},
    {Effect::Fireworks, PaintFireworks, 0.62},
    {Effect::Balloons, PaintBalloons, 0.5},
    {Effect::Cross, PaintCross, 0.8},
    {Effect::SadFace, PaintSadFace, 0.82},
    {Effect::Cracks, PaintCracks, 0.78},
    {Effect::Rain, PaintRain, 0.6},
    {Effect::Stripes, PaintStripes, 0.5},
}};

const EffectInfo& Info(Effect effect)
{
    // Linear search over ten entries; an effect missing from the table falls back to the first
    // entry, Confetti.
    for (const EffectInfo& info : kEffects) {
        if (info.effect == effect)
            return info;
    }
    return kEffects.front();
}

} // namespace

void Paint(QPainter& painter, Effect effect, const Palette& palette, const Frame& frame)
{
    painter.save();
    Info(effect).paint(painter, palette, frame);
    painter.restore();
}

double CaptionCenterY(Effect effect, const QRectF& area)
{
    return area.top() + area.height() * Info(effect).captionCenter;
}

} // namespace Effects
