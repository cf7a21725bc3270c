#pragma once

#include "tools/pictures/fitted_text.h"
#include "tools/question_bank.h"

#include <QImage>

// A question with its answers on their plates, as the level screens show it.
QImage PaintQuestionPicture(const QuestionRecord& record);

// Where the question and each answer text is set, and in what style; shared
// with the tests that check every text of the bank fits legibly.
namespace QuestionText {
QRect QuestionBox();
TextStyle QuestionStyle();
QRect AnswerBox(const QRect& answerRect);
TextStyle AnswerStyle();
} // namespace QuestionText
