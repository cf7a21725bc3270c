/*
 * Tests the media layer: how FolderItem walks, names and opens files, when MoviePlayer raises
 * Stop, how Sound plays end and get reported, how MediaWorker runs its work, and how Playback
 * behaves under load and while the audio check is still running. FolderItemTest builds a temporary
 * folder holding a.txt and Sub/b.txt. MoviePlayerTest opens a window with one player whose Stop
 * handler records each sender's movie in stops_, and its TearDown fails any test that leaves a
 * report untaken. Tests wait on the event loop with QTest::qWaitFor bounded by kEventTimeoutMs,
 * then wait kSettleMs more so that a late duplicate Stop or report would be counted.
 */
#include "driver/wait.h"
#include "platform/errors.h"
#include "platform/folder_item.h"
#include "platform/media_engine/media_engine.h"
#include "platform/media_engine/media_worker.h"
#include "platform/media_engine/movie.h"
#include "platform/media_engine/playback.h"
#include "platform/media_engine/sound.h"
#include "platform/movie_player.h"
#include "platform/window.h"
#include "support/media_files.h"
#include "support/qt_app.h"
#include "support/reported_errors.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPointer>
#include <QTest>

#include <algorithm>
#include <atomic>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include <sys/stat.h>

namespace {

// Every test runs in a process of its own, so any wait may cover the
// process's first media object, which loads the media plug-ins.
using Driver::kEventTimeoutMs;
// Long enough for a duplicate report of the same end to arrive.
constexpr int kSettleMs = 600;

// QDir::cleanPath folds "." and ".." segments and doubled slashes and drops a trailing slash, so
// "/x/Sub/" and "/x/Sub" compare equal.
QString Clean(const QString& path) { return QDir::cleanPath(path); }

// The movies Stop was raised for, by file name, for failure messages.
std::string Describe(const std::vector<Ref<Movie>>& movies)
{
    // A null entry shows as "nothing", which is what a Stop records when the player had no movie
    // assigned.
    QStringList names;
    for (const Ref<Movie>& movie : movies)
        names << (movie ? QFileInfo(movie->Path()).fileName() : QStringLiteral("nothing"));
    return "Stop raised for: " + names.join(", ").toStdString();
}

// ---------------------------------------------------------------- FolderItem

class FolderItemTest : public ::testing::Test {
protected:
    // Sub must exist before b.txt is written into it, hence the asserted mkdir first; the three
    // entries give Child and Parent a file, a folder and a nested file.
    void SetUp() override
    {
        EnsureApp();
        ASSERT_TRUE(QDir(files_.Folder()).mkdir("Sub"));
        files_.Write("a.txt", "a");
        files_.Write("Sub/b.txt", "b");
    }

    // Each call builds a fresh FolderItem by value, so no case can leave state behind for the
    // next.
    FolderItem Root() const { return FolderItem(files_.Folder()); }

    MediaFiles files_;
};

TEST_F(FolderItemTest, ChildFindsOnlyPlainEntriesThatExist)
{
    struct Case {
        QString name;
        bool found;
        bool folder;
    };
    // An absolute path to a file that does exist: joined blindly onto the folder or taken as is,
    // it would reach a.txt, so its refusal is meaningful.
    const QString outside = Clean(files_.Folder() + "/a.txt");
    const std::vector<Case> cases = {
        {"a.txt", true, false},
        {"Sub", true, true},
        {"missing.txt", false, false},
        {"", false, false},
        {".", false, false},
        {"..", false, false},
        {"Sub/b.txt", false, false}, // there, but not an entry of this folder
        {"Sub/", false, false},
        {outside, false, false}, // an absolute path must not be taken as is
        {QString("a.txt") + QChar(0), false, false},
    };
    // Only "a.txt" and "Sub" may be found; for them the child's path must be the folder joined
    // with the exact name, and Name must give back that name unchanged.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        // A name with an embedded NUL would be cut at the NUL by C file calls and so reach a.txt,
        // which is why that case must come back empty too.
        const Ref<FolderItem> child = Root().Child(c.name);
        // ASSERT ends the whole test at the first wrong finding, since the checks below would
        // otherwise run on a null child.
        ASSERT_EQ(child != nullptr, c.found);
        if (!child)
            continue;
        EXPECT_EQ(Clean(child->NativePath()), Clean(files_.Folder() + "/" + c.name));
        EXPECT_EQ(child->Name(), c.name);
        EXPECT_TRUE(child->Exists());
        EXPECT_EQ(child->IsFolder(), c.folder);
    }
}

TEST_F(FolderItemTest, ChildCannotWalkOutOfItsFolder)
{
    // a.txt lies beside Sub: a name reaching it from Sub is refused.
    const Ref<FolderItem> sub = Root().Child("Sub");
    ASSERT_TRUE(sub);
    EXPECT_FALSE(sub->Child("../a.txt"));
    // The plain name still works from Sub, so the refusal above is about the "../" and not about
    // Sub.
    EXPECT_TRUE(sub->Child("b.txt"));
}

TEST_F(FolderItemTest, ParentIsTheHoldingFolderAndNothingAtTheRoot)
{
    struct Case {
        QString path;
        QString parent; // empty: nothing
    };
    // Parent is judged on the cleaned path: "Sub/../a.txt" has the temporary folder as parent, not
    // Sub, and a path that does not exist still has one.
    const QString folder = Clean(files_.Folder());
    const std::vector<Case> cases = {
        {folder + "/Sub/b.txt", folder + "/Sub"},
        {folder + "/Sub", folder},
        {folder + "/Sub/", folder},
        {folder + "/Sub/../a.txt", folder},
        {folder + "/not-there", folder},
        {"/tmp", "/"},
        {"/", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        const Ref<FolderItem> parent = FolderItem(c.path).Parent();
        // An empty expected parent means Parent must return null, which only the root "/" expects.
        if (c.parent.isEmpty()) {
            EXPECT_FALSE(parent);
        } else {
            ASSERT_TRUE(parent);
            EXPECT_EQ(Clean(parent->NativePath()), c.parent);
        }
    }
}

TEST_F(FolderItemTest, ResourceFolderLiesBesideTheExecutablesFolder)
{
    const Ref<FolderItem> executable = FolderItem::ApplicationExecutable();
    ASSERT_TRUE(executable);
    EXPECT_EQ(executable->NativePath(), QCoreApplication::applicationFilePath());

    // The Resources folder sits one level above the executable's folder; a build without it must
    // get null rather than an item for a path that is not there.
    const QString expected = Clean(QCoreApplication::applicationDirPath() + "/../Resources");
    const Ref<FolderItem> resources = FolderItem::ResourceFolder();
    if (!QFileInfo::exists(expected)) {
        EXPECT_FALSE(resources);
        return;
    }
    ASSERT_TRUE(resources);
    EXPECT_EQ(Clean(resources->NativePath()), expected);
}

TEST_F(FolderItemTest, OpensOnlyFilesThatLookLikeTheirMedia)
{
    // Empty paths mean the helper could not make the media, so every case below would test
    // nothing.
    const QString movie = files_.Movie("good.mp4", 0.5);
    const QString mp3 = files_.Mp3("good.mp3", 0.3);
    ASSERT_FALSE(movie.isEmpty());
    ASSERT_FALSE(mp3.isEmpty());
    // Reading a pipe nobody writes to would wait forever.
    const QString pipe = files_.Folder() + "/pipe.mp4";
    // The pipe checks that opening inspects a file's kind before reading it; ASSERT stops here if
    // the pipe cannot be made at all.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);

    struct Case {
        const char* what;
        QString path;
        bool movie;
        bool sound;
    };
    // What each file opens as goes by its contents, not its extension: an mp3 named .mp4 opens
    // only as a sound, text named .mp4 as nothing.
    const std::vector<Case> cases = {
        {"mp4", movie, true, false},
        // Nothing is decoded on opening: a movie cut short still opens.
        {"mp4 cut after its header", files_.Truncated(movie, "cut.mp4", 4000), true, false},
        {"mp4 cut inside its header", files_.Truncated(movie, "stub.mp4", 6), false, false},
        {"zero bytes", files_.Write("empty.mp4", {}), false, false},
        {"mp3", mp3, false, true},
        {"mp3 named .mp4", files_.Truncated(mp3, "music.mp4", 1 << 20), false, true},
        {"mp3 without a tag", files_.Write("raw.mp3", QByteArray::fromHex("fffb9064000000000000")), false, true},
        {"wav", files_.Write("tone.wav", QByteArray("RIFF\x24\0\0\0WAVEfmt ", 16)), false, true},
        {"ogg", files_.Write("tone.ogg", "OggS"), false, true},
        {"text named .mp4", files_.Write("notes.mp4", "this is only text, not a movie\n"), false, false},
        {"missing", files_.Folder() + "/missing.mp4", false, false},
        {"folder", files_.Folder() + "/Sub", false, false},
        {"named pipe", pipe, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both openings are tried on every file; no row expects both, so a file is taken as a
        // movie or a sound, never as both.
        const FolderItem item(c.path);
        const Ref<Movie> asMovie = item.OpenAsMovie();
        const Ref<Sound> asSound = item.OpenAsSound();
        EXPECT_EQ(asMovie != nullptr, c.movie);
        EXPECT_EQ(asSound != nullptr, c.sound);
        if (asMovie) {
            // A successful opening keeps the path exactly as given.
            EXPECT_EQ(asMovie->Path(), c.path);
        }
        if (asSound) {
            EXPECT_EQ(asSound->Path(), c.path);
        }
    }
}

TEST_F(FolderItemTest, EachOpenGivesItsOwnObject)
{
    const FolderItem movie(files_.Movie("good.mp4", 0.3));
    const FolderItem sound(files_.Mp3("good.mp3", 0.3));
    // Two openings of one file must give two distinct objects, compared as references.
    EXPECT_NE(movie.OpenAsMovie(), movie.OpenAsMovie());
    EXPECT_NE(sound.OpenAsSound(), sound.OpenAsSound());
}

// --------------------------------------------------------------- MoviePlayer

class MediaTestWindow : public Window {
public:
    MediaTestWindow() : Window(QStringLiteral("MediaTestWindow")) {}

protected:
    void Layout() override {}
    void CreateControls() override {}
};

// The player's rectangle lies inside the 300 by 240 window with a margin on each side, so the
// pixels around it can be checked.
const QRect kPlayerRect(20, 30, 209, 169);
// An opaque blue backdrop, so any painted frame shows up as pixels of another colour.
const Color kBackColour{0, 0, 200, 255};
const QRgb kBackRgb = qRgb(kBackColour.red, kBackColour.green, kBackColour.blue);

class MoviePlayerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureApp();
        OpenWindow();
    }

    void TearDown() override
    {
        // The QPointer is null once the window is gone by any route, and deleting null does
        // nothing.
        delete window_.data();
        // Any test that expects a report must Take it before ending, or this check fails.
        EXPECT_TRUE(errors_.None());
    }

    void OpenWindow(const Settings& playerSettings = {})
    {
        // OpenWindow may be called again within a test, so the previous window is deleted first.
        delete window_.data();
        window_ = new MediaTestWindow;
        window_->ApplySettings({Set::Int("Width", 300), Set::Int("Height", 240), Set::Colour("BackColor", kBackColour),
                                Set::Bool("Visible", true)});
        window_->Construct();
        player_ = window_->MakeControl<MoviePlayer>("MoviePlayer1");
        Settings settings = {Set::Int("Left", kPlayerRect.left()), Set::Int("Top", kPlayerRect.top()),
                             Set::Int("Width", kPlayerRect.width()), Set::Int("Height", kPlayerRect.height()),
                             Set::Bool("Visible", true)};
        // A test's extra settings, such as AutoPlay or Looping, come after the placement settings.
        settings.insert(settings.end(), playerSettings.begin(), playerSettings.end());
        player_->ApplySettings(settings);
        // Every Stop is recorded by the movie it was raised for, and must come from this test's
        // player.
        player_->Stop = [this](MoviePlayer* sender) {
            EXPECT_EQ(sender, player_);
            stops_.push_back(sender->Movie());
        };
    }

    Ref<Movie> OpenMovie(const QString& path) { return FolderItem(path).OpenAsMovie(); }

    // Assigns and plays; Stop must not have come by the time both return.
    void StartPlaying(const Ref<Movie>& movie)
    {
        // Stop must arrive later from the event loop; one raised synchronously inside SetMovie or
        // Play would grow stops_ before this check.
        const size_t before = stops_.size();
        player_->SetMovie(movie);
        player_->Play();
        EXPECT_EQ(stops_.size(), before) << "Stop raised inside the caller";
    }

    bool WaitForStops(size_t count)
    {
        // qWaitFor keeps the event loop running while it waits, which is what lets queued Stops
        // arrive; it returns false on timeout.
        return QTest::qWaitFor([&] { return stops_.size() >= count; }, kEventTimeoutMs);
    }

    // Until most of the player's rectangle shows something else than the
    // window beneath.
    bool WaitForFrames()
    {
        // More than half must differ, so scattered pixels do not pass for a frame on screen.
        return QTest::qWaitFor([&] { return ShareNotOfBackColour(PlayerArea()) > 0.5; }, kEventTimeoutMs);
    }

    // The player's part of the window as it is shown.
    QImage PlayerArea() const { return window_->Content()->grab(kPlayerRect).toImage(); }

    // The share in 0..1 of pixels whose colour is not the backdrop; for the 209 by 169 rectangle
    // that is 35321 pixels, so WaitForFrames needs at least 17661 of them to differ.
    static double ShareNotOfBackColour(const QImage& image)
    {
        qint64 other = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x)
                other += image.pixel(x, y) != kBackRgb;
        }
        return double(other) / (image.width() * image.height());
    }

    MediaFiles files_;
    QPointer<MediaTestWindow> window_;
    MoviePlayer* player_ = nullptr;
    // Stops in the order they came, each with the player's movie at that moment.
    std::vector<Ref<Movie>> stops_;
    // As the game runs: an error escaping a handler is reported.
    ReportedErrors errors_;
};

TEST_F(MoviePlayerTest, PlaysToItsEndThenRaisesOneStop)
{
    const Ref<Movie> movie = OpenMovie(files_.Movie("clip.mp4", 0.5));
    ASSERT_TRUE(movie);

    StartPlaying(movie);
    EXPECT_EQ(player_->Movie(), movie);
    EXPECT_TRUE(player_->IsPlaying());

    ASSERT_TRUE(WaitForStops(1));
    EXPECT_EQ(stops_.front(), movie);
    EXPECT_FALSE(player_->IsPlaying());
    // Waits long enough for a second report of the same end, so exactly one Stop can be told apart
    // from at least one.
    QTest::qWait(kSettleMs);
    EXPECT_EQ(stops_.size(), 1u) << Describe(stops_);
}

TEST_F(MoviePlayerTest, AutoPlayStartsOnAssignment)
{
    OpenWindow({Set::Bool("AutoPlay", true)});
    const Ref<Movie> movie = OpenMovie(files_.Movie("clip.mp4", 0.5));

    player_->SetMovie(movie);
    // With AutoPlay, SetMovie alone starts the play, yet its Stop still comes only from the event
    // loop.
    EXPECT_TRUE(stops_.empty());
    ASSERT_TRUE(WaitForStops(1));
    EXPECT_EQ(stops_.front(), movie);
}

// The screens assign and then call Play with AutoPlay on: a movie that
// cannot play must still end only once, or a lost game would be judged twice.
TEST_F(MoviePlayerTest, AutoPlayThenPlayOnAMovieThatCannotPlayEndsOnce)
{
    OpenWindow({Set::Bool("AutoPlay", true)});
    // The second Movie is built directly on a text file, past the checks OpenAsMovie makes, so it
    // reaches the player and fails there.
    const std::vector<Ref<Movie>> cases = {nullptr, New<Movie>(files_.Write("notes.mp4", "only text\n"))};
    for (const Ref<Movie>& movie : cases) {
        stops_.clear();
        StartPlaying(movie);
        ASSERT_TRUE(WaitForStops(1));
        QTest::qWait(kSettleMs);
        // One Stop even though AutoPlay and the explicit Play both started the same failing movie.
        EXPECT_EQ(stops_.size(), 1u) << Describe(stops_);
        // The text file is reported once, as every file that cannot play.
        EXPECT_EQ(errors_.Take().size(), movie ? 1 : 0);
    }
}

TEST_F(MoviePlayerTest, ReplacingAMovieRaisesStopOnlyForTheNewOne)
{
    const QString longFile = files_.Movie("long.mp4", 3);
    const QString shortFile = files_.Movie("short.mp4", 0.5);
    struct Case {
        const char* what;
        QString firstFile; // empty: nothing
        bool letFirstPlay; // otherwise replaced before any event is handled
        QString replacementFile;
    };
    // The third row plays with nothing assigned and replaces it before the loop turns, while its
    // Stop is already on its way.
    const std::vector<Case> cases = {
        {"a playing movie by another", longFile, true, shortFile},
        {"a playing movie by the same file opened again", longFile, true, longFile},
        {"nothing whose end is on its way", {}, false, shortFile},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        stops_.clear();
        StartPlaying(c.firstFile.isEmpty() ? nullptr : OpenMovie(c.firstFile));
        // 300 ms lets the 3-second movie really start before it is replaced.
        if (c.letFirstPlay)
            QTest::qWait(300);

        const Ref<Movie> replacement = OpenMovie(c.replacementFile);
        StartPlaying(replacement);
        EXPECT_EQ(player_->Movie(), replacement);

        ASSERT_TRUE(WaitForStops(1));
        QTest::qWait(kSettleMs);
        ASSERT_EQ(stops_.size(), 1u) << Describe(stops_);
        // The single Stop belongs to the replacement; none comes for the movie it replaced.
        EXPECT_EQ(stops_.front(), replacement);
    }
}

TEST_F(MoviePlayerTest, StopHandlerCanChainTheNextMovie)
{
    const std::vector<Ref<Movie>> clips = {OpenMovie(files_.Movie("a.mp4", 0.4)),
                                           OpenMovie(files_.Movie("b.mp4", 0.4))};
    // The handler starts the next clip from inside Stop, and StartPlaying checks that this does
    // not raise a Stop re-entrantly.
    player_->Stop = [&](MoviePlayer* sender) {
        stops_.push_back(sender->Movie());
        // After the push, the count is the index of the next clip: one Stop starts clips[1], two
        // equal clips.size() and the chain ends.
        if (stops_.size() < clips.size())
            StartPlaying(clips[stops_.size()]);
    };
    StartPlaying(clips[0]);

    ASSERT_TRUE(WaitForStops(2));
    QTest::qWait(kSettleMs);
    // Both Stops, in play order, and no third one after the last clip ends.
    EXPECT_EQ(stops_, clips);
}

TEST_F(MoviePlayerTest, EveryPlayEndsInExactlyOneStop)
{
    const QString good = files_.Movie("good.mp4", 0.4);
    struct Case {
        const char* what;
        QString path; // empty: nothing assigned
    };
    const std::vector<Case> cases = {
        {"nothing assigned", {}},
        {"a movie", good},
        {"a movie cut short", files_.Truncated(good, "cut.mp4", 3000)},
        {"a zero-length file", files_.Write("empty.mp4", {})},
        {"text named .mp4", files_.Write("notes.mp4", "this is only text\n")},
        {"a missing file", files_.Folder() + "/missing.mp4"},
        {"sound without pictures", files_.Mp3("music.mp3", 0.3)},
    };
    // One player for all: a movie that failed must not spoil the next one.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        stops_.clear();
        // Taken as given, past the opening checks, as a game could build it.
        const Ref<Movie> movie = c.path.isEmpty() ? nullptr : New<Movie>(c.path);
        StartPlaying(movie);
        ASSERT_TRUE(WaitForStops(1));
        // A file that is there but cannot be played is reported once, by
        // name; nothing and a good movie are not.
        const bool faulty = !c.path.isEmpty() && c.path != good && QFileInfo::exists(c.path);
        if (faulty) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return !errors_.Messages().isEmpty(); }, kEventTimeoutMs));
            const QStringList& reports = errors_.Messages();
            ASSERT_EQ(reports.size(), 1);
            EXPECT_TRUE(reports.front().contains(QFileInfo(c.path).fileName())) << reports.front().toStdString();
        }

        // Played again, from its end or its failure.
        player_->Play();
        EXPECT_EQ(stops_.size(), 1u) << "Stop raised inside Play";
        ASSERT_TRUE(WaitForStops(2));
        QTest::qWait(kSettleMs);
        EXPECT_EQ(stops_.size(), 2u) << Describe(stops_);
        EXPECT_EQ(stops_.back(), movie);
        // Take returns and clears everything since the last Take, so for a faulty file this is the
        // one report from the first play and none from the second.
        const QStringList reports = errors_.Take();
        if (faulty) {
            EXPECT_EQ(reports.size(), 1) << "the same file reported twice";
        }
    }
}

TEST_F(MoviePlayerTest, AssigningWithoutPlayRaisesNothing)
{
    player_->SetMovie(OpenMovie(files_.Movie("clip.mp4", 0.3)));
    player_->SetMovie(New<Movie>(files_.Write("notes.mp4", "text")));
    player_->SetMovie(nullptr);
    // Twice the settle time, so a Stop queued by any of the three assignments would have arrived.
    QTest::qWait(kSettleMs * 2);
    EXPECT_TRUE(stops_.empty());
    EXPECT_FALSE(player_->IsPlaying());
}

TEST_F(MoviePlayerTest, LoopingRestartsInsteadOfStopping)
{
    OpenWindow({Set::Bool("Looping", true)});
    StartPlaying(OpenMovie(files_.Movie("loop.mp4", 0.4)));
    // The first play of a process may wait for the audio check first.
    ASSERT_TRUE(WaitForFrames());

    // Well past several ends, the pictures still move.
    QTest::qWait(2000);
    const QImage earlier = PlayerArea();
    QTest::qWait(300);
    EXPECT_NE(PlayerArea(), earlier);
    EXPECT_TRUE(stops_.empty());
    EXPECT_TRUE(player_->IsPlaying());
}

TEST_F(MoviePlayerTest, PaintsFramesInsideItsRectangleOnly)
{
    // With no frame the window shows through.
    EXPECT_EQ(ShareNotOfBackColour(PlayerArea()), 0.0);

    StartPlaying(OpenMovie(files_.Movie("long.mp4", 3)));
    EXPECT_TRUE(WaitForFrames());

    const QImage whole = window_->Content()->grab().toImage();
    QImage outside = whole.copy();
    // QRect's right and bottom are inclusive, so this loop paints over exactly the 209 by 169
    // rectangle before checking that nothing outside it changed.
    for (int y = kPlayerRect.top(); y <= kPlayerRect.bottom(); ++y) {
        for (int x = kPlayerRect.left(); x <= kPlayerRect.right(); ++x)
            outside.setPixel(x, y, kBackRgb);
    }
    EXPECT_EQ(ShareNotOfBackColour(outside), 0.0);
}

TEST_F(MoviePlayerTest, ErrorInStopHandlerIsReportedAndPlayGoesOn)
{
    player_->Stop = [this](MoviePlayer* sender) {
        stops_.push_back(sender->Movie());
        // A handler that throws must not keep the player from raising the next Stop.
        throw NilObjectException("from the Stop handler");
    };
    player_->Play();
    ASSERT_TRUE(WaitForStops(1));
    player_->Play();
    ASSERT_TRUE(WaitForStops(2));

    const QStringList reports = errors_.Take();
    // One report per throw, each carrying the exception's text.
    ASSERT_EQ(reports.size(), 2);
    EXPECT_TRUE(reports.front().contains("from the Stop handler"));
}

TEST_F(MoviePlayerTest, ClosingTheWindowMidMovieIsQuiet)
{
    const QString file = files_.Movie("long.mp4", 3);
    struct Case {
        const char* what;
        std::function<void()> waitBeforeClosing;
        std::function<void(Window*)> close;
    };
    // Each way of closing is tried right after Play and again once frames are showing.
    const auto right = [] {};
    const auto midMovie = [this] { EXPECT_TRUE(WaitForFrames()); };
    const auto closeBox = [](Window* w) { w->Close(); };
    const auto discard = [](Window* w) { delete w; };
    const std::vector<Case> cases = {
        {"closed right after Play", right, closeBox},
        {"closed while frames come", midMovie, closeBox},
        {"discarded right after Play", right, discard},
        {"discarded while frames come", midMovie, discard},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OpenWindow();
        stops_.clear();
        StartPlaying(OpenMovie(file));
        c.waitBeforeClosing();

        // The QPointer converts to the raw window pointer, for a deletion or a Close.
        c.close(window_);
        // Close may delay the deletion, so the test waits for the QPointer to go null.
        EXPECT_TRUE(QTest::qWaitFor([&] { return window_.isNull(); }, kEventTimeoutMs));
        QTest::qWait(kSettleMs);
        // A movie cut off because its window went away raises no Stop.
        EXPECT_TRUE(stops_.empty());
    }
}

TEST_F(MoviePlayerTest, StopHandlerMayDiscardTheWindow)
{
    player_->Stop = [this](MoviePlayer* sender) {
        stops_.push_back(sender->Movie());
        // The handler deletes the window that owns the player raising this very Stop.
        delete window_.data();
    };
    StartPlaying(OpenMovie(files_.Movie("clip.mp4", 0.3)));
    ASSERT_TRUE(WaitForStops(1));
    EXPECT_TRUE(window_.isNull());
    QTest::qWait(kSettleMs);
    // The player's end, already under way, must not bring a second Stop once its window is gone.
    EXPECT_EQ(stops_.size(), 1u) << Describe(stops_);
}

// --------------------------------------------------------------------- Sound

class SoundTest : public ::testing::Test {
protected:
    void SetUp() override { EnsureApp(); }

    // Sound goes to an output that plays in real time but is heard nowhere,
    // so plays last as long as they would on a sound card.
    static void UseSilentOutput()
    {
        MediaEngine::Start();
        // The element description sets the output before the verdict; AudioOutput stays Unknown
        // while that output is being checked.
        MediaEngine::SetAudioOutputForTests("fakesink sync=true");
        ASSERT_TRUE(
            QTest::qWaitFor([] { return MediaEngine::AudioOutput() != MediaEngine::Audio::Unknown; }, kEventTimeoutMs));
        ASSERT_EQ(MediaEngine::AudioOutput(), MediaEngine::Audio::Usable);
    }

    MediaFiles files_;
};

TEST_F(SoundTest, PlaysOverlapAndEachCleansUpAfterItself)
{
    UseSilentOutput();
    const Ref<Sound> sound = FolderItem(files_.Mp3("beep.mp3", 0.3)).OpenAsSound();
    ASSERT_TRUE(sound);

    // Three plays of one Sound run at once, each counted and each alive until it ends.
    EXPECT_NO_THROW({
        sound->Play();
        sound->Play();
        sound->Play();
    });
    EXPECT_EQ(sound->PlayCount(), 3);
    EXPECT_EQ(Sound::LivePlays(), 3);
    // Every play ends on its own and leaves no live play behind.
    EXPECT_TRUE(QTest::qWaitFor([] { return Sound::LivePlays() == 0; }, kEventTimeoutMs));
}

TEST_F(SoundTest, SoundThatCannotPlayIsReportedAndLetGo)
{
    UseSilentOutput();
    const ReportedErrors errors;
    // One file is there but is not sound, the other is not there; each is reported once, by its
    // name.
    for (const QString& path : {files_.Write("notes.mp3", "only text"), files_.Folder() + "/missing.mp3"}) {
        SCOPED_TRACE(path.toStdString());
        // The Sound goes at once; its play must not depend on it.
        Sound sound(path);
        EXPECT_NO_THROW(sound.Play());
        EXPECT_EQ(sound.PlayCount(), 1);
    }
    // The two plays outlived their Sound objects, so the test waits for both to finish before
    // reading reports.
    EXPECT_TRUE(QTest::qWaitFor([] { return Sound::LivePlays() == 0; }, kEventTimeoutMs));
    const QString all = errors.Messages().join('\n');
    EXPECT_EQ(errors.Messages().size(), 2) << all.toStdString();
    EXPECT_TRUE(all.contains("notes.mp3")) << all.toStdString();
    EXPECT_TRUE(all.contains("missing.mp3")) << all.toStdString();
}

// Without any usable audio output (a bare machine, or a sound server that
// never answers) a sound is skipped: nothing is left playing or waiting.
TEST_F(SoundTest, WithoutAnAudioOutputPlaysAreSkipped)
{
    MediaEngine::Start();
    // An element name that cannot be built makes the check answer Unusable.
    MediaEngine::SetAudioOutputForTests("no-such-output-element");
    ASSERT_TRUE(
        QTest::qWaitFor([] { return MediaEngine::AudioOutput() != MediaEngine::Audio::Unknown; }, kEventTimeoutMs));
    ASSERT_EQ(MediaEngine::AudioOutput(), MediaEngine::Audio::Unusable);
    const Ref<Sound> sound = FolderItem(files_.Mp3("beep.mp3", 0.3)).OpenAsSound();
    ASSERT_TRUE(sound);
    sound->Play();
    EXPECT_EQ(sound->PlayCount(), 1);
    // The play is counted, but nothing is started, so no live play remains.
    EXPECT_EQ(Sound::LivePlays(), 0);
}

// ------------------------------------------------------------- MediaWorker

// The worker takes its work in order; work aside that hangs for good (a
// stop on a stuck audio device) holds up neither later work aside nor the
// worker.
TEST(MediaWorkerTest, WorkRunsInOrderAndAHungPieceAsideHoldsUpNothing)
{
    // The first piece aside waits on this promise until the end of the test, standing in for a
    // call that never returns.
    auto release = std::make_shared<std::promise<void>>();
    MediaWorker::RunAside([hung = release->get_future().share()] { hung.wait(); });

    struct Seen {
        std::mutex mutex;
        std::vector<int> order;
        std::atomic<int> aside{0};
    };
    // Shared so the queued pieces keep the record alive even if the wait times out and the test
    // returns first.
    auto seen = std::make_shared<Seen>();
    for (int i = 0; i < 5; ++i) {
        MediaWorker::RunAside([seen] { ++seen->aside; });
        // i is captured by value, so the order the worker saw can be checked against 0..4.
        MediaWorker::Post([seen, i] {
            std::lock_guard lock(seen->mutex);
            seen->order.push_back(i);
        });
    }
    const auto workerDone = [&] {
        std::lock_guard lock(seen->mutex);
        return seen->order.size() == 5;
    };
    // Both must hold: all five pieces aside ran despite the hung one, and the worker finished its
    // five in order.
    EXPECT_TRUE(QTest::qWaitFor([&] { return seen->aside == 5 && workerDone(); }, kEventTimeoutMs));
    {
        std::lock_guard lock(seen->mutex);
        EXPECT_EQ(seen->order, (std::vector<int>{0, 1, 2, 3, 4}));
    }
    // Lets the hung piece return so it does not stay blocked after the test.
    release->set_value();
}

// Work that throws on the worker or beside it is reported like any other
// error, and both go on with what comes next.
TEST(MediaWorkerTest, WorkThatThrowsIsReportedAndTheWorkGoesOn)
{
    EnsureApp();
    const ReportedErrors errors;
    ASSERT_TRUE(MediaEngine::Start());
    MediaWorker::Post([] { throw std::runtime_error("thrown on the worker"); });
    MediaWorker::RunAside([] { throw std::runtime_error("thrown beside it"); });
    auto after = std::make_shared<std::atomic<int>>(0);
    // Two pieces queued after the throwing ones; a count of 2 shows both the worker and the work
    // aside went on.
    MediaWorker::Post([after] { ++*after; });
    MediaWorker::RunAside([after] { ++*after; });
    EXPECT_TRUE(QTest::qWaitFor([&] { return *after == 2 && errors.Messages().size() == 2; }, kEventTimeoutMs));
    QStringList reports = errors.Messages();
    // Worker and work aside run at the same time, so the two reports can come in either order.
    reports.sort();
    EXPECT_EQ(reports, (QStringList{"thrown beside it", "thrown on the worker"}));
}

// Healthy plays started all at once on a busy machine prerolled slowly, and
// now and then one was taken for a broken file mid-preroll and ended. Each
// must play to its end.
TEST(MediaLoadTest, ManyPlaysStartedAtOnceOnABusyMachineAllPlayToTheirEnd)
{
    EnsureApp();
    ASSERT_TRUE(MediaEngine::Start());
    MediaEngine::SetAudioOutputForTests("fakesink sync=true");
    MediaFiles files;
    const QString movie = files.Movie("clip.mp4", 0.6);
    const QString sound = files.Mp3("beep.mp3", 0.6);
    ASSERT_TRUE(
        QTest::qWaitFor([] { return MediaEngine::AudioOutput() != MediaEngine::Audio::Unknown; }, kEventTimeoutMs));

    std::atomic<bool> busy{true};
    std::vector<std::thread> load;
    // hardware_concurrency may return 0, so at least two threads are spun up to keep every core
    // busy.
    for (unsigned i = 0; i < std::max(2u, std::thread::hardware_concurrency()); ++i)
        load.emplace_back([&busy] {
            // volatile keeps the busy loop from being optimised away.
            volatile unsigned long spin = 0;
            while (busy)
                spin = spin + 1;
        });
    int ended = 0;
    QStringList failures;
    std::vector<std::unique_ptr<Playback>> plays;
    for (int i = 0; i < 24; ++i) {
        // Every third play (i = 0, 3, ..., 21) is a sound: 8 sounds and 16 movies.
        const bool isMovie = i % 3 != 0;
        plays.push_back(std::make_unique<Playback>(
            isMovie ? Playback::Kind::Movie : Playback::Kind::Sound,
            Playback::Handlers{[&] { ++ended; }, [&](const QString& problem) { failures << problem; }, {}}));
        plays.back()->Load(isMovie ? movie : sound);
        plays.back()->Play();
    }
    // A minute allows for slow prerolls under load; every play must either end or fail.
    const bool allDone = QTest::qWaitFor([&] { return ended + failures.size() == 24; }, 60000);
    // The load stops before the checks, so the threads are joined even when the wait timed out.
    busy = false;
    for (std::thread& thread : load)
        thread.join();
    EXPECT_TRUE(allDone) << ended << " ended, " << failures.size() << " failed";
    EXPECT_TRUE(failures.isEmpty()) << failures.join('\n').toStdString();
}

// A play that starts while the audio output is still being checked (a first
// run, with the media libraries' caches cold) waits for the verdict on the
// media worker, a bounded moment: within it, the play gets its sound; past
// it, a movie plays on silently and a sound is let go.
TEST(EarlyPlayTest, PlayStartedWhileTheAudioCheckRunsGetsItsSoundWhenTheCheckAnswersInTime)
{
    EnsureApp();
    ASSERT_TRUE(MediaEngine::Start());
    MediaFiles files;
    const QString movie = files.Movie("clip.mp4", 0.4);
    const QString sound = files.Mp3("beep.mp3", 0.4);
    struct Case {
        const char* what;
        Playback::Kind kind;
        QString path;
        int checkMs;
        bool heard;
    };
    // 700 ms falls within the play's bounded wait for the verdict and 3500 ms past it, going by
    // the expected HasSound of each row.
    const std::vector<Case> cases = {
        {"movie, check answers in time", Playback::Kind::Movie, movie, 700, true},
        {"sound, check answers in time", Playback::Kind::Sound, sound, 700, true},
        {"movie, check answers too late", Playback::Kind::Movie, movie, 3500, false},
        {"sound, check answers too late", Playback::Kind::Sound, sound, 3500, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MediaEngine::HoldAudioCheckForTests(c.checkMs);
        MediaEngine::SetAudioOutputForTests("fakesink sync=true");
        bool ended = false;
        // A play waiting on a late verdict must still not fail, so any failure here fails the
        // test.
        const auto failed = [](const QString& problem) { ADD_FAILURE() << problem.toStdString(); };
        Playback playback(c.kind, {[&] { ended = true; }, failed, {}});
        playback.Load(c.path);
        playback.Play();
        // Checked right after Play, so the play really began before the audio check answered.
        ASSERT_EQ(MediaEngine::AudioOutput(), MediaEngine::Audio::Unknown) << "the check answered before the play";

        ASSERT_TRUE(QTest::qWaitFor([&] { return ended; }, kEventTimeoutMs));
        EXPECT_EQ(playback.HasSound(), c.heard);
        // Each case waits for the held check to answer Usable, so the next case's hold starts with
        // the check running again.
        EXPECT_TRUE(
            QTest::qWaitFor([] { return MediaEngine::AudioOutput() == MediaEngine::Audio::Usable; }, kEventTimeoutMs));
    }
    // Clears the hold so later checks in this process answer without delay.
    MediaEngine::HoldAudioCheckForTests(0);
}

} // namespace
