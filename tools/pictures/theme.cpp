/*
 * Implements the shared look: level accent colours, fonts built by one helper, and painting
 * helpers for stage, plate, label disc and outlined text. Each helper that changes painter state
 * saves and restores it, so callers keep their pen and brush. PaintStage only calls fillRect,
 * changes no state and needs no save.
 */
#include "theme.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <algorithm>
#include <array>

namespace Theme {
namespace {

const std::array<QColor, 10> kLevelAccents = {
    QColor(80, 200, 120), QColor(64, 180, 230), QColor(120, 140, 255), QColor(190, 110, 240), QColor(240, 100, 170),
    QColor(250, 110, 90), QColor(250, 150, 60), QColor(240, 200, 60),  QColor(200, 230, 80),  QColor(255, 215, 90)};

QFont SansFont(const QString& family, int pixelSize, QFont::Weight weight)
{
    QFont font(family);
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    // Full hinting differs between machines less than the default does.
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

} // namespace

// Out-of-range levels are clamped: 0 gets level 1's colour, 12 gets level 10's.
QColor LevelAccent(int level) { return kLevelAccents[std::clamp(level, 1, 10) - 1]; }

QFont BoldFont(int pixelSize) { return SansFont(QStringLiteral("DejaVu Sans"), pixelSize, QFont::Bold); }

QFont CondensedBoldFont(int pixelSize)
{
    return SansFont(QStringLiteral("DejaVu Sans Condensed"), pixelSize, QFont::Bold);
}

QFont HeavyTitleFont(int pixelSize) { return SansFont(QStringLiteral("DejaVu Serif"), pixelSize, QFont::Bold); }

void PaintStage(QPainter& painter, const QRectF& area, const QColor& spotlight)
{
    QLinearGradient base(area.topLeft(), area.bottomLeft());
    base.setColorAt(0.0, kStageBlue);
    base.setColorAt(1.0, kNightBlue);
    painter.fillRect(area, base);

    // The spotlight is centred on the top edge with a radius of 0.6 of the width, about 368 px for
    // a 613 px area.
    QRadialGradient light(QPointF(area.center().x(), area.top()), area.width() * 0.6);
    light.setColorAt(0.0, spotlight);
    // Fades to the same colour at zero alpha, so only transparency changes towards the rim.
    QColor fade = spotlight;
    fade.setAlpha(0);
    light.setColorAt(1.0, fade);
    painter.fillRect(area, light);
}

void PaintPlate(QPainter& painter, const QRectF& rect, qreal radius, const QColor& rim)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal rimWidth = 3.0;
    // The body is inset by half the rim width so the 3 px stroke stays inside rect.
    const QRectF body = rect.adjusted(rimWidth / 2, rimWidth / 2, -rimWidth / 2, -rimWidth / 2);

    QLinearGradient fill(body.topLeft(), body.bottomLeft());
    fill.setColorAt(0.0, kPlateTop);
    fill.setColorAt(1.0, kPlateBottom);
    painter.setBrush(fill);
    painter.setPen(QPen(rim, rimWidth));
    painter.drawRoundedRect(body, radius, radius);

    // A thin sheen along the top edge makes the plate read as raised.
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(255, 255, 255, 60), 1.5));
    const QRectF sheen = body.adjusted(4, 4, -4, -4);
    // The sheen sits 4 px inside the rim, with the radius reduced by 3 to follow the corners.
    painter.drawRoundedRect(sheen, radius - 3, radius - 3);
    painter.restore();
}

void PaintLabelDisc(QPainter& painter, const QPointF& center, qreal radius, const QString& label)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The highlight is offset up and left by a third of the radius.
    QRadialGradient gold(center - QPointF(radius / 3, radius / 3), radius * 1.4);
    gold.setColorAt(0.0, kPaleGold);
    gold.setColorAt(1.0, kDeepGold);
    painter.setBrush(gold);
    painter.setPen(QPen(kNightBlue, 1.5));
    painter.drawEllipse(center, radius, radius);

    // Letter size comes from the radius: 19 gives int(21.85) = 21 px.
    painter.setFont(BoldFont(int(radius * 1.15)));
    painter.setPen(kNightBlue);
    const QRectF box(center.x() - radius, center.y() - radius, 2 * radius, 2 * radius);
    painter.drawText(box, Qt::AlignCenter, label);
    painter.restore();
}

void PaintOutlinedText(QPainter& painter, const QRectF& box, const QString& text, const QFont& font, const QColor& fill,
                       const QColor& outline, qreal outlineWidth)
{
    const QFontMetricsF metrics(font);
    const qreal width = metrics.horizontalAdvance(text);
    // Centres the text horizontally by its advance width and puts the middle of the
    // ascent-to-descent span at the box's vertical centre. Nothing is clipped, so text wider than
    // the box runs past it.
    const QPointF baseline(box.center().x() - width / 2, box.center().y() + (metrics.ascent() - metrics.descent()) / 2);
    QPainterPath path;
    path.addText(baseline, font, text);

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Stroke first, then fill over it: the fill covers the inner half of the stroke, so an outline
    // width of 6 shows 3 px outside the glyphs.
    painter.strokePath(path, QPen(outline, outlineWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.fillPath(path, fill);
    painter.restore();
}

} // namespace Theme
