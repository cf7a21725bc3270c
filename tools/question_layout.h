#pragma once

#include "tools/question_bank.h"

#include <QChar>
#include <QRect>
#include <QSize>
#include <QString>

#include <vector>

// Where things sit on a question picture, in picture pixels. The answer
// rectangles are the game's click areas, so they must not move.
namespace QuestionLayout {

constexpr QSize kPictureSize(613, 466);

// The question is printed above this line, clear of the answers.
constexpr int kQuestionBottom = 262;

// Area 1..AnswerKeys::AreaCount(level): 1 top left, 2 top right,
// 3 bottom left, 4 bottom right; the final level has one row of two.
QRect AnswerRect(int level, int area);

// The area the answer key names for a question.
int RightArea(const QuestionRecord& record);

struct PlacedAnswer {
    int area = 0;
    QChar label; // 'A' for area 1, 'B' for area 2, ...
    QString text;
    bool right = false;
    QRect rect;
};

// One entry per area, in area order: the right answer in the area the key
// names, the wrong answers in bank order in the remaining areas.
std::vector<PlacedAnswer> PlaceAnswers(const QuestionRecord& record);

} // namespace QuestionLayout
