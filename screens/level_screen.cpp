#include "level_screen.h"

#include "game/answer_keys.h"
#include "game/control_settings.h"
#include "game/main_menu_bar.h"
#include "game/module1.h"
#include "media/catalogue.h"
#include "platform/errors.h"
#include "platform/list.h"
#include "platform/random.h"
#include "platform/runtime.h"
#include "screens/w_start.h"

#include <array>

namespace {

constexpr QRect kPlayerRect{52, 130, 418, 338};
constexpr QRect kImageWellRect{632, 78, 613, 466};
constexpr QRect kBannerRect{20, 8, 1225, 66};
constexpr QRect kTelevisionRect{20, 83, 600, 464};
constexpr int kAnswerColumns[] = {643, 940};
constexpr int kAnswerRowStep = 99; // second row starts 99 px below the first
constexpr int kAnswerWidth = 295;

void Nothing(Control&) {}

} // namespace

LevelScreen::LevelScreen(const LevelRecord& record)
    : GameWindow(QString::fromLatin1(record.className)),
      record_(record),
      answerAreas_(static_cast<size_t>(AnswerKeys::AreaCount(record.level)), nullptr)
{}

::Canvas* LevelScreen::AnswerArea(int k) const
{
    return k >= 1 && k <= AnswerAreaCount() ? answerAreas_[static_cast<size_t>(k - 1)] : nullptr;
}

// ---- building -------------------------------------------------------------

void LevelScreen::Layout()
{
    SetMenuBar(::MainMenuBar());
    ApplySettings(WindowFrameSettings());
}

void LevelScreen::CreateControls()
{
    const bool playerFirst = record_.placement == PlayerPlacement::FirstOnWindow;
    if (playerFirst)
        CreateMoviePlayer1();

    imageWell1_ = BuildControl<ImageWell>("ImageWell1", ImageWellSettings({"ImageWell1", "", kImageWellRect, 2}),
                                          Nothing, Nothing);
    for (int k = 1; k <= AnswerAreaCount(); ++k)
        CreateAnswerArea(k);

    canvas5_ = BuildControl<::Canvas>(
        "Canvas5", CanvasSettings({"Canvas5", "", kBannerRect, 3}),
        [this](::Canvas& c) { c.SetBackdrop(record_.badge()); }, Nothing);
    playAgainButton_ = BuildControl<PushButton>(
        "PlayAgainButton",
        PushButtonSettings({"PlayAgainButton", "Canvas5", {500, 24, 120, 47}, 0, false},
                           {"PLAY AGAIN", true, "System", 0}),
        Nothing, [this](PushButton& b) { b.Action = [this](PushButton* s) { PlayAgainButton_Action(s); }; });
    quitButton_ = BuildControl<PushButton>(
        "QuitButton",
        PushButtonSettings({"QuitButton", "Canvas5", {632, 24, record_.quitButtonWidth, 47}, 1, false},
                           {"QUIT", true, "System", 0}),
        Nothing, [this](PushButton& b) { b.Action = [this](PushButton* s) { QuitButton_Action(s); }; });
    textField1_ = BuildControl<TextField>(
        "TextField1",
        TextFieldSettings(
            {"TextField1", record_.textFieldNamesWindow ? "" : nullptr, {0, record_.textFieldTop, 80, 22}, 4}),
        Nothing, [this](TextField& f) {
            f.KeyDown = [this](TextField* s, const QString& key) { return TextField1_KeyDown(s, key); };
        });
    timer1_ = BuildControl<::Timer>("Timer1", TimerSettings(1, 1), Nothing,
                                    [this](::Timer& t) { t.Action = [this](::Timer* s) { Timer1_Action(s); }; });
    canvas6_ = BuildControl<::Canvas>(
        "Canvas6", CanvasSettings({"Canvas6", "", kTelevisionRect, 5}), [](::Canvas& c) { c.SetBackdrop(TV600466()); },
        Nothing);

    if (!playerFirst)
        CreateMoviePlayer1();
}

void LevelScreen::CreateMoviePlayer1()
{
    const char* parent = record_.placement == PlayerPlacement::FirstOnWindow ? "" : "Canvas6";
    moviePlayer1_ = BuildControl<MoviePlayer>(
        "MoviePlayer1", MoviePlayerSettings({"MoviePlayer1", parent, kPlayerRect, 0}), Nothing,
        [this](MoviePlayer& p) { p.Stop = [this](MoviePlayer* s) { MoviePlayer1_Stop(s); }; });
}

void LevelScreen::CreateAnswerArea(int k)
{
    const QRect rect(kAnswerColumns[(k - 1) % 2], record_.answerAreaTop + ((k - 1) / 2) * kAnswerRowStep, kAnswerWidth,
                     record_.answerAreaHeight);
    const QString name = QStringLiteral("Canvas%1").arg(k);
    const QByteArray nameBytes = name.toLatin1();
    answerAreas_[static_cast<size_t>(k - 1)] =
        BuildControl<::Canvas>(name, CanvasSettings({nameBytes.constData(), "ImageWell1", rect, k - 1}), Nothing,
                               [this, k](::Canvas& c) { WireAnswerArea(k, c); });
}

// ---- behaviour --------------------------------------------------------------
//
// Every control exists once the screen is built, and no handler runs before:
// a screen that fails to build is discarded unseen.

void LevelScreen::Event_Open()
{
    timer1_->SetEnabled(false);
    playAgainButton_->SetVisible(false);
    quitButton_->SetVisible(false);
    for (::Canvas* area : answerAreas_)
        area->SetVisible(true);

    // Every opening fetches all of the level's question pictures, then draws one.
    const auto accessors = Catalogue::QuestionPictures(record_.level);
    const auto count = static_cast<std::int64_t>(accessors.size());
    RefList<Picture> questions(static_cast<int>(count) - 1);
    for (std::int64_t i = 0; i < count; ++i)
        questions.Store(i, accessors[static_cast<size_t>(i)]());

    Random random;
    const std::int64_t index = random.InRange(0, count - 1);
    imageWell1_->SetImage(questions[index]);

    const auto key = AnswerKeys::ForLevel(record_.level);
    if (index >= 0 && index < static_cast<std::int64_t>(key.size()))
        *record_.answerGlobal = key[static_cast<size_t>(index)];

    // A countdown that failed to load is nothing: it ends at once, which
    // the Stop handler takes for a time-out, so the level never waits for
    // an end that cannot come.
    moviePlayer1_->SetMovie(TwentySecondTimer());
    moviePlayer1_->Play();
}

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
    moviePlayer1_->SetMovie(clip);
    moviePlayer1_->Play();
    Module1::TheAnswer1 = right;
    HideAnswerAreas();
}

void LevelScreen::Highlight(int k, bool on)
{
    answerAreas_.at(static_cast<size_t>(k - 1))->SetBackdrop(on ? Selector() : nullptr);
}

void LevelScreen::HideAnswerAreas()
{
    for (::Canvas* area : answerAreas_)
        area->SetVisible(false);
}

void LevelScreen::MoviePlayer1_Stop(MoviePlayer*)
{
    const Ref<Movie> ended = moviePlayer1_->Movie();
    const Ref<Movie> countdown = TwentySecondTimer();
    if (ended == countdown) {
        Lose(&outoftime);
    } else if (!Module1::TheAnswer1) {
        Lose(&PolicemanGuy);
    } else {
        HideAnswerAreas();
        // Move on from the event loop, after this handler has returned.
        timer1_->SetEnabled(true);
    }
}

void LevelScreen::Lose(PictureAccessor picture)
{
    HideAnswerAreas();
    imageWell1_->SetImage(picture());
    // The way out comes before the tune: whatever becomes of the tune, the
    // player is never left on a lost screen without PLAY AGAIN and QUIT.
    playAgainButton_->SetVisible(true);
    quitButton_->SetVisible(true);
    // A tune that failed to load was reported then; the loss goes on silent.
    if (const Ref<Sound> tune = sadmusic())
        tune->Play();
}

void LevelScreen::Timer1_Action(::Timer*)
{
    // The next screen is shown before this one closes: a window is always open.
    Require(record_.nextScreen(), "next screen")->Show();
    Require(record_.self(), "this screen")->Close();
}

void LevelScreen::PlayAgainButton_Action(PushButton*)
{
    Require(::W_Start(), "start screen")->Show();
    Require(record_.self(), "this screen")->Close();
}

void LevelScreen::QuitButton_Action(PushButton*) { Runtime::Quit(0); }

bool LevelScreen::TextField1_KeyDown(TextField*, const QString&) { return true; }

// ---- the two kinds of screen ------------------------------------------------

// The row of answer area N's handlers in a screen's wiring table.
#define KEZ_AREA_HANDLERS(N)                                                                            \
    {                                                                                                   \
        &Screen::Canvas##N##_MouseDown, &Screen::Canvas##N##_MouseEnter, &Screen::Canvas##N##_MouseExit \
    }

void FourAnswerLevel::WireAnswerArea(int k, ::Canvas& area)
{
    using Screen = FourAnswerLevel;
    static constexpr std::array<AnswerAreaHandlers<Screen>, 4> kHandlers{{
        KEZ_AREA_HANDLERS(1),
        KEZ_AREA_HANDLERS(2),
        KEZ_AREA_HANDLERS(3),
        KEZ_AREA_HANDLERS(4),
    }};
    kHandlers.at(static_cast<size_t>(k - 1)).Wire(this, area);
}

void TwoAnswerLevel::WireAnswerArea(int k, ::Canvas& area)
{
    using Screen = TwoAnswerLevel;
    static constexpr std::array<AnswerAreaHandlers<Screen>, 2> kHandlers{{
        KEZ_AREA_HANDLERS(1),
        KEZ_AREA_HANDLERS(2),
    }};
    kHandlers.at(static_cast<size_t>(k - 1)).Wire(this, area);
}

#undef KEZ_AREA_HANDLERS
