/*
 * Maps each answer area to its rectangle on the picture and deals a record's answers into those
 * areas, taking the right one's area from AnswerKeys.
 */
#include "question_layout.h"

#include "game/answer_keys.h"

#include <array>

namespace QuestionLayout {
namespace {

constexpr QSize kAnswerSize(295, 93);
constexpr QSize kFinalAnswerSize(295, 130);
constexpr std::array<QPoint, 4> kAnswerCorners = {QPoint(11, 270), QPoint(308, 270), QPoint(11, 369), QPoint(308, 369)};
constexpr std::array<QPoint, 2> kFinalAnswerCorners = {QPoint(11, 316), QPoint(308, 316)};

} // namespace

QRect AnswerRect(int level, int area)
{
    // Areas outside 1..AreaCount(level) give an empty QRect.
    if (area < 1 || area > AnswerKeys::AreaCount(level))
        return {};
    // The last level alone uses the taller two-area row.
    if (level == AnswerKeys::kLevelCount)
        return QRect(kFinalAnswerCorners[area - 1], kFinalAnswerSize);
    return QRect(kAnswerCorners[area - 1], kAnswerSize);
}

int RightArea(const QuestionRecord& record)
{
    const std::span<const int> key = AnswerKeys::ForLevel(record.level);
    // A question number outside the key gives 0, which matches no area.
    if (record.number < 1 || record.number > static_cast<int>(key.size()))
        return 0;
    return key[record.number - 1];
}

std::vector<PlacedAnswer> PlaceAnswers(const QuestionRecord& record)
{
    const int rightArea = RightArea(record);
    std::vector<PlacedAnswer> placed;
    int nextWrong = 0;
    for (int area = 1; area <= AnswerKeys::AreaCount(record.level); ++area) {
        const bool right = area == rightArea;
        // With a right area of 3 out of 4, areas 1, 2 and 4 take wrong answers 0, 1 and 2. When
        // rightArea is 0, every area takes a wrong answer, and QStringList::value gives an empty
        // string past the list's end.
        const QString text = right ? record.rightAnswer : record.wrongAnswers.value(nextWrong++);
        placed.push_back({area, QChar(u'A' + area - 1), text, right, AnswerRect(record.level, area)});
    }
    return placed;
}

} // namespace QuestionLayout
