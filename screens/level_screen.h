#pragma once

#include "game/game_window.h"
#include "level_record.h"
#include "platform/canvas.h"
#include "platform/image_well.h"
#include "platform/movie_player.h"
#include "platform/push_button.h"
#include "platform/text_field.h"
#include "platform/timer.h"

#include <cstdint>
#include <vector>

// A level screen: one question picture with its answer areas, the countdown
// movie in a television frame, and the ending of the question (the next
// level, or a loss with PLAY AGAIN and QUIT). One implementation serves all
// ten levels; a level record gives what differs, and FourAnswerLevel or
// TwoAnswerLevel give a screen the answer areas it really has.
class LevelScreen : public kez::GameWindow {
public:
    const LevelRecord& Record() const { return record_; }
    int AnswerAreaCount() const { return static_cast<int>(answerAreas_.size()); }

    // Control accessors: the control of that name, or nothing until it is built.
    MoviePlayer* MoviePlayer1() const { return moviePlayer1_; }
    ImageWell* ImageWell1() const { return imageWell1_; }
    ::Canvas* Canvas5() const { return canvas5_; }
    PushButton* PlayAgainButton() const { return playAgainButton_; }
    PushButton* QuitButton() const { return quitButton_; }
    TextField* TextField1() const { return textField1_; }
    ::Timer* Timer1() const { return timer1_; }
    ::Canvas* Canvas6() const { return canvas6_; }
    // Answer area k, 1 to AnswerAreaCount(); nothing for any other k.
    ::Canvas* AnswerArea(int k) const;

    // Handlers of the controls every level has.
    void MoviePlayer1_Stop(MoviePlayer* sender);
    void PlayAgainButton_Action(PushButton* sender);
    void QuitButton_Action(PushButton* sender);
    bool TextField1_KeyDown(TextField* sender, const QString& key);
    void Timer1_Action(::Timer* sender);

protected:
    explicit LevelScreen(const LevelRecord& record);

    void Layout() override;
    void CreateControls() override;
    void Event_Open() override;

    // Attaches answer area k's events to the screen's handlers of that area.
    virtual void WireAnswerArea(int k, ::Canvas& area) = 0;

    // Judges a click on answer area k. The final level answers in its own way.
    virtual bool AnswerArea_MouseDown(int k);

    // Starts the answer clip, records whether the answer was right and
    // hides the answer areas: a question takes one answer.
    void PlayAnswerClip(const Ref<Movie>& clip, bool right);
    void HideAnswerAreas();
    // The answer highlight follows the pointer over answer area k.
    void Highlight(int k, bool on);

private:
    void CreateMoviePlayer1();
    void CreateAnswerArea(int k);
    void Lose(PictureAccessor picture);

    const LevelRecord& record_;
    MoviePlayer* moviePlayer1_ = nullptr;
    ImageWell* imageWell1_ = nullptr;
    ::Canvas* canvas5_ = nullptr;
    PushButton* playAgainButton_ = nullptr;
    PushButton* quitButton_ = nullptr;
    TextField* textField1_ = nullptr;
    ::Timer* timer1_ = nullptr;
    ::Canvas* canvas6_ = nullptr;
    std::vector<::Canvas*> answerAreas_; // as many as the level has answers
};

// The three handlers of one answer area, members of the screen class that
// has that area.
template <class Screen>
struct AnswerAreaHandlers {
    bool (Screen::*mouseDown)(::Canvas*, std::int64_t, std::int64_t);
    void (Screen::*mouseEnter)(::Canvas*);
    void (Screen::*mouseExit)(::Canvas*);

    void Wire(Screen* screen, ::Canvas& area) const
    {
        area.MouseDown = [screen, down = mouseDown](::Canvas* s, std::int64_t x, std::int64_t y) {
            return (screen->*down)(s, x, y);
        };
        area.MouseEnter = [screen, enter = mouseEnter](::Canvas* s) { (screen->*enter)(s); };
        area.MouseExit = [screen, leave = mouseExit](::Canvas* s) { (screen->*leave)(s); };
    }
};

// Answer area N of a screen class: its accessor and its three handlers,
// which hand the area's number on to the shared implementation.
#define KEZ_ANSWER_AREA(N)                                                                                \
    ::Canvas* Canvas##N() const { return AnswerArea(N); }                                                 \
    bool Canvas##N##_MouseDown(::Canvas*, std::int64_t, std::int64_t) { return AnswerArea_MouseDown(N); } \
    void Canvas##N##_MouseEnter(::Canvas*) { Highlight(N, true); }                                        \
    void Canvas##N##_MouseExit(::Canvas*) { Highlight(N, false); }

// Levels 1 to 9: four answer areas in a two-by-two grid.
class FourAnswerLevel : public LevelScreen {
public:
    KEZ_ANSWER_AREA(1)
    KEZ_ANSWER_AREA(2)
    KEZ_ANSWER_AREA(3)
    KEZ_ANSWER_AREA(4)

protected:
    explicit FourAnswerLevel(const LevelRecord& record) : LevelScreen(record) {}

    void WireAnswerArea(int k, ::Canvas& area) override;
};

// The final level: two answer areas side by side, and no members for more.
class TwoAnswerLevel : public LevelScreen {
public:
    KEZ_ANSWER_AREA(1)
    KEZ_ANSWER_AREA(2)

protected:
    explicit TwoAnswerLevel(const LevelRecord& record) : LevelScreen(record) {}

    void WireAnswerArea(int k, ::Canvas& area) override;
};

#undef KEZ_ANSWER_AREA
