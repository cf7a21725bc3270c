/*
 * Paints one level badge: a strip with a gold-edged gradient, a caption on the left and a ladder
 * of kCount numbered rungs on the right, given to PaintLayers as three layers. Levels are 1-based
 * throughout and index MediaInventory::kBadgePictures, whose names also supply the rank shown in
 * the caption.
 */
#include "badge_picture.h"

#include "tools/pictures/fitted_text.h"
#include "tools/pictures/layered_picture.h"
#include "tools/pictures/theme.h"

#include <QLinearGradient>
#include <QPainter>

#include <string_view>

namespace Badges {
namespace {

constexpr QSize kSize(1225, 66);
constexpr QRect kCaptionBox(22, 4, 436, 58);
constexpr int kLadderLeft = 772;
constexpr int kLadderRight = 1212;
constexpr int kRungGap = 5;

constexpr std::string_view kBadgePrefix = "kez_";

// Evaluated at compile time: each badge name must start with the prefix and have something after
// it, so Rank never yields an empty rank.
constexpr bool EveryBadgeNamesItsRank()
{
    for (std::string_view name : MediaInventory::kBadgePictures) {
        if (!name.starts_with(kBadgePrefix) || name.size() == kBadgePrefix.size())
            return false;
    }
    return true;
}
static_assert(EveryBadgeNamesItsRank(), "badge pictures are named \"kez_\" and their rank");

QString Rank(int level)
{
    // Level 1 reads the first name; the prefix is cut off and the rest is uppercased.
    return MediaInventory::Name(MediaInventory::kBadgePictures[level - 1].substr(kBadgePrefix.size())).toUpper();
}

void PaintBackground(QPainter& painter)
{
    QLinearGradient base(0, 0, 0, kSize.height());
    base.setColorAt(0.0, Theme::kStageBlue);
    base.setColorAt(1.0, Theme::kNightBlue);
    painter.fillRect(QRect(QPoint(0, 0), kSize), base);
    painter.fillRect(0, 0, kSize.width(), 2, Theme::kGold);
    painter.fillRect(0, kSize.height() - 2, kSize.width(), 2, Theme::kGold);
}

void PaintCaption(QPainter& painter, int level)
{
    // A 14 px dot in the level's accent colour sits centred vertically in the caption box, and the
    // text box starts 12 px past it.
    const QRect dot(kCaptionBox.left(), kCaptionBox.center().y() - 7, 14, 14);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Theme::LevelAccent(level));
    painter.drawEllipse(dot);

    TextStyle style{Theme::BoldFont(30), 30, 14, Qt::AlignLeft | Qt::AlignVCenter, Theme::kGold, Theme::kShadow};
    DrawFittedText(painter, kCaptionBox.adjusted(dot.width() + 12, 0, 0, 0), Caption(level), style);
}

// One rung per level; the current one lit, the ones climbed in gold outline.
void PaintRung(QPainter& painter, const QRectF& rung, int rungLevel, int currentLevel)
{
    const bool current = rungLevel == currentLevel;
    // Rungs below the current level count as climbed, and rungs above it stay dark blue.
    const bool climbed = rungLevel < currentLevel;
    if (current) {
        QLinearGradient gold(rung.topLeft(), rung.bottomLeft());
        gold.setColorAt(0.0, Theme::kPaleGold);
        gold.setColorAt(1.0, Theme::kDeepGold);
        painter.setBrush(gold);
        painter.setPen(QPen(Theme::kPaleGold, 2));
    } else {
        painter.setBrush(climbed ? QColor(60, 50, 20) : QColor(14, 24, 64));
        painter.setPen(QPen(climbed ? Theme::kGold : QColor(60, 80, 140), 1.5));
    }
    painter.drawRoundedRect(rung, 7, 7);

    painter.setFont(Theme::BoldFont(current ? 20 : 16));
    painter.setPen(current ? Theme::kNightBlue : climbed ? Theme::kGold : QColor(110, 130, 180));
    painter.drawText(rung, Qt::AlignCenter, QString::number(rungLevel));
}

void PaintLadder(QPainter& painter, int level)
{
    // The 440 px between the ladder edges, less kCount - 1 gaps of 5 px, is shared equally among
    // kCount rungs.
    const qreal rungWidth = (kLadderRight - kLadderLeft - kRungGap * (kCount - 1)) / qreal(kCount);
    for (int rungLevel = 1; rungLevel <= kCount; ++rungLevel) {
        const qreal x = kLadderLeft + (rungLevel - 1) * (rungWidth + kRungGap);
        const qreal height = 26 + rungLevel * 2; // rungs grow towards the top level
        // Heights run 28, 30, 32 and so on, each centred vertically in the 66 px strip.
        const QRectF rung(x, (kSize.height() - height) / 2, rungWidth, height);
        PaintRung(painter, rung, rungLevel, level);
    }
}

} // namespace

QString PictureName(int level) { return MediaInventory::Name(MediaInventory::kBadgePictures[level - 1]); }

QString Caption(int level) { return QStringLiteral("LEVEL %1 \u00b7 %2").arg(level).arg(Rank(level)); }

QImage Paint(int level)
{
    // The caption and ladder lambdas capture level by value; the background layer needs no level.
    return PaintLayers(kSize, Backdrop::Opaque,
                       {PaintBackground, [level](QPainter& painter) { PaintCaption(painter, level); },
                        [level](QPainter& painter) { PaintLadder(painter, level); }});
}

} // namespace Badges
