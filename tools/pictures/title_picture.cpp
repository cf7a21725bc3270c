/*
 * Paints the front screen as five layers: two stages split at kDividerX, a fixed sparkle scatter,
 * the title lettering, the tagline, and empty plates. The start plate and link tiles are only
 * backgrounds for controls the game lays over them, so their positions and sizes are tied to where
 * those controls sit.
 */
#include "title_picture.h"

#include "tools/pictures/layered_picture.h"
#include "tools/pictures/theme.h"

#include <QPainter>
#include <QPainterPath>

#include <array>
#include <cmath>

namespace {

constexpr QSize kSize(1265, 564);
constexpr QRect kStartPlate(793, 223, 443, 66);
constexpr QSize kTileSize(136, 151);
constexpr int kDividerX = 780;

enum class Icon { Games, About, Support };

struct LinkTile {
    int left;
    const char* caption;
    Icon icon;
};

// Left edges are 158 px apart (a 136 px tile plus a 22 px gap); the last tile ends at 1245.
const std::array<LinkTile, 3> kTiles = {{
    {793, "MORE GAMES", Icon::Games},
    {951, "ABOUT", Icon::About},
    {1109, "SUPPORT", Icon::Support},
}};

// The title side is lit warm, the controls' side keeps the usual stage.
void PaintStages(QPainter& painter)
{
    Theme::PaintStage(painter, QRectF(0, 0, kDividerX, kSize.height()), QColor(255, 200, 90, 70));
    Theme::PaintStage(painter, QRectF(kDividerX, 0, kSize.width() - kDividerX, kSize.height()));
    // A 3 px gold line covers the seam, from x 778 to 780.
    painter.fillRect(QRectF(kDividerX - 2, 0, 3, kSize.height()), Theme::kGold);
}

void PaintSparkles(QPainter& painter)
{
    // A fixed scatter of small stars over the left part; same every run.
    quint32 seed = 20240611;
    // A linear congruential generator on unsigned 32-bit values, so overflow wraps by definition.
    // The low 8 bits are dropped because they repeat with short periods.
    auto next = [&seed](int range) {
        seed = seed * 1664525u + 1013904223u;
        return int((seed >> 8) % quint32(range));
    };
    painter.setPen(Qt::NoPen);
    // Each sparkle takes four draws: a position within 20 to 759 by 20 to 539, a radius of 1 to 3,
    // and an alpha of 90 to 209. Adding or removing a draw moves every later sparkle.
    for (int i = 0; i < 70; ++i) {
        const QPointF at(20 + next(740), 20 + next(520));
        const qreal radius = 1 + next(3);
        painter.setBrush(QColor(255, 240, 200, 90 + next(120)));
        painter.drawEllipse(at, radius, radius);
    }
}

void PaintTitle(QPainter& painter)
{
    const QColor outline(60, 30, 0);
    // Both words share one font and width, in boxes stacked 150 px apart.
    Theme::PaintOutlinedText(painter, QRectF(30, 90, 730, 150), QStringLiteral("KEZ"), Theme::HeavyTitleFont(150),
                             Theme::kGold, outline, 10);
    Theme::PaintOutlinedText(painter, QRectF(30, 240, 730, 150), QStringLiteral("ZELNIR"), Theme::HeavyTitleFont(150),
                             Theme::kGold, outline, 10);

    painter.setPen(QPen(Theme::kGold, 3));
    painter.drawLine(QPointF(110, 420), QPointF(680, 420));
    painter.setFont(Theme::BoldFont(28));
    painter.setPen(Theme::kPaleGold);
    painter.drawText(QRectF(30, 432, 730, 44), Qt::AlignCenter, QStringLiteral("THE  PICTURE  QUIZ"));
}

void PaintTagline(QPainter& painter)
{
    painter.setFont(Theme::BoldFont(24));
    painter.setPen(Theme::kText);
    // The tagline boxes take the start plate's left edge and width, so both lines centre over it.
    painter.drawText(QRectF(kStartPlate.left(), 80, kStartPlate.width(), 40), Qt::AlignCenter,
                     QStringLiteral("Ten levels. 340 questions."));
    painter.setPen(Theme::kGold);
    painter.drawText(QRectF(kStartPlate.left(), 120, kStartPlate.width(), 40), Qt::AlignCenter,
                     QStringLiteral("Can you become a Zelnir?"));
}

void PaintIcon(QPainter& painter, Icon icon, const QRectF& box)
{
    painter.save();
    painter.setPen(QPen(Theme::kGold, 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    const QPointF c = box.center();
    switch (icon) {
    case Icon::Games: // four tiles of a puzzle board
        for (int i = 0; i < 4; ++i)
            painter.drawRoundedRect(QRectF(c.x() - 30 + (i % 2) * 32, c.y() - 30 + (i / 2) * 32, 26, 26), 5, 5);
        break;
    case Icon::About: // "i" in a circle
        painter.drawEllipse(c, 32, 32);
        painter.setPen(QPen(Theme::kGold, 7, Qt::SolidLine, Qt::RoundCap));
        painter.drawPoint(c + QPointF(0, -16));
        painter.drawLine(c + QPointF(0, -3), c + QPointF(0, 18));
        break;
    case Icon::Support: // a life ring
        painter.drawEllipse(c, 32, 32);
        painter.drawEllipse(c, 14, 14);
        // Flat caps keep the four bands between radius 16 and 30, inside the rings at 14 and 32.
        painter.setPen(QPen(Theme::kGold, 9, Qt::SolidLine, Qt::FlatCap));
        for (int i = 0; i < 4; ++i) {
            const qreal angle = M_PI / 4 + i * M_PI / 2;
            const QPointF dir(std::cos(angle), std::sin(angle));
            painter.drawLine(c + dir * 16, c + dir * 30);
        }
        break;
    }
    painter.restore();
}

void PaintTile(QPainter& painter, const LinkTile& tile)
{
    // Tiles start at y 323 and, at 151 px tall, end at row 473.
    const QRect rect(QPoint(tile.left, 323), kTileSize);
    Theme::PaintPlate(painter, rect, 16);
    PaintIcon(painter, tile.icon, QRectF(rect.left(), rect.top() + 14, rect.width(), 86));
    painter.setFont(Theme::CondensedBoldFont(17));
    painter.setPen(Theme::kText);
    // The caption sits in a 34 px band ending 12 px above the tile's last row.
    painter.drawText(QRect(rect.left(), rect.bottom() - 46, rect.width(), 34), Qt::AlignCenter,
                     QString::fromLatin1(tile.caption));
}

// The start button is drawn by the game on its empty plate.
void PaintControls(QPainter& painter)
{
    Theme::PaintPlate(painter, kStartPlate, 20);
    for (const LinkTile& tile : kTiles)
        PaintTile(painter, tile);
}

} // namespace

QImage PaintTitlePicture()
{
    // Nothing is drawn near the bottom right corner: the game's small quit
    // button sits there, at (1165, 524).
    return PaintLayers(kSize, Backdrop::Opaque, {PaintStages, PaintSparkles, PaintTitle, PaintTagline, PaintControls});
}
