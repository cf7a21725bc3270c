/*
 * Renders a question record as the level screen shows it: a stage with the question plate and
 * level tag, then one plate per answer at the positions QuestionLayout computes. The QuestionText
 * functions give the boxes and styles used for drawing. Changing them changes both the picture and
 * what the fitting tests measure.
 */
#include "question_picture.h"

#include "tools/pictures/layered_picture.h"
#include "tools/pictures/theme.h"
#include "tools/question_layout.h"

#include <QPainter>

namespace {

// The question plate, clear of the answers below kQuestionBottom.
constexpr QRect kQuestionPlate(11, 36, 591, 218);
// Fails the build if the plate would reach into the answer area.
static_assert(kQuestionPlate.bottom() < QuestionLayout::kQuestionBottom);
constexpr QRect kLevelTag(196, 8, 221, 30);
constexpr int kPlateInset = 3;
constexpr int kPlateRadius = 18;
constexpr qreal kLabelRadius = 19;

QRect PlateRect(const QRect& answerRect)
{
    return answerRect.adjusted(kPlateInset, kPlateInset, -kPlateInset, -kPlateInset);
}

QPointF LabelCenter(const QRect& answerRect)
{
    const QRect plate = PlateRect(answerRect);
    // The disc sits 12 px inside the plate. The 0.5 puts it at the plate's exact middle: a plate
    // 87 px tall at top 100 has center().y() 143 but spans to 187, so its middle is 143.5.
    return QPointF(plate.left() + 12 + kLabelRadius, plate.center().y() + 0.5);
}

void PaintLevelTag(QPainter& painter, const QuestionRecord& record)
{
    const QColor accent = Theme::LevelAccent(record.level);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Theme::kNightBlue);
    painter.setPen(QPen(accent, 2));
    // Inset by 1 so the 2 px rim lies inside the tag rectangle.
    painter.drawRoundedRect(QRectF(kLevelTag).adjusted(1, 1, -1, -1), 14, 14);
    painter.setFont(Theme::BoldFont(14));
    painter.setPen(accent);
    painter.drawText(kLevelTag, Qt::AlignCenter,
                     QStringLiteral("LEVEL %1  \u00b7  QUESTION %2").arg(record.level).arg(record.number));
    painter.restore();
}

// The final level's two taller plates sit lower; a gold rule fills the gap.
void PaintFinalLevelDivider(QPainter& painter, int level)
{
    // Halfway between the question plate's bottom and the first answer's top.
    const qreal y = (kQuestionPlate.bottom() + QuestionLayout::AnswerRect(level, 1).top()) / 2.0;
    const qreal middle = QuestionLayout::kPictureSize.width() / 2.0;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Theme::kGold, 2));
    painter.drawLine(QPointF(60, y), QPointF(middle - 16, y));
    painter.drawLine(QPointF(middle + 16, y), QPointF(QuestionLayout::kPictureSize.width() - 60, y));
    painter.setBrush(Theme::kGold);
    painter.drawPolygon(
        QPolygonF({QPointF(middle - 9, y), QPointF(middle, y - 9), QPointF(middle + 9, y), QPointF(middle, y + 9)}));
    painter.restore();
}

void PaintAnswer(QPainter& painter, const QuestionLayout::PlacedAnswer& answer)
{
    Theme::PaintPlate(painter, PlateRect(answer.rect), kPlateRadius);
    Theme::PaintLabelDisc(painter, LabelCenter(answer.rect), kLabelRadius, QString(answer.label));
    DrawFittedText(painter, QuestionText::AnswerBox(answer.rect), answer.text, QuestionText::AnswerStyle());
}

} // namespace

namespace QuestionText {

QRect QuestionBox() { return kQuestionPlate.adjusted(22, 16, -22, -16); }

// Question text shrinks from 34 px down to 16 px before falling back to breaking anywhere.
TextStyle QuestionStyle() { return {Theme::BoldFont(34), 34, 16, Qt::AlignCenter, Theme::kText, Theme::kShadow}; }

QRect AnswerBox(const QRect& answerRect)
{
    const QRect plate = PlateRect(answerRect);
    // Text starts 10 px right of the disc's right edge: plate.left + 12 + 19 + 19 + 10, so 60 px
    // into the plate.
    const int left = int(LabelCenter(answerRect).x() + kLabelRadius) + 10;
    return QRect(left, plate.top() + 8, plate.right() - 12 - left, plate.height() - 16);
}

TextStyle AnswerStyle()
{
    return {Theme::CondensedBoldFont(26), 26, 12, Qt::AlignLeft | Qt::AlignVCenter, Theme::kText, Theme::kShadow};
}

} // namespace QuestionText

QImage PaintQuestionPicture(const QuestionRecord& record)
{
    // Both lambdas capture the record by reference; PaintLayers calls them before it returns.
    const auto question = [&record](QPainter& painter) {
        Theme::PaintStage(painter, QRect(QPoint(0, 0), QuestionLayout::kPictureSize));
        Theme::PaintPlate(painter, kQuestionPlate, 24);
        PaintLevelTag(painter, record);
        DrawFittedText(painter, QuestionText::QuestionBox(), record.question, QuestionText::QuestionStyle());
    };
    const auto answers = [&record](QPainter& painter) {
        const std::vector<QuestionLayout::PlacedAnswer> placed = QuestionLayout::PlaceAnswers(record);
        // Exactly two placed answers trigger the divider.
        if (placed.size() == 2)
            PaintFinalLevelDivider(painter, record.level);
        for (const QuestionLayout::PlacedAnswer& answer : placed)
            PaintAnswer(painter, answer);
    };
    return PaintLayers(QuestionLayout::kPictureSize, Backdrop::Opaque, {question, answers});
}
