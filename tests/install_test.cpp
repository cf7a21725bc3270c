// Installing the game: `cmake --install` gives a folder with the program,
// every generated media file, a desktop entry and an icon, and the game
// starts from that folder wherever it is moved.

#include "support/fixture_paths.h"
#include "support/qt_app.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMap>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <sys/inotify.h>
#include <unistd.h>

namespace {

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
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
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

class InstallTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureApp();
        ASSERT_TRUE(scratch_.isValid());
    }

    // Installs the build tree into a fresh prefix below the scratch folder.
    QString Install(const QString& name)
    {
        const QString prefix = scratch_.filePath(name);
        const QString cmake = QStandardPaths::findExecutable(QStringLiteral("cmake"));
        if (cmake.isEmpty()) {
            ADD_FAILURE() << "cmake is not on PATH";
            return {};
        }
        QProcess install;
        install.setProcessChannelMode(QProcess::MergedChannels);
        install.start(cmake,
                      {QStringLiteral("--install"), FixturePaths::BuildDir(), QStringLiteral("--prefix"), prefix});
        if (!install.waitForFinished(120000) || install.exitStatus() != QProcess::NormalExit
            || install.exitCode() != 0) {
            ADD_FAILURE() << "cmake --install failed:\n" << install.readAll().toStdString();
            return {};
        }
        return prefix;
    }

    QTemporaryDir scratch_;
};

} // namespace

TEST_F(InstallTest, PutsTheProgramEveryMediaFileAndTheDesktopFilesInPlace)
{
    const QString prefix = Install(QStringLiteral("prefix"));
    ASSERT_FALSE(prefix.isEmpty());

    // Nothing but the game: no generator, test programs or tools.
    EXPECT_EQ(EntriesOf(prefix), QStringList({"Resources", "bin", "lib", "share"}));
    EXPECT_EQ(EntriesOf(prefix + "/bin"), QStringList({"kez-zelnir"}));
    EXPECT_TRUE(QFileInfo(prefix + "/bin/kez-zelnir").isExecutable());
    // The media module the program opens once its first screen is up.
    EXPECT_EQ(EntriesOf(prefix + "/lib"), QStringList({"libkez_media_module.so"}));

    // Exactly the generated media, each of its size, without the
    // generator's bookkeeping (its hidden files).
    QMap<QString, qint64> expected = FilesBelow(FixturePaths::RealResources());
    expected.removeIf([](const auto& file) { return file.key().section(QLatin1Char('/'), -1).startsWith('.'); });
    ASSERT_GT(expected.size(), 400) << "the build's media folder looks incomplete";
    const QMap<QString, qint64> installed = FilesBelow(prefix + "/Resources");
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
    const QString validator = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
    if (!validator.isEmpty()) {
        QProcess validate;
        validate.setProcessChannelMode(QProcess::MergedChannels);
        validate.start(validator, {desktopFile});
        ASSERT_TRUE(validate.waitForFinished(20000));
        EXPECT_EQ(validate.exitCode(), 0) << validate.readAll().toStdString();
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

// The installed game starts and stays up on its start screen, reading its
// media from the folder it was moved to, also when started through a link
// in a folder on PATH (what the desktop entry's Exec relies on).
TEST_F(InstallTest, InstalledGameStartsFromAMovedFolderThroughALink)
{
    const QString installed = Install(QStringLiteral("installed"));
    ASSERT_FALSE(installed.isEmpty());
    const QString moved = scratch_.filePath(QStringLiteral("moved elsewhere"));
    ASSERT_TRUE(QDir().rename(installed, moved));
    const QString link = scratch_.filePath(QStringLiteral("on-path/kez-zelnir"));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(link).path()));
    ASSERT_TRUE(QFile::link(moved + "/bin/kez-zelnir", link));

    // Watches which pictures the game opens: the start screen's backdrop
    // must come from the moved folder.
    const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(inotify_add_watch(watch, QFile::encodeName(moved + "/Resources/Pictures").constData(), IN_OPEN), 0);
    // And the media module, opened once the start screen is up.
    ASSERT_GE(inotify_add_watch(watch, QFile::encodeName(moved + "/lib").constData(), IN_OPEN), 0);

    QProcess game;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    game.setProcessEnvironment(env);
    game.setWorkingDirectory(scratch_.path()); // not beside the media
    game.start(link, {});
    ASSERT_TRUE(game.waitForStarted(10000)) << game.errorString().toStdString();
    const bool ended = game.waitForFinished(2000);
    const QProcess::ProcessState state = game.state();
    game.kill();
    game.waitForFinished(10000);
    const QString errors = QString::fromLocal8Bit(game.readAllStandardError());

    QStringList opened;
    alignas(inotify_event) char buffer[8192];
    for (ssize_t n; (n = ::read(watch, buffer, sizeof buffer)) > 0;) {
        for (char* at = buffer; at < buffer + n;) {
            const auto* event = reinterpret_cast<const inotify_event*>(at);
            if (event->len)
                opened.append(QString::fromLocal8Bit(event->name));
            at += sizeof(inotify_event) + event->len;
        }
    }
    ::close(watch);

    EXPECT_FALSE(ended) << "the game ended by itself, exit " << game.exitCode() << "\n" << errors.toStdString();
    EXPECT_EQ(state, QProcess::Running);
    EXPECT_FALSE(errors.contains("unhandled error")) << errors.toStdString();
    EXPECT_TRUE(opened.contains("FRONTNEW.png")) << "files opened: " << opened.join(' ').toStdString();
    EXPECT_TRUE(opened.contains("libkez_media_module.so")) << "files opened: " << opened.join(' ').toStdString();
}
