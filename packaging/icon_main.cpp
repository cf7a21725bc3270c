// kez-icon: draws the game's desktop icon in the game's own look.
//
//   kez-icon OUTPUT.png
//
// A 256x256 PNG: a gold-rimmed blue plate with the game's initials and a
// question disc, on a transparent ground.

#include "tools/pictures/theme.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cstdio>

namespace {

constexpr int kSize = 256;

QImage PaintIcon()
{
    QImage image(kSize, kSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);

    const QRectF plate(8, 8, kSize - 16, kSize - 16);
    QPainterPath rounded;
    rounded.addRoundedRect(plate, 40, 40);
    painter.save();
    painter.setClipPath(rounded);
    Theme::PaintStage(painter, plate, QColor(255, 200, 90, 80));
    painter.restore();
    painter.setPen(QPen(Theme::kGold, 8));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(plate.adjusted(4, 4, -4, -4), 36, 36);

    Theme::PaintOutlinedText(painter, QRectF(16, 40, kSize - 32, 130), QStringLiteral("KZ"), Theme::HeavyTitleFont(118),
                             Theme::kGold, QColor(60, 30, 0), 6);
    Theme::PaintLabelDisc(painter, QPointF(kSize / 2.0, 196), 30, QStringLiteral("?"));
    return image;
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: kez-icon OUTPUT.png\n");
        return 2;
    }
    if (!PaintIcon().save(QString::fromLocal8Bit(argv[1]), "PNG")) {
        std::fprintf(stderr, "kez-icon: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
