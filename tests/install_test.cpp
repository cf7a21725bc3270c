// Installing the game: `cmake --install` puts the game in a folder of its own
// below the prefix (the program and every generated media file), a link to
// the program in the prefix's bin/, a desktop entry and an icon, the
// AppStream metadata, the manual page, the licence and the changelog; the
// tree runs wherever it is moved. `cpack` packs the same tree below /usr,
// with the link in /usr/games, and lintian finds nothing wrong with it.

#include "media/catalogue.h"
#include "platform/folder_item.h"
#include "platform/media_engine/movie.h"
#include "screens/level_screens.h"
#include "screens/w_start.h"
#include "support/fixture_paths.h"
#include "support/layout_run.h"
#include "support/level_test.h"
#include "support/qt_app.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <algorithm>
#include <optional>

#include <limits.h>
#include <sys/inotify.h>
#include <unistd.h>

namespace {

// Where the game's own folder lies below the prefix.
const QString kGameFolder = QStringLiteral("lib/kez-zelnir");

// Relative path -> size of every file below root.
QMap<QString, qint64> FilesBelow(const QString& root)
{
    QMap<QString, qint64> files;
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files.insert(QDir(root).relativeFilePath(path), QFileInfo(path).size());
    }
    return files;
}

QStringList EntriesOf(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// What a symbolic link holds, as written (Qt only gives it resolved).
QString LinkText(const QString& path)
{
    char text[PATH_MAX];
    const ssize_t length = ::readlink(QFile::encodeName(path).constData(), text, sizeof text);
    return length > 0 ? QFile::decodeName(QByteArray(text, length)) : QString();
}

// The key=value lines of a desktop entry's main group.
QMap<QString, QString> DesktopEntry(const QString& path)
{
    QMap<QString, QString> keys;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return keys;
    bool inGroup = false;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.startsWith(QLatin1Char('[')))
            inGroup = line == QLatin1String("[Desktop Entry]");
        else if (inGroup && line.contains(QLatin1Char('=')) && !line.startsWith(QLatin1Char('#')))
            keys.insert(line.section(QLatin1Char('='), 0, 0), line.section(QLatin1Char('='), 1));
    }
    return keys;
}

QByteArray Contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A gzip file made with neither the original name nor a time in its header
// (RFC 1952: the flags in byte 3, FNAME being 0x08, the time in bytes 4 to
// 7), so that two builds of the package hold the same bytes.
bool ReproducibleGzip(const QByteArray& bytes)
{
    return bytes.size() > 10 && bytes.startsWith("\x1f\x8b\x08") && (bytes[3] & 0x08) == 0
           && bytes.mid(4, 4) == QByteArray(4, '\0');
}

// The text of an element of an XML file, the first of its name, with an
// attribute's value if one is named.
QString XmlValue(const QString& path, const QString& element, const QString& attribute = QString())
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QXmlStreamReader xml(&file);
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == element)
            return attribute.isEmpty() ? xml.readElementText() : xml.attributes().value(attribute).toString();
    }
    return {};
}

// Runs a tool from PATH to its end. Its output, or nothing after failing
// the current test.
std::optional<QString> RunTool(const QString& name, const QStringList& arguments)
{
    const QString program = QStandardPaths::findExecutable(name);
    if (program.isEmpty()) {
        ADD_FAILURE() << name.toStdString() << " is not on PATH";
        return std::nullopt;
    }
    QProcess tool;
    tool.setProcessChannelMode(QProcess::MergedChannels);
    tool.start(program, arguments);
    const bool finished = tool.waitForFinished(300000);
    const QString output = QString::fromLocal8Bit(tool.readAll());
    if (!finished || tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0) {
        ADD_FAILURE() << name.toStdString() << ' ' << arguments.join(' ').toStdString() << " failed:\n"
                      << output.toStdString();
        return std::nullopt;
    }
    return output;
}

// Installs the build tree as it stands into prefix.
bool Install(const QString& prefix)
{
    return RunTool(QStringLiteral("cmake"),
                   {QStringLiteral("--install"), FixturePaths::BuildDir(), QStringLiteral("--prefix"), prefix})
        .has_value();
}

class InstallTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureApp();
        ASSERT_TRUE(scratch_.isValid());
    }

    // A fresh prefix below the scratch folder with the build tree installed.
    QString Installed(const QString& name)
    {
        const QString prefix = scratch_.filePath(name);
        return Install(prefix) ? prefix : QString();
    }

    // The Debian package of the build tree as it stands, or nothing after
    // failing the test. The package and cpack's staging go to the scratch
    // folder: parallel runs and the build folder stay apart.
    QString Packaged()
    {
        const QString out = scratch_.filePath(QStringLiteral("package"));
        if (!RunTool(QStringLiteral("cpack"),
                     {QStringLiteral("--config"), FixturePaths::BuildDir() + "/CPackConfig.cmake", QStringLiteral("-G"),
                      QStringLiteral("DEB"), QStringLiteral("-B"), out}))
            return {};
        const QStringList packages = QDir(out).entryList({QStringLiteral("kez-zelnir_*.deb")}, QDir::Files);
        if (packages.size() != 1) {
            ADD_FAILURE() << "packages made: " << EntriesOf(out).join(' ').toStdString();
            return {};
        }
        return out + QLatin1Char('/') + packages.front();
    }

    QTemporaryDir scratch_;
};

} // namespace

TEST_F(InstallTest, PutsTheGameInAFolderOfItsOwnWithALinkOnPathAndTheDesktopFiles)
{
    const QString prefix = Installed(QStringLiteral("prefix"));
    ASSERT_FALSE(prefix.isEmpty());
    const QString game = prefix + QLatin1Char('/') + kGameFolder;

    // Nothing but the game: no generator, test programs or tools, and no
    // folder of the game's own at the prefix's top.
    EXPECT_EQ(EntriesOf(prefix), QStringList({"bin", "lib", "share"}));
    EXPECT_EQ(EntriesOf(prefix + "/lib"), QStringList({"kez-zelnir"}));
    EXPECT_EQ(EntriesOf(game), QStringList({"Resources", "bin", "lib"}));
    EXPECT_EQ(EntriesOf(game + "/bin"), QStringList({"kez-zelnir"}));
    EXPECT_TRUE(QFileInfo(game + "/bin/kez-zelnir").isExecutable());
    // The media module the program opens once its first screen is up.
    EXPECT_EQ(EntriesOf(game + "/lib"), QStringList({"libkez_media_module.so"}));
    EXPECT_EQ(EntriesOf(prefix + "/share"), QStringList({"applications", "doc", "icons", "man", "metainfo"}));

    // The program on PATH is a link within the tree.
    EXPECT_EQ(EntriesOf(prefix + "/bin"), QStringList({"kez-zelnir"}));
    const QString link = prefix + "/bin/kez-zelnir";
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_TRUE(QDir::isRelativePath(LinkText(link))) << LinkText(link).toStdString();
    EXPECT_EQ(QFileInfo(link).canonicalFilePath(), QFileInfo(game + "/bin/kez-zelnir").canonicalFilePath());

    // Exactly the generated media, each of its size, without the
    // generator's bookkeeping (its hidden files).
    QMap<QString, qint64> expected = FilesBelow(FixturePaths::RealResources());
    expected.removeIf([](const auto& file) { return file.key().section(QLatin1Char('/'), -1).startsWith('.'); });
    ASSERT_GT(expected.size(), 400) << "the build's media folder looks incomplete";
    const QMap<QString, qint64> installed = FilesBelow(game + "/Resources");
    EXPECT_EQ(installed, expected);
    for (const char* item : {"Pictures/FRONTNEW.png", "TwentySecondTimer.mp4", "finish.mp4", "sadmusic.mp3"})
        EXPECT_TRUE(installed.contains(item)) << item;

    const QString desktopFile = prefix + "/share/applications/kez-zelnir.desktop";
    const QMap<QString, QString> entry = DesktopEntry(desktopFile);
    EXPECT_EQ(entry.value("Type"), "Application");
    EXPECT_EQ(entry.value("Name"), "KEZ ZELNIR");
    EXPECT_EQ(entry.value("Exec").section(' ', 0, 0), "kez-zelnir") << "the installed program's name";
    EXPECT_EQ(entry.value("Icon"), "kez-zelnir") << "the installed icon's name";
    EXPECT_EQ(entry.value("Terminal"), "false");
    EXPECT_TRUE(entry.value("Categories").split(';').contains("Game")) << entry.value("Categories").toStdString();
    EXPECT_TRUE(entry.value("Categories").endsWith(';'));
    if (!QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate")).isEmpty()) {
        EXPECT_TRUE(RunTool(QStringLiteral("desktop-file-validate"), {desktopFile}));
    }

    const QImage icon(prefix + "/share/icons/hicolor/256x256/apps/kez-zelnir.png");
    ASSERT_FALSE(icon.isNull());
    EXPECT_EQ(icon.size(), QSize(256, 256));
    EXPECT_TRUE(icon.hasAlphaChannel());
    EXPECT_EQ(icon.pixelColor(0, 0).alpha(), 0) << "rounded corners on a transparent ground";
    const QColor middle = icon.pixelColor(128, 128);
    EXPECT_EQ(middle.alpha(), 255);
    EXPECT_NE(middle.rgb(), icon.pixelColor(128, 30).rgb()) << "something is drawn on the plate";
}

// The installed program starts as the desktop entry starts it, its Exec
// looked up on PATH, and stays up on its start screen, reading its media
// from the tree it was moved to.
TEST_F(InstallTest, InstalledProgramStartsFromPathInATreeMovedElsewhere)
{
    const QString installed = Installed(QStringLiteral("installed"));
    ASSERT_FALSE(installed.isEmpty());
    const QString moved = scratch_.filePath(QStringLiteral("moved elsewhere"));
    ASSERT_TRUE(QDir().rename(installed, moved));
    const QString exec = DesktopEntry(moved + "/share/applications/kez-zelnir.desktop").value("Exec");
    ASSERT_FALSE(exec.isEmpty());

    // Watches which pictures the game opens: the start screen's backdrop
    // must come from the moved tree.
    const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    const QString pictures = moved + QLatin1Char('/') + kGameFolder + "/Resources/Pictures";
    ASSERT_GE(inotify_add_watch(watch, QFile::encodeName(pictures).constData(), IN_OPEN), 0);
    // And the media module, opened once the start screen is up.
    const QString module = moved + QLatin1Char('/') + kGameFolder + "/lib";
    ASSERT_GE(inotify_add_watch(watch, QFile::encodeName(module).constData(), IN_OPEN), 0);

    QProcess game;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("PATH"), moved + "/bin:" + env.value(QStringLiteral("PATH")));
    game.setProcessEnvironment(env);
    game.setWorkingDirectory(scratch_.path()); // not beside the media
    // env looks the command up on PATH, as a desktop's launcher does.
    game.start(QStringLiteral("/usr/bin/env"), QProcess::splitCommand(exec));
    ASSERT_TRUE(game.waitForStarted(10000)) << game.errorString().toStdString();

    QStringList opened;
    const auto readOpens = [&] {
        alignas(inotify_event) char buffer[8192];
        for (ssize_t n; (n = ::read(watch, buffer, sizeof buffer)) > 0;) {
            for (char* at = buffer; at < buffer + n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(at);
                if (event->len)
                    opened.append(QString::fromLocal8Bit(event->name));
                at += sizeof(inotify_event) + event->len;
            }
        }
    };
    const auto bothOpened = [&] {
        return opened.contains("FRONTNEW.png") && opened.contains("libkez_media_module.so");
    };
    // How soon they come depends on how busy the machine is: a start on a
    // loaded one is given as long as a process's first movie.
    QElapsedTimer clock;
    clock.start();
    bool ended = false;
    while (!bothOpened() && !ended && clock.elapsed() < Driver::kEventTimeoutMs) {
        ended = game.waitForFinished(50);
        readOpens();
    }
    // Once up on its start screen, it stays up.
    ended = ended || game.waitForFinished(1000);
    const QProcess::ProcessState state = game.state();
    game.kill();
    game.waitForFinished(10000);
    const QString errors = QString::fromLocal8Bit(game.readAllStandardError());
    readOpens();
    ::close(watch);

    EXPECT_FALSE(ended) << "the game ended by itself, exit " << game.exitCode() << "\n" << errors.toStdString();
    EXPECT_EQ(state, QProcess::Running);
    EXPECT_FALSE(errors.contains("unhandled error")) << errors.toStdString();
    EXPECT_TRUE(opened.contains("FRONTNEW.png")) << "files opened: " << opened.join(' ').toStdString();
    EXPECT_TRUE(opened.contains("libkez_media_module.so")) << "files opened: " << opened.join(' ').toStdString();
}

// The Debian package holds the installed tree below /usr and depends on
// what the game loads at run time besides the libraries it links.
TEST_F(InstallTest, PackageHoldsOnlyFilesBelowUsrAndDependsOnWhatTheGameLoads)
{
    const QString package = Packaged();
    ASSERT_FALSE(package.isEmpty());

    const std::optional<QString> listing = RunTool(QStringLiteral("dpkg-deb"), {QStringLiteral("--contents"), package});
    ASSERT_TRUE(listing);
    // "<mode> <owner> <size> <date> <time> ./path[ -> target]"
    QMap<QString, QString> entries; // path -> what a link points at
    for (const QString& line : listing->split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QString item = line.section(QLatin1Char(' '), 5, -1, QString::SectionSkipEmpty);
        entries.insert(item.section(QStringLiteral(" -> "), 0, 0), item.section(QStringLiteral(" -> "), 1));
    }
    for (const QString& path : entries.keys()) {
        const bool belowUsr = path == "./" || path == "./usr/" || path.startsWith("./usr/");
        EXPECT_TRUE(belowUsr) << path.toStdString();
        const QString name = path.section(QLatin1Char('/'), -1, -1, QString::SectionSkipEmpty);
        EXPECT_FALSE(name.startsWith('.') && name != ".") << "generator bookkeeping: " << path.toStdString();
        EXPECT_FALSE(name.endsWith(".part")) << "a half-written file: " << path.toStdString();
    }
    // Debian keeps its games' programs in /usr/games: the link is there, and
    // only there.
    EXPECT_EQ(entries.value("./usr/games/kez-zelnir"), "../lib/kez-zelnir/bin/kez-zelnir");
    EXPECT_FALSE(entries.contains("./usr/bin/")) << "a plain install's link folder in the package";
    for (const char* file :
         {"./usr/lib/kez-zelnir/bin/kez-zelnir", "./usr/lib/kez-zelnir/Resources/TwentySecondTimer.mp4",
          "./usr/lib/kez-zelnir/Resources/Pictures/FRONTNEW.png", "./usr/lib/kez-zelnir/lib/libkez_media_module.so",
          "./usr/share/applications/kez-zelnir.desktop", "./usr/share/icons/hicolor/256x256/apps/kez-zelnir.png",
          "./usr/share/man/man6/kez-zelnir.6.gz", "./usr/share/doc/kez-zelnir/copyright",
          "./usr/share/doc/kez-zelnir/changelog.gz", "./usr/share/metainfo/org.example.kezzelnir.metainfo.xml"})
        EXPECT_TRUE(entries.contains(file)) << file;

    const std::optional<QString> depends =
        RunTool(QStringLiteral("dpkg-deb"), {QStringLiteral("--field"), package, QStringLiteral("Depends")});
    ASSERT_TRUE(depends);
    QStringList names;
    for (const QString& dependency : depends->split(QLatin1Char(',')))
        names.append(dependency.trimmed().section(QLatin1Char(' '), 0, 0));
    // The linked libraries as dpkg-shlibdeps found them, and what is loaded
    // at run time: Qt's window-system plug-ins, the controls' font, the
    // GStreamer plug-ins that play the movies and sounds.
    for (const char* needed :
         {"libqt6widgets6", "libgstreamer1.0-0", "libgstreamer-plugins-base1.0-0", "qt6-qpa-plugins",
          "fonts-dejavu-core", "gstreamer1.0-plugins-base", "gstreamer1.0-plugins-good", "gstreamer1.0-libav"})
        EXPECT_TRUE(names.contains(QLatin1String(needed))) << needed << " in " << depends->toStdString();
}

// Debian's own checks find no error and nothing to warn of in the package:
// where the program lies, its manual page, the copyright and changelog, the
// stripped binaries, the permissions and the control fields.
TEST_F(InstallTest, PackagePassesLintian)
{
    const QString package = Packaged();
    ASSERT_FALSE(package.isEmpty());
    const std::optional<QString> report =
        RunTool(QStringLiteral("lintian"), {QStringLiteral("--fail-on"), QStringLiteral("error,warning"), package});
    ASSERT_TRUE(report);
    const QStringList complaints =
        report->split(QLatin1Char('\n')).filter(QRegularExpression(QStringLiteral("^[EW]: ")));
    EXPECT_TRUE(complaints.isEmpty()) << report->toStdString();
}

// What tells about the game beside the game: the manual page man finds, the
// licence and changelog Debian asks for, and the AppStream metadata a
// software centre lists the game by.
TEST_F(InstallTest, DescribesTheGameToManDebianAndSoftwareCentres)
{
    const QString prefix = Installed(QStringLiteral("prefix"));
    ASSERT_FALSE(prefix.isEmpty());
    const QString share = prefix + "/share";
    EXPECT_EQ(EntriesOf(share + "/man"), QStringList({"man6"}));
    EXPECT_EQ(EntriesOf(share + "/man/man6"), QStringList({"kez-zelnir.6.gz"}));
    EXPECT_EQ(EntriesOf(share + "/doc"), QStringList({"kez-zelnir"}));
    EXPECT_EQ(EntriesOf(share + "/doc/kez-zelnir"), QStringList({"changelog.gz", "copyright"}));
    const QStringList metainfoFiles = EntriesOf(share + "/metainfo");
    ASSERT_EQ(metainfoFiles.size(), 1) << metainfoFiles.join(' ').toStdString();
    const QString metainfo = "metainfo/" + metainfoFiles.front();

    // man finds the page by the program's name, in the games' section.
    const std::optional<QString> page =
        RunTool(QStringLiteral("man"), {QStringLiteral("-w"), QStringLiteral("-M"), share + "/man", "kez-zelnir"});
    ASSERT_TRUE(page);
    EXPECT_EQ(QFileInfo(page->trimmed()).canonicalFilePath(),
              QFileInfo(share + "/man/man6/kez-zelnir.6.gz").canonicalFilePath());

    // Each names the game's own version; the compressed ones are made
    // reproducibly.
    const struct {
        QString file;
        const char* version; // the pattern that captures it
    } kVersioned[] = {
        {"doc/kez-zelnir/changelog.gz", R"re(^kez-zelnir \(([^)]+)\) )re"},
        {"man/man6/kez-zelnir.6.gz", R"re(^\.TH \S+ 6 "[^"]*" "kez\\-zelnir ([^"]+)")re"},
        {metainfo, R"re(<release version="([^"]+)")re"},
    };
    for (const auto& item : kVersioned) {
        const QString path = share + QLatin1Char('/') + item.file;
        QString text = QString::fromUtf8(Contents(path));
        if (path.endsWith(".gz")) {
            EXPECT_TRUE(ReproducibleGzip(Contents(path))) << "a name or a time in the header of " << path.toStdString();
            text = RunTool(QStringLiteral("gzip"), {QStringLiteral("-dc"), path}).value_or(QString());
        }
        const QRegularExpressionMatch version =
            QRegularExpression(QString::fromLatin1(item.version), QRegularExpression::MultilineOption).match(text);
        EXPECT_EQ(version.captured(1), QStringLiteral(KEZ_VERSION)) << item.file.toStdString();
    }

    // The copyright in Debian's machine-readable form: everything is the
    // developers' under the licence in LICENSE, word for word.
    const QString copyright = QString::fromUtf8(Contents(share + "/doc/kez-zelnir/copyright"));
    EXPECT_TRUE(copyright.startsWith("Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"));
    EXPECT_TRUE(copyright.contains("\nFiles: *\nCopyright: 2026 The KEZ ZELNIR developers\nLicense: Expat\n"))
        << copyright.toStdString();
    const QString licence = QString::fromUtf8(Contents(FixturePaths::SourceDir() + "/LICENSE"));
    EXPECT_TRUE(licence.startsWith("MIT License\n"));
    EXPECT_TRUE(licence.contains("Copyright (c) 2026 The KEZ ZELNIR developers\n"));
    const QString licenceText = licence.mid(licence.indexOf("Permission is hereby granted")).simplified();
    ASSERT_TRUE(licenceText.startsWith("Permission"));
    const QString standalone = copyright.section("\nLicense: Expat\n", -1);
    QString copyrightText;
    for (const QString& line : standalone.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        copyrightText += line == " ." ? QString() : line + QLatin1Char(' ');
    EXPECT_EQ(copyrightText.simplified(), licenceText);

    // The metainfo file bears its component's id and leads to the installed
    // desktop entry; appstreamcli finds nothing to warn of.
    const QString metainfoPath = share + QLatin1Char('/') + metainfo;
    EXPECT_EQ(metainfoFiles.front(), XmlValue(metainfoPath, "id") + ".metainfo.xml");
    EXPECT_EQ(XmlValue(metainfoPath, "launchable", "type"), "desktop-id");
    const QString launchable = XmlValue(metainfoPath, "launchable");
    EXPECT_TRUE(QFileInfo::exists(share + "/applications/" + launchable)) << launchable.toStdString();
    EXPECT_EQ(XmlValue(metainfoPath, "project_license"), "MIT");
    EXPECT_TRUE(RunTool(QStringLiteral("appstreamcli"),
                        {QStringLiteral("validate"), QStringLiteral("--no-net"), metainfoPath}));
}

// ---- the installed game played -------------------------------------------------
//
// This test program placed in the installed game's folder beside the game
// and started through a link in the prefix's bin/, as the game is: it starts
// the game as main does and plays up to level 1 on the installed media.

namespace {

// The program's real folder and the media folder it finds, as installed.
void LevelOneRunsFromTheInstalledTree()
{
    const QString gameFolder = QDir::cleanPath(QCoreApplication::applicationDirPath() + "/..");
    ASSERT_TRUE(gameFolder.endsWith(QLatin1Char('/') + kGameFolder)) << gameFolder.toStdString();
    const Ref<FolderItem> resources = FolderItem::ResourceFolder();
    ASSERT_TRUE(resources);
    EXPECT_EQ(QFileInfo(resources->NativePath()).canonicalFilePath(),
              QFileInfo(gameFolder + "/Resources").canonicalFilePath());

    kez::W_Start* start = W_Start();
    EXPECT_EQ(start->Backdrop(), FRONTNEW());
    Click(start->Start_Button());
    LevelScreen* level = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (level = FindLevel(1)) && level->Visible(); }, kEventTimeoutMs));

    // One of level 1's question pictures, from the installed media.
    const Ref<Picture> shown = level->ImageWell1()->Image();
    const auto questions = Catalogue::QuestionPictures(1);
    EXPECT_TRUE(shown && std::any_of(questions.begin(), questions.end(), [&](PictureAccessor question) {
                    return question() == shown;
                }));

    // The countdown runs: the installed movie plays frame after frame.
    const MoviePlayer* player = level->MoviePlayer1();
    ASSERT_TRUE(player && player->Movie());
    EXPECT_EQ(QFileInfo(player->Movie()->Path()).canonicalFilePath(),
              QFileInfo(gameFolder + "/Resources/TwentySecondTimer.mp4").canonicalFilePath());
    ASSERT_TRUE(Driver::WaitForFirstFrame(level));
    const int first = player->FramesShown();
    EXPECT_TRUE(WaitFor([&] { return player->FramesShown() > first + 10; }, kEventTimeoutMs))
        << "frames shown: " << player->FramesShown();
    EXPECT_TRUE(player->IsPlaying());
}

// The build installed into the layout, this program moved into the game's
// folder and linked from bin/ the way the game is.
void InstalledWithThisProgramBesideTheGame(ScenarioLayout& layout)
{
    const QString prefix = layout.Root();
    ASSERT_TRUE(Install(prefix));
    const QString bin = prefix + QLatin1Char('/') + kGameFolder + "/bin";
    ASSERT_TRUE(QDir().rename(prefix + "/bin/kez_tests", bin + "/kez_tests"));
    const QString gameLink = LinkText(prefix + "/bin/kez-zelnir");
    ASSERT_TRUE(gameLink.endsWith("/kez-zelnir")) << gameLink.toStdString();
    const QString ownLink = gameLink.section(QLatin1Char('/'), 0, -2) + "/kez_tests";
    ASSERT_EQ(
        ::symlink(QFile::encodeName(ownLink).constData(), QFile::encodeName(prefix + "/bin/kez_tests").constData()), 0);
}

const ScenarioRow kInstalledGame[] = {
    {"LevelOneShowsItsQuestionAndCountdownStartedThroughTheLinkInBin", InstalledWithThisProgramBesideTheGame,
     LevelOneRunsFromTheInstalledTree},
};

SCENARIO_TABLE(InstalledGame, LevelTest, kInstalledGame);

} // namespace
