/*
 * Builds and runs one level screen, with a level record supplying everything that differs between
 * levels. CreateControls lays out the question well with its answer areas, the banner with PLAY
 * AGAIN and QUIT, the television frame and the movie player. Event_Open draws a question, stores
 * its right area number through the record and starts the countdown movie. A click on an answer
 * area replaces the countdown with a right or wrong clip, and the player's stop event decides the
 * outcome: a time-out or a wrong answer shows a loss, and a right answer enables Timer1, whose
 * action opens the next screen.
 */
#include "level_screen.h"

#include "levels/answer_keys.h"
#include "media/catalogue.h"
#include "platform/errors.h"
#include "platform/list.h"
#include "platform/random.h"
#include "platform/runtime.h"
#include "shell/control_settings.h"
#include "shell/main_menu_bar.h"
#include "shell/module1.h"
#include "shell/w_start.h"

namespace {

// Fixed geometry shared by every level; the answer areas take their top and height from the record
// instead.
constexpr QRect kPlayerRect{52, 130, 418, 338};
constexpr QRect kImageWellRect{632, 78, 613, 466};
constexpr QRect kBannerRect{20, 8, 1225, 66};
constexpr QRect kTelevisionRect{20, 83, 600, 464};
// Answer areas sit in two columns: odd area numbers in the left column, even numbers in the right.
constexpr int kAnswerColumns[] = {643, 940};
constexpr int kAnswerRowStep = 99;  // second row starts 99 px below the first
constexpr int kAnswerWidth = 295;

// Passed where a control needs no setup step or no handler wiring.
void Nothing(Control&) {}

// Control name of answer area k, so 3 gives "Canvas3"; both creation and lookup go through here,
// so the two always agree.
QString AreaName(int k) { return QStringLiteral("Canvas%1").arg(k); }

// Handlers of one answer area, by area number.
using MouseDownHandler = bool (LevelScreen::*)(::Canvas*, std::int64_t, std::int64_t);
using MouseMoveHandler = void (LevelScreen::*)(::Canvas*);
struct AreaHandlers {
    MouseDownHandler down;
    MouseMoveHandler enter;
    MouseMoveHandler exit;
};
// Indexed by k-1, so only areas 1 to 4 can be built, and the entry order must match the area
// numbers.
constexpr AreaHandlers kAreaHandlers[] = {
    {&LevelScreen::Canvas1_MouseDown, &LevelScreen::Canvas1_MouseEnter, &LevelScreen::Canvas1_MouseExit},
    {&LevelScreen::Canvas2_MouseDown, &LevelScreen::Canvas2_MouseEnter, &LevelScreen::Canvas2_MouseExit},
    {&LevelScreen::Canvas3_MouseDown, &LevelScreen::Canvas3_MouseEnter, &LevelScreen::Canvas3_MouseExit},
    {&LevelScreen::Canvas4_MouseDown, &LevelScreen::Canvas4_MouseEnter, &LevelScreen::Canvas4_MouseExit},
};

} // namespace

LevelScreen::LevelScreen(const LevelRecord& record)
    : Window(QString::fromLatin1(record.className)), record_(record)
{
}

// The count comes from the answer keys of the record's level, so building, showing and hiding all
// loop over the same areas.
int LevelScreen::AnswerAreaCount() const { return AnswerKeys::AreaCount(record_.level); }

// ---- building -------------------------------------------------------------

void LevelScreen::Layout()
{
    SetMenuBar(::MainMenuBar());
    ApplySettings(WindowFrameSettings());
}

void LevelScreen::CreateControls()
{
    // The placement decides whether the movie player is the first control, built directly on the
    // window, or the last, built inside the television frame Canvas6.
    const bool playerFirst = record_.placement == PlayerPlacement::FirstOnWindow;
    if (playerFirst)
        CreateMoviePlayer1();

    // ImageWell1 is built before the answer areas because each of them names it as its parent.
    BuildControl<ImageWell>("ImageWell1", ImageWellSettings({"ImageWell1", "", kImageWellRect, 2}), Nothing, Nothing);
    for (int k = 1; k <= AnswerAreaCount(); ++k)
        CreateAnswerArea(k);

    // The banner shows the level's badge and is the parent of both buttons, which Event_Open hides
    // until a loss.
    BuildControl<::Canvas>("Canvas5", CanvasSettings({"Canvas5", "", kBannerRect, 3}),
                           [this](::Canvas& c) { c.SetBackdrop(record_.badge()); }, Nothing);
    BuildControl<PushButton>("PlayAgainButton",
                             PushButtonSettings({"PlayAgainButton", "Canvas5", {500, 24, 120, 47}, 0, false},
                                                {"PLAY AGAIN", true, "System", 0}),
                             Nothing, [this](PushButton& b) {
                                 b.Action = [this](PushButton* s) { PlayAgainButton_Action(s); };
                             });
    BuildControl<PushButton>("QuitButton",
                             PushButtonSettings({"QuitButton", "Canvas5", {632, 24, record_.quitButtonWidth, 47}, 1, false},
                                                {"QUIT", true, "System", 0}),
                             Nothing, [this](PushButton& b) {
                                 b.Action = [this](PushButton* s) { QuitButton_Action(s); };
                             });
    BuildControl<TextField>("TextField1",
                            TextFieldSettings({"TextField1", record_.textFieldNamesWindow ? "" : nullptr,
                                               {0, record_.textFieldTop, 80, 22}, 4}),
                            Nothing, [this](TextField& f) {
                                f.KeyDown = [this](TextField* s, const QString& key) { return TextField1_KeyDown(s, key); };
                            });
    // Timer1 is wired here, but Event_Open disables it; only the end of a right answer's clip
    // turns it on.
    BuildControl<::Timer>("Timer1", TimerSettings(1, 1), Nothing,
                          [this](::Timer& t) { t.Action = [this](::Timer* s) { Timer1_Action(s); }; });
    BuildControl<::Canvas>("Canvas6", CanvasSettings({"Canvas6", "", kTelevisionRect, 5}),
                           [](::Canvas& c) { c.SetBackdrop(TV600466()); }, Nothing);

    // Built after Canvas6, which is its parent in this placement.
    if (!playerFirst)
        CreateMoviePlayer1();
}

void LevelScreen::CreateMoviePlayer1()
{
    // This must agree with the order chosen in CreateControls: window parent when built first,
    // Canvas6 otherwise.
    const char* parent = record_.placement == PlayerPlacement::FirstOnWindow ? "" : "Canvas6";
    BuildControl<MoviePlayer>("MoviePlayer1", MoviePlayerSettings({"MoviePlayer1", parent, kPlayerRect, 0}), Nothing,
                              [this](MoviePlayer& p) { p.Stop = [this](MoviePlayer* s) { MoviePlayer1_Stop(s); }; });
}

void LevelScreen::CreateAnswerArea(int k)
{
    // Area k goes to column (k-1)%2 and row (k-1)/2. For area 4 with an answerAreaTop of 100, x is
    // 940 and y is 100 + 99 = 199.
    const QRect rect(kAnswerColumns[(k - 1) % 2], record_.answerAreaTop + ((k - 1) / 2) * kAnswerRowStep, kAnswerWidth,
                     record_.answerAreaHeight);
    // Copied by value into the lambdas below, which are called long after this function returns.
    const AreaHandlers handlers = kAreaHandlers[k - 1];
    const QString name = AreaName(k);
    // nameBytes owns the Latin-1 bytes that the settings point at, and it lives until BuildControl
    // returns.
    const QByteArray nameBytes = name.toLatin1();
    BuildControl<::Canvas>(name, CanvasSettings({nameBytes.constData(), "ImageWell1", rect, k - 1}), Nothing,
                           [this, handlers](::Canvas& c) {
                               // Each event goes to the member named in the table for this area,
                               // so a click on area 2 reaches Canvas2_MouseDown.
                               c.MouseDown = [this, handlers](::Canvas* s, std::int64_t x, std::int64_t y) {
                                   return (this->*handlers.down)(s, x, y);
                               };
                               c.MouseEnter = [this, handlers](::Canvas* s) { (this->*handlers.enter)(s); };
                               c.MouseExit = [this, handlers](::Canvas* s) { (this->*handlers.exit)(s); };
                           });
}

// ---- control accessors ----------------------------------------------------

MoviePlayer* LevelScreen::MoviePlayer1() const { return ControlAs<MoviePlayer>(QStringLiteral("MoviePlayer1")); }
ImageWell* LevelScreen::ImageWell1() const { return ControlAs<ImageWell>(QStringLiteral("ImageWell1")); }
::Canvas* LevelScreen::Canvas1() const { return AnswerArea(1); }
::Canvas* LevelScreen::Canvas2() const { return AnswerArea(2); }
::Canvas* LevelScreen::Canvas3() const { return AnswerArea(3); }
::Canvas* LevelScreen::Canvas4() const { return AnswerArea(4); }
::Canvas* LevelScreen::Canvas5() const { return ControlAs<::Canvas>(QStringLiteral("Canvas5")); }
PushButton* LevelScreen::PlayAgainButton() const { return ControlAs<PushButton>(QStringLiteral("PlayAgainButton")); }
PushButton* LevelScreen::QuitButton() const { return ControlAs<PushButton>(QStringLiteral("QuitButton")); }
TextField* LevelScreen::TextField1() const { return ControlAs<TextField>(QStringLiteral("TextField1")); }
::Timer* LevelScreen::Timer1() const { return ControlAs<::Timer>(QStringLiteral("Timer1")); }
::Canvas* LevelScreen::Canvas6() const { return ControlAs<::Canvas>(QStringLiteral("Canvas6")); }
::Canvas* LevelScreen::AnswerArea(int k) const { return ControlAs<::Canvas>(AreaName(k)); }

// ---- behaviour --------------------------------------------------------------

void LevelScreen::Event_Open()
{
    // Puts the controls back in their question state: no pending move to the next screen, no loss
    // buttons, and every answer area shown.
    Require(Timer1(), "Timer1")->SetEnabled(false);
    Require(PlayAgainButton(), "PlayAgainButton")->SetVisible(false);
    Require(QuitButton(), "QuitButton")->SetVisible(false);
    for (int k = 1; k <= AnswerAreaCount(); ++k)
        Require(AnswerArea(k), "answer area")->SetVisible(true);

    // Every opening fetches all of the level's question pictures, then draws one.
    const auto accessors = Catalogue::QuestionPictures(record_.level);
    const auto count = static_cast<std::int64_t>(accessors.size());
    // The RefList argument is the last index, as with Module1's 16-entry list made with 15, so
    // this list holds count entries, 0 to count-1.
    RefList<Picture> questions(static_cast<int>(count) - 1);
    for (std::int64_t i = 0; i < count; ++i)
        questions.Store(i, accessors[static_cast<size_t>(i)]());

    Random random;
    // With 12 pictures the index runs 0 to 11, and index 4 shows question 5.
    const std::int64_t index = random.InRange(0, count - 1);
    Require(ImageWell1(), "ImageWell1")->SetImage(questions[index]);

    // key[i] is the right area number for question i+1; it is written to the level's answer
    // variable through the record.
    const auto key = AnswerKeys::ForLevel(record_.level);
    // An index past the end of the key leaves the answer variable at its earlier value.
    if (index >= 0 && index < static_cast<std::int64_t>(key.size()))
        *record_.answerGlobal = key[static_cast<size_t>(index)];

    // A countdown that failed to load is nothing: it ends at once, which
    // the Stop handler takes for a time-out, so the level never waits for
    // an end that cannot come.
    Require(MoviePlayer1(), "MoviePlayer1")->SetMovie(TwentySecondTimer());
    Require(MoviePlayer1(), "MoviePlayer1")->Play();
}

bool LevelScreen::Canvas1_MouseDown(::Canvas*, std::int64_t, std::int64_t) { return AnswerArea_MouseDown(1); }
bool LevelScreen::Canvas2_MouseDown(::Canvas*, std::int64_t, std::int64_t) { return AnswerArea_MouseDown(2); }
bool LevelScreen::Canvas3_MouseDown(::Canvas*, std::int64_t, std::int64_t) { return AnswerArea_MouseDown(3); }
bool LevelScreen::Canvas4_MouseDown(::Canvas*, std::int64_t, std::int64_t) { return AnswerArea_MouseDown(4); }

// Both clip lists are refilled and both indexes drawn again on every click, right or wrong. If the
// stored answer is 3, a click on Canvas3 plays CorrectVideo[num1], and any other area plays
// WrongVideo[num1a].
bool LevelScreen::AnswerArea_MouseDown(int k)
{
    Module1::Random_Correct_Video();
    Module1::Random_Incorrect_Video();
    if (*record_.answerGlobal == k)
        PlayAnswerClip((*Require(Module1::CorrectVideo, "CorrectVideo"))[Module1::num1], true);
    else
        PlayAnswerClip((*Require(Module1::WrongVideo, "WrongVideo"))[Module1::num1a], false);
    return false;
}

void LevelScreen::PlayAnswerClip(const Ref<Movie>& clip, bool right)
{
    // The clip replaces the countdown in the player. TheAnswer1 is written
    // only after Play: the clip's own stop event is the first to read it.
    // A clip that failed to load is nothing, which the player ends at once:
    // the answer is judged all the same.
    Require(MoviePlayer1(), "MoviePlayer1")->SetMovie(clip);
    Require(MoviePlayer1(), "MoviePlayer1")->Play();
    Module1::TheAnswer1 = right;
    HideAnswerAreas();
}

// Entering and leaving only toggle the highlight of the handler's own area.
void LevelScreen::Canvas1_MouseEnter(::Canvas*) { Highlight(1, true); }
void LevelScreen::Canvas2_MouseEnter(::Canvas*) { Highlight(2, true); }
void LevelScreen::Canvas3_MouseEnter(::Canvas*) { Highlight(3, true); }
void LevelScreen::Canvas4_MouseEnter(::Canvas*) { Highlight(4, true); }
void LevelScreen::Canvas1_MouseExit(::Canvas*) { Highlight(1, false); }
void LevelScreen::Canvas2_MouseExit(::Canvas*) { Highlight(2, false); }
void LevelScreen::Canvas3_MouseExit(::Canvas*) { Highlight(3, false); }
void LevelScreen::Canvas4_MouseExit(::Canvas*) { Highlight(4, false); }

void LevelScreen::Highlight(int k, bool on)
{
    ::Canvas* area = Require(AnswerArea(k), "answer area");
    // Setting the backdrop to nothing removes the highlight.
    area->SetBackdrop(on ? Selector() : nullptr);
}

void LevelScreen::HideAnswerAreas()
{
    for (int k = 1; k <= AnswerAreaCount(); ++k)
        Require(AnswerArea(k), "answer area")->SetVisible(false);
}

// The ended movie tells which case this is. The catalogue returns the same countdown object on
// each call, so a match means time ran out; any other movie is an answer clip, judged by
// TheAnswer1.
void LevelScreen::MoviePlayer1_Stop(MoviePlayer*)
{
    const Ref<Movie> ended = Require(MoviePlayer1(), "MoviePlayer1")->Movie();
    const Ref<Movie> countdown = TwentySecondTimer();
    if (ended == countdown) {
        Lose(&outoftime);
    } else if (!Module1::TheAnswer1) {
        Lose(&PolicemanGuy);
    } else {
        // The areas are hidden again so nothing can be clicked while the timer is pending.
        HideAnswerAreas();
        // Move on from the event loop, after this handler has returned.
        Require(Timer1(), "Timer1")->SetEnabled(true);
    }
}

// picture is the loss image: outoftime for a time-out, PolicemanGuy for a wrong answer.
void LevelScreen::Lose(PictureAccessor picture)
{
    HideAnswerAreas();
    Require(ImageWell1(), "ImageWell1")->SetImage(picture());
    // The way out comes before the tune: whatever becomes of the tune, the
    // player is never left on a lost screen without PLAY AGAIN and QUIT.
    Require(PlayAgainButton(), "PlayAgainButton")->SetVisible(true);
    Require(QuitButton(), "QuitButton")->SetVisible(true);
    // A tune that failed to load was reported then; the loss goes on silent.
    if (const Ref<Sound> tune = sadmusic())
        tune->Play();
}

// Runs only after a right answer's clip has ended; record_.self() is this level's own screen
// object.
void LevelScreen::Timer1_Action(::Timer*)
{
    // The next screen is shown before this one closes: a window is always open.
    Require(record_.nextScreen(), "next screen")->Show();
    Require(record_.self(), "this screen")->Close();
}

// PLAY AGAIN goes back to the start screen, shown before this screen closes, so a window stays
// open.
void LevelScreen::PlayAgainButton_Action(PushButton*)
{
    Require(::W_Start(), "start screen")->Show();
    Require(record_.self(), "this screen")->Close();
}

// QUIT ends the whole run with status 0 straight away.
void LevelScreen::QuitButton_Action(PushButton*) { Runtime::Quit(0); }

bool LevelScreen::TextField1_KeyDown(TextField*, const QString&) { return true; }
