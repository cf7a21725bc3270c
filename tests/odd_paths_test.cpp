// The game installed under a folder whose name is not valid UTF-8 (a
// Latin-1 "é"): any path the file system allows must lead to the media.

#include "media/catalogue.h"
#include "platform/folder_item.h"
#include "platform/media_engine/movie.h"
#include "platform/media_faults.h"
#include "screens/level_screens.h"
#include "screens/w_start.h"
#include "support/layout_run.h"
#include "support/level_test.h"
#include "support/qt_app.h"
#include "support/reported_errors.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <string>

#include <sys/stat.h>

namespace {

// "café" as a Latin-1 system spells it; Qt reads every name as UTF-8.
const QByteArray kLatin1Name("caf\xe9");

QByteArray Native(const QString& path) { return QFile::encodeName(path); }

bool MakeFolder(const QByteArray& path) { return ::mkdir(path.constData(), 0755) == 0; }

bool WriteFile(const QByteArray& path, const QByteArray& bytes)
{
    std::FILE* file = std::fopen(path.constData(), "wb");
    if (!file)
        return false;
    const bool written = std::fwrite(bytes.constData(), 1, bytes.size(), file) == static_cast<size_t>(bytes.size());
    return std::fclose(file) == 0 && written;
}

QByteArray ReadThroughQt(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<cannot open>");
}

TEST(FolderItemPaths, WalksDownAndBackUpThroughNamesThatAreNotUtf8)
{
    EnsureApp();
    QTemporaryDir dir;
    const QByteArray top = Native(dir.path()) + '/' + kLatin1Name;
    const QByteArray inner = top + "/plain/na\xefve";
    ASSERT_TRUE(MakeFolder(top) && MakeFolder(top + "/plain") && MakeFolder(inner));
    ASSERT_TRUE(WriteFile(inner + "/c1.mp4", "contents"));

    EXPECT_FALSE(FolderItem(dir.path()).Child(QFile::decodeName(kLatin1Name)))
        << "Qt's spelling of the name is another name";
    const Ref<FolderItem> plain = FolderItem(FolderItem::NativeBytes{top}).Child("plain");
    ASSERT_TRUE(plain);
    EXPECT_TRUE(plain->IsFolder());
    const Ref<FolderItem> item = New<FolderItem>(FolderItem::NativeBytes{inner});
    const Ref<FolderItem> file = item->Child("c1.mp4");
    ASSERT_TRUE(file);
    EXPECT_TRUE(file->Exists());
    EXPECT_FALSE(file->IsFolder());
    EXPECT_EQ(file->Name(), "c1.mp4");
    EXPECT_EQ(ReadThroughQt(file->NativePath()), "contents");

    // And back up to the temporary folder.
    Ref<FolderItem> up = file;
    for (int i = 0; i < 4; ++i) {
        up = up->Parent();
        ASSERT_TRUE(up);
        EXPECT_TRUE(up->IsFolder());
    }
    EXPECT_EQ(QFileInfo(up->NativePath()).canonicalFilePath(), QFileInfo(dir.path()).canonicalFilePath());
    EXPECT_EQ(up->NativePath(), QFileInfo(dir.path()).absoluteFilePath()) << "a path Qt can spell stays as it is";
}

// A file Qt reaches only through the process's own link to its folder is
// reported by the folder's own path, however long that path is.
TEST(FolderItemPaths, AReportNamesTheFolderAProcessLinkStandsFor)
{
    EnsureApp();
    for (const qsizetype longAtLeast : {0, 3700}) {
        SCOPED_TRACE("a path of at least " + std::to_string(longAtLeast) + " bytes");
        QTemporaryDir dir;
        QByteArray folder = Native(dir.path());
        while (folder.size() < longAtLeast) {
            folder += '/' + QByteArray(200, 'd');
            ASSERT_TRUE(MakeFolder(folder));
        }
        folder += '/' + kLatin1Name;
        ASSERT_TRUE(MakeFolder(folder));
        const QByteArray missing = folder + "/c9.mp4";

        const QString qtPath = FolderItem(FolderItem::NativeBytes{missing}).NativePath();
        ASSERT_TRUE(qtPath.startsWith("/proc/self/fd/")) << qtPath.toStdString();
        const ReportedErrors errors;
        MediaFaults::Report(qtPath, QStringLiteral("Movie not found"));
        EXPECT_EQ(errors.Messages(), QStringList{"Movie not found: " + QFile::decodeName(missing)});
        EXPECT_EQ(FolderItem::ShownPath(qtPath), QFile::decodeName(missing));
        EXPECT_EQ(FolderItem::ShownPath(QStringLiteral("/tmp/plain")), "/tmp/plain") << "other paths stay as they are";
    }
}

// Inside the layout below: the program and its media found through paths
// Qt cannot spell.
void StartScreenAndLevelOneWork()
{
    const Ref<FolderItem> executable = FolderItem::ApplicationExecutable();
    ASSERT_TRUE(executable);
    EXPECT_EQ(executable->Name(), "kez_tests");
    ASSERT_TRUE(FolderItem::ResourceFolder()) << "Resources beside the executable's folder";

    kez::W_Start* start = W_Start();
    EXPECT_EQ(start->Backdrop(), FRONTNEW()) << "the start screen's picture";
    ASSERT_TRUE(TwentySecondTimer());
    EXPECT_EQ(ReadThroughQt(TwentySecondTimer()->Path()).mid(4, 4), "ftyp");

    Click(start->Start_Button());
    LevelScreen* level = static_cast<LevelScreen*>(Window::FindOpen(LevelClassName(1)));
    ASSERT_TRUE(level);
    EXPECT_EQ(OpenGameWindows(), QStringList{LevelClassName(1)});
    // The countdown plays to its end: the movie was found and decoded.
    ASSERT_TRUE(WaitUntilLost(level));
    EXPECT_TRUE(ShowsLoss(level, outoftime()));
}

// The program at <layout>/café/bin/kez_tests, the fixture media at
// <layout>/café/Resources.
void UnderALatin1Folder(ScenarioLayout& layout)
{
    layout.LinkFixture();
    layout.MoveUnder(kLatin1Name);
}

const ScenarioRow kOddPaths[] = {
    {"TheGameFindsItsMediaUnderAFolderNameThatIsNotUtf8", UnderALatin1Folder, StartScreenAndLevelOneWork},
};

SCENARIO_TABLE(OddPaths, LevelTest, kOddPaths);

} // namespace
