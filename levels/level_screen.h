#pragma once

#include "level_record.h"
#include "platform/canvas.h"
#include "platform/image_well.h"
#include "platform/movie_player.h"
#include "platform/push_button.h"
#include "platform/text_field.h"
#include "platform/timer.h"
#include "platform/window.h"

#include <cstdint>

// A level screen: one question picture with its answer areas, the countdown
// movie in a television frame, and the ending of the question (the next
// level, or a loss with PLAY AGAIN and QUIT). One implementation serves all
// ten levels; a level record gives what differs.
class LevelScreen : public Window {
public:
    const LevelRecord& Record() const { return record_; }
    int AnswerAreaCount() const;

    // Control accessors: the control of that name, converted to its kind.
    MoviePlayer* MoviePlayer1() const;
    ImageWell* ImageWell1() const;
    ::Canvas* Canvas1() const;
    ::Canvas* Canvas2() const;
    ::Canvas* Canvas3() const;  // nothing on the final level, which has no such control
    ::Canvas* Canvas4() const;
    ::Canvas* Canvas5() const;
    PushButton* PlayAgainButton() const;
    PushButton* QuitButton() const;
    TextField* TextField1() const;
    ::Timer* Timer1() const;
    ::Canvas* Canvas6() const;
    // Answer area k (1..4).
    ::Canvas* AnswerArea(int k) const;

    // Handlers.
    void MoviePlayer1_Stop(MoviePlayer* sender);
    bool Canvas1_MouseDown(::Canvas* sender, std::int64_t x, std::int64_t y);
    bool Canvas2_MouseDown(::Canvas* sender, std::int64_t x, std::int64_t y);
    bool Canvas3_MouseDown(::Canvas* sender, std::int64_t x, std::int64_t y);
    bool Canvas4_MouseDown(::Canvas* sender, std::int64_t x, std::int64_t y);
    void Canvas1_MouseEnter(::Canvas* sender);
    void Canvas2_MouseEnter(::Canvas* sender);
    void Canvas3_MouseEnter(::Canvas* sender);
    void Canvas4_MouseEnter(::Canvas* sender);
    void Canvas1_MouseExit(::Canvas* sender);
    void Canvas2_MouseExit(::Canvas* sender);
    void Canvas3_MouseExit(::Canvas* sender);
    void Canvas4_MouseExit(::Canvas* sender);
    void PlayAgainButton_Action(PushButton* sender);
    void QuitButton_Action(PushButton* sender);
    bool TextField1_KeyDown(TextField* sender, const QString& key);
    void Timer1_Action(::Timer* sender);

protected:
    explicit LevelScreen(const LevelRecord& record);

    void Layout() override;
    void CreateControls() override;
    void Event_Open() override;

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
};
