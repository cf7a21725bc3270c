#include "media/catalogue.h"
#include "platform/errors.h"
#include "platform/runtime.h"
#include "platform/window.h"
#include "screens/level_screens.h"
#include "screens/w_start.h"
#include "support/fixture_paths.h"
#include "support/layout_run.h"
#include "support/qt_app.h"
#include "support/reported_errors.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPointer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

template <class T>
struct Item {
    std::string name;
    Ref<T> (*accessor)();
};

// The names are built here rather than taken from the item lists, so a slip
// in those lists (a lost entry, a wrong level prefix, unpadded numbers)
// shows up as a wrong name.
std::string QuestionName(int level, int question)
{
    char name[16];
    std::snprintf(name, sizeof name, "L%d%03d", level, question);
    return name;
}

int QuestionCount(int level) { return level <= 2 ? 50 : 30; }

std::vector<Item<Picture>> ScreenPictures()
{
    return {{"FRONTNEW", &FRONTNEW},
            {"TV600466", &TV600466},
            {"Selector", &Selector},
            {"PolicemanGuy", &PolicemanGuy},
            {"outoftime", &outoftime},
            {"kez_starter", &kez_starter},
            {"kez_novice", &kez_novice},
            {"kez_amateur", &kez_amateur},
            {"kez_intermediate", &kez_intermediate},
            {"kez_enthusiast", &kez_enthusiast},
            {"kez_advanced", &kez_advanced},
            {"kez_expert", &kez_expert},
            {"kez_master", &kez_master},
            {"kez_grandmaster", &kez_grandmaster},
            {"kez_zelnir", &kez_zelnir}};
}

// All 355 pictures: the questions level by level, then the screen pictures.
std::vector<Item<Picture>> AllPictures()
{
    std::vector<Item<Picture>> items;
    for (int level = 1; level <= 10; ++level) {
        const auto accessors = Catalogue::QuestionPictures(level);
        for (size_t i = 0; i < accessors.size(); ++i)
            items.push_back({QuestionName(level, static_cast<int>(i) + 1), accessors[i]});
    }
    for (const auto& item : ScreenPictures())
        items.push_back(item);
    return items;
}

// All 55 movies, named by their clip number.
std::vector<Item<Movie>> AllMovies()
{
    std::vector<Item<Movie>> items;
    const auto correct = Catalogue::CorrectClips();
    for (size_t i = 0; i < correct.size(); ++i)
        items.push_back({"c" + std::to_string(i + 1), correct[i]});
    const auto wrong = Catalogue::WrongClips();
    for (size_t i = 0; i < wrong.size(); ++i)
        items.push_back({"w" + std::to_string(i + 1), wrong[i]});
    items.push_back({"finish", &finish});
    items.push_back({"TwentySecondTimer", &TwentySecondTimer});
    return items;
}

QString Canonical(const QString& path) { return QFileInfo(path).canonicalFilePath(); }

void PutOwn(const QString& relativePath, const QByteArray& bytes)
{
    const QString path = ScenarioResourcesPath() + QLatin1Char('/') + relativePath;
    QDir().mkpath(QFileInfo(path).path());
    QFile::remove(path); // may be a link into the shared fixture
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size()) << path.toStdString();
}

void RemoveOwn(const QString& relativePath)
{
    QFile::remove(ScenarioResourcesPath() + QLatin1Char('/') + relativePath);
}

// What the player is told while it lives.
class Reports {
public:
    void Clear() { reported_.Take(); }

    // One report per entry, in this order, each naming the entry by its full
    // path; the empty entry is the resource folder itself.
    ::testing::AssertionResult NameExactly(const QStringList& entries) const
    {
        const QString resources = QDir::cleanPath(ScenarioResourcesPath());
        bool same = reports_.size() == entries.size();
        for (qsizetype i = 0; same && i < entries.size(); ++i) {
            const QString path = entries[i].isEmpty() ? resources : resources + QLatin1Char('/') + entries[i];
            same = reports_[i].endsWith(QLatin1String(": ") + path);
        }
        if (same)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "expected reports of " << entries.join(", ").toStdString() << ", got:\n"
                                             << reports_.join('\n').toStdString();
    }

private:
    ReportedErrors reported_;
    const QStringList& reports_ = reported_.Messages();
};

// ------------------------------------------------------ with the fixture media

class CatalogueTest : public ::testing::Test {
protected:
    void SetUp() override { EnsureApp(); }
};

TEST_F(CatalogueTest, QuestionListsHoldEachLevelsPicturesInOrder)
{
    for (int level = 1; level <= 10; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        ASSERT_EQ(Catalogue::QuestionPictures(level).size(), static_cast<size_t>(QuestionCount(level)));
    }
    for (int level : {-1, 0, 11})
        EXPECT_TRUE(Catalogue::QuestionPictures(level).empty()) << level;

    // The ends of the lists, against the named accessors.
    EXPECT_EQ(Catalogue::QuestionPictures(1)[0], &L1001);
    EXPECT_EQ(Catalogue::QuestionPictures(1)[49], &L1050);
    EXPECT_EQ(Catalogue::QuestionPictures(2)[49], &L2050);
    EXPECT_EQ(Catalogue::QuestionPictures(3)[29], &L3030);
    EXPECT_EQ(Catalogue::QuestionPictures(10)[0], &L10001);
    EXPECT_EQ(Catalogue::QuestionPictures(10)[29], &L10030);
}

TEST_F(CatalogueTest, EveryPictureIsTheFileOfItsExactNameAndKeepsItsObject)
{
    const auto items = AllPictures();
    ASSERT_EQ(items.size(), 355u);
    std::set<Picture*> seen;
    for (const auto& item : items) {
        SCOPED_TRACE(item.name);
        const Ref<Picture> picture = item.accessor();
        ASSERT_TRUE(picture);
        const QImage expected(
            FixturePaths::FixtureFile(QStringLiteral("Pictures/%1.png").arg(QString::fromStdString(item.name))));
        ASSERT_FALSE(expected.isNull()) << "fixture picture missing";
        // Every fixture picture differs from every other, so this tells the
        // files apart. (A picture with alpha comes premultiplied, for painting.)
        const QImage decoded = picture->Image();
        EXPECT_EQ(decoded, expected.convertToFormat(decoded.format()));
        EXPECT_EQ(item.accessor(), picture);
        EXPECT_TRUE(seen.insert(picture.get()).second) << "object shared with another picture";
    }
}

// Screen after screen shows the fifteen screen pictures: each is decoded
// once and its pixels shared from then on. The 340 question pictures keep
// only their encoded bytes, or the run would hold them all decoded.
TEST_F(CatalogueTest, OnlyTheScreenPicturesKeepTheirDecodedImage)
{
    const auto screenPictures = ScreenPictures();
    for (const auto& item : AllPictures()) {
        SCOPED_TRACE(item.name);
        const bool screenPicture = std::any_of(screenPictures.begin(), screenPictures.end(),
                                               [&](const auto& screen) { return screen.name == item.name; });
        const Ref<Picture> picture = item.accessor();
        ASSERT_TRUE(picture);
        EXPECT_EQ(picture->KeepsDecoded(), screenPicture);
        const QImage first = picture->Image();
        const QImage second = picture->Image();
        ASSERT_FALSE(first.isNull());
        EXPECT_EQ(first.constBits() == second.constBits(), screenPicture) << "pixels shared between two calls";
    }
}

TEST_F(CatalogueTest, EveryMovieAndTheSoundIsItsOwnFileAndKeepsItsObject)
{
    auto items = AllMovies();
    ASSERT_EQ(items.size(), 55u);
    std::set<Movie*> seen;
    for (const auto& item : items) {
        SCOPED_TRACE(item.name);
        const Ref<Movie> movie = item.accessor();
        ASSERT_TRUE(movie);
        EXPECT_EQ(Canonical(movie->Path()),
                  Canonical(FixturePaths::FixtureFile(QString::fromStdString(item.name) + ".mp4")));
        EXPECT_EQ(item.accessor(), movie);
        EXPECT_TRUE(seen.insert(movie.get()).second) << "object shared with another movie";
    }
    // The clip tables and the named accessors are one and the same slots.
    EXPECT_EQ(c1(), Catalogue::CorrectClips()[0]());
    EXPECT_EQ(c16(), Catalogue::CorrectClips()[15]());
    EXPECT_EQ(w1(), Catalogue::WrongClips()[0]());
    EXPECT_EQ(w37(), Catalogue::WrongClips()[36]());

    const Ref<Sound> sound = sadmusic();
    ASSERT_TRUE(sound);
    EXPECT_EQ(Canonical(sound->Path()), Canonical(FixturePaths::FixtureFile("sadmusic.mp3")));
    EXPECT_EQ(sadmusic(), sound);
}

TEST_F(CatalogueTest, ItemsKeepTheirObjectsWhileWindowsComeAndGo)
{
    const Ref<Picture> title = FRONTNEW();
    const Ref<Picture> frame = TV600466();
    const Ref<Movie> countdown = TwentySecondTimer();
    ASSERT_TRUE(title && frame && countdown);

    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        QPointer<kez::W_Start> start = ::W_Start();
        ASSERT_TRUE(start);
        EXPECT_EQ(start->Backdrop(), title);
        QPointer<kez::W_1_Kez_Starter> level = ::W_1_Kez_Starter();
        ASSERT_TRUE(level && level->MoviePlayer1() && level->Canvas6() && level->ImageWell1());
        EXPECT_EQ(level->MoviePlayer1()->Movie(), countdown);
        EXPECT_EQ(level->Canvas6()->Backdrop(), frame);
        // The question shown is the very object its accessor keeps.
        const Ref<Picture> shown = level->ImageWell1()->Image();
        const auto questions = Catalogue::QuestionPictures(1);
        EXPECT_TRUE(shown && std::any_of(questions.begin(), questions.end(), [&](PictureAccessor question) {
                        return question() == shown;
                    }));
        level->Close();
        start->Close();
        delete level.data();
        delete start.data();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_EQ(Window::OpenCount(), 0);
    }
    EXPECT_EQ(FRONTNEW(), title);
    EXPECT_EQ(TV600466(), frame);
    EXPECT_EQ(TwentySecondTimer(), countdown);
}

// -------------------------------------------------- in layouts of their own
//
// Each body runs in a process of its own, inside the layout its row shapes:
// the catalogue keeps what it found for the life of the process.

void NothingIsFoundWithoutResourceFolder()
{
    ASSERT_FALSE(QFileInfo::exists(ScenarioResourcesPath()));
    const Reports reports;
    for (int call = 1; call <= 2; ++call) {
        SCOPED_TRACE("call " + std::to_string(call));
        for (const auto& item : AllMovies()) {
            Ref<Movie> movie;
            EXPECT_NO_THROW(movie = item.accessor()) << item.name;
            EXPECT_FALSE(movie) << item.name;
        }
        Ref<Sound> sound;
        EXPECT_NO_THROW(sound = sadmusic());
        EXPECT_FALSE(sound);
        for (const auto& item : AllPictures())
            EXPECT_FALSE(item.accessor()) << item.name;
    }
    // The folder is reported, once, with the path looked at; not every item.
    EXPECT_TRUE(reports.NameExactly({QString()}));
}

void ResourceFolderAppearsLater()
{
    EXPECT_FALSE(c1());
    EXPECT_FALSE(FRONTNEW());

    PutOwn("c1.mp4", FixturePaths::FixtureBytes("c1.mp4"));
    PutOwn("c2.mp4", FixturePaths::FixtureBytes("c2.mp4"));
    PutOwn("Pictures/FRONTNEW.png", FixturePaths::FixtureBytes("Pictures/FRONTNEW.png"));

    EXPECT_FALSE(c1()) << "c1 had its one attempt already";
    const Ref<Movie> second = c2();
    ASSERT_TRUE(second);
    EXPECT_EQ(Canonical(second->Path()), Canonical(ScenarioResourcesPath() + "/c2.mp4"));
    EXPECT_TRUE(FRONTNEW());
}

// A missing file is nothing, never an error for the caller: the player is
// told once, by its full path, and the item has had its one attempt.
void MissingFilesAreNothingAndReportedOnce()
{
    Reports reports;
    struct Case {
        QString file;
        std::function<bool()> found;
    };
    const std::vector<Case> cases = {
        {"c3.mp4", [] { return c3() != nullptr; }},
        {"w37.mp4", [] { return w37() != nullptr; }},
        {"sadmusic.mp3", [] { return sadmusic() != nullptr; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        reports.Clear();
        bool found = true;
        EXPECT_NO_THROW(found = c.found());
        EXPECT_FALSE(found);
        EXPECT_NO_THROW(found = c.found());
        EXPECT_FALSE(found);
        PutOwn(c.file, FixturePaths::FixtureBytes(c.file));
        EXPECT_NO_THROW(found = c.found());
        EXPECT_FALSE(found) << "a second attempt was made";
        EXPECT_TRUE(reports.NameExactly({c.file}));
    }
    // Their neighbours were never affected.
    reports.Clear();
    EXPECT_TRUE(c2());
    EXPECT_TRUE(c4());
    EXPECT_TRUE(w36());
    EXPECT_TRUE(reports.NameExactly({}));
}

void FilesThatAreNotMediaGiveNothing()
{
    const Reports reports;
    Ref<Movie> broken;
    Ref<Sound> sound;
    EXPECT_NO_THROW(broken = w5());
    EXPECT_NO_THROW(sound = sadmusic());
    EXPECT_FALSE(broken);
    EXPECT_FALSE(sound);

    for (const auto& item : AllMovies()) {
        if (item.name != "w5") {
            EXPECT_TRUE(item.accessor()) << item.name;
        }
    }

    // Repairing the files changes nothing: each item had its one attempt.
    PutOwn("w5.mp4", FixturePaths::FixtureBytes("w5.mp4"));
    PutOwn("sadmusic.mp3", FixturePaths::FixtureBytes("sadmusic.mp3"));
    EXPECT_FALSE(w5());
    EXPECT_FALSE(sadmusic());
    // Told once each; the files that are fine are not mentioned.
    EXPECT_TRUE(reports.NameExactly({"w5.mp4", "sadmusic.mp3"}));
}

void OnlyTheSoundIsFound()
{
    const Ref<Sound> sound = sadmusic();
    ASSERT_TRUE(sound);
    EXPECT_EQ(Canonical(sound->Path()), Canonical(ScenarioResourcesPath() + "/sadmusic.mp3"));
    // The others look for their own files, which are not there.
    const Reports reports;
    EXPECT_FALSE(c1());
    EXPECT_FALSE(TwentySecondTimer());
    EXPECT_TRUE(reports.NameExactly({"c1.mp4", "TwentySecondTimer.mp4"}));
    EXPECT_EQ(sadmusic(), sound);
}

void IdenticalFilesGiveTwoMovies()
{
    const Ref<Movie> first = c1();
    const Ref<Movie> second = c2();
    ASSERT_TRUE(first && second);
    EXPECT_NE(first, second);
    EXPECT_EQ(Canonical(second->Path()), Canonical(ScenarioResourcesPath() + "/c2.mp4"));
}

void PicturesAreLookedUpAgainUntilFound()
{
    Reports reports;
    const std::vector<Item<Picture>> cases = {{"L2050", &L2050}, {"outoftime", &outoftime}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = QStringLiteral("Pictures/%1.png").arg(QString::fromStdString(c.name));
        reports.Clear();
        EXPECT_FALSE(c.accessor());
        EXPECT_FALSE(c.accessor());

        PutOwn(file, FixturePaths::FixtureBytes(file));
        const Ref<Picture> found = c.accessor();
        ASSERT_TRUE(found);
        EXPECT_EQ(found->Image(), QImage(FixturePaths::FixtureFile(file)));

        // Kept from now on, even once the file is gone.
        RemoveOwn(file);
        EXPECT_EQ(c.accessor(), found);
        EXPECT_TRUE(reports.NameExactly({file})) << "asked again and again, told once";
    }
}

void OnlyTheExactlyCasedPictureIsFound()
{
    EXPECT_FALSE(outoftime());
    EXPECT_FALSE(FRONTNEW());
    EXPECT_FALSE(Selector());
    EXPECT_FALSE(L10001());
    EXPECT_TRUE(PolicemanGuy());
}

// ---- the layouts

void NoResourceFolder(ScenarioLayout&) {}

// Only the files given, each with the bytes of a fixture file, which need
// not be its own.
LayoutShape OnlyFilesFrom(const std::vector<std::pair<QString, QString>>& filesAndSources)
{
    return [filesAndSources](ScenarioLayout& layout) {
        for (const auto& [file, source] : filesAndSources)
            layout.Put(file, FixturePaths::FixtureBytes(source));
    };
}

const ScenarioRow kLayouts[] = {
    {"WithoutResourceFolderNothingIsFoundAndNothingRaises", NoResourceFolder, NothingIsFoundWithoutResourceFolder},
    {"ResourceFolderIsLookedForAfreshByEachFirstCall", NoResourceFolder, ResourceFolderAppearsLater},
    {"MissingMediaFileIsReportedOnceThenStaysNothing", FixtureWithout({"c3.mp4", "w37.mp4", "sadmusic.mp3"}),
     MissingFilesAreNothingAndReportedOnce},
    {"FileThatIsNotMediaGivesNothingForThatItemAlone",
     FixtureWith({{"w5.mp4", "this is no movie\n"}, {"sadmusic.mp3", "nor is this a sound\n"}}),
     FilesThatAreNotMediaGiveNothing},
    {"EachAccessorOpensItsOwnFileOnly", OnlyFilesFrom({{"sadmusic.mp3", "sadmusic.mp3"}}), OnlyTheSoundIsFound},
    {"IdenticalFilesStillGiveDistinctMovies", OnlyFilesFrom({{"c1.mp4", "c1.mp4"}, {"c2.mp4", "c1.mp4"}}),
     IdenticalFilesGiveTwoMovies},
    {"PictureNotFoundIsLookedUpAgainUntilFound",
     [](ScenarioLayout& l) {
         FixtureWith({{"Pictures/outoftime.png", "not a picture"}})(l);
         l.Remove("Pictures/L2050.png");
     },
     PicturesAreLookedUpAgainUntilFound},
    {"PictureNamesMatchWithTheirLetterCase",
     OnlyFilesFrom({{"Pictures/OUTOFTIME.png", "Pictures/outoftime.png"},
                    {"Pictures/frontnew.png", "Pictures/FRONTNEW.png"},
                    {"Pictures/selector.png", "Pictures/Selector.png"},
                    {"Pictures/l10001.png", "Pictures/L10001.png"},
                    {"Pictures/PolicemanGuy.png", "Pictures/PolicemanGuy.png"}}),
     OnlyTheExactlyCasedPictureIsFound},
};

SCENARIO_TABLE(Catalogue, CatalogueTest, kLayouts);

} // namespace
