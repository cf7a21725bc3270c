#pragma once

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QString>

class QPainter;

// The quiz-show look shared by every picture and movie: deep blue stage,
// gold trim, rounded plates, bold sans type.
namespace Theme {

inline const QColor kNightBlue(6, 14, 48);
inline const QColor kStageBlue(18, 44, 120);
inline const QColor kPlateTop(28, 58, 140);
inline const QColor kPlateBottom(10, 22, 70);
inline const QColor kGold(245, 197, 66);
inline const QColor kPaleGold(255, 232, 160);
inline const QColor kDeepGold(168, 118, 20);
inline const QColor kText(255, 255, 255);
inline const QColor kShadow(0, 0, 0, 150);

// A colour of its own for each level (1..10), used for small accents only.
QColor LevelAccent(int level);

QFont BoldFont(int pixelSize);
QFont CondensedBoldFont(int pixelSize);
QFont HeavyTitleFont(int pixelSize);

inline const QColor kSpotlight(90, 140, 255, 90);

// Deep blue stage with a soft spotlight from the top.
void PaintStage(QPainter& painter, const QRectF& area, const QColor& spotlight = kSpotlight);

// A rounded plate in blue with a gold rim; what answers and captions sit on.
void PaintPlate(QPainter& painter, const QRectF& rect, qreal radius, const QColor& rim = kGold);

// A gold disc with a dark letter, as on the answer plates.
void PaintLabelDisc(QPainter& painter, const QPointF& center, qreal radius, const QString& label);

// Text with a dark outline, for big captions over busy backgrounds.
void PaintOutlinedText(QPainter& painter, const QRectF& box, const QString& text, const QFont& font, const QColor& fill,
                       const QColor& outline, qreal outlineWidth);

} // namespace Theme
