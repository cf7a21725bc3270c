#include "layout_run.h"

#include "fixture_paths.h"
#include "qt_app.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

#include <linux/capability.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

constexpr char kQuitMark[] = "scenario: the player quits at ";

// The same clock in the scenario and in the test that runs it.
std::int64_t MonotonicMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

QString ScenarioParent()
{
    const QString parent = QStringLiteral(KEZ_BUILD_DIR "/tests/scenarios");
    QDir().mkpath(parent);
    return parent + QStringLiteral("/layout-XXXXXX");
}

bool LinkOrCopy(const QString& from, const QString& to)
{
    if (::link(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0)
        return true;
    return QFile::copy(from, to);
}

// The superuser reads and searches past any file's permissions through two
// capabilities. A scenario's process lets them go, for itself and whatever
// it starts, so a file without permissions is as unreadable to the game as
// it is on a player's machine (root then reads only what a mode lets the
// owner). Nothing to do for anyone else, who never had them. Runs in the
// child between fork and exec.
bool DropPermissionOverride()
{
    if (::geteuid() != 0)
        return true;
    for (const int capability : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH})
        if (::prctl(PR_CAPBSET_DROP, capability, 0, 0, 0) != 0)
            return false;
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct sets[_LINUX_CAPABILITY_U32S_3] = {};
    if (::syscall(SYS_capget, &header, sets) != 0)
        return false;
    const std::uint32_t kept = ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
    sets[0].effective &= kept;
    sets[0].permitted &= kept;
    sets[0].inheritable &= kept;
    return ::syscall(SYS_capset, &header, sets) == 0;
}

[[noreturn]] void FailInChild(const char* why)
{
    [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, why, std::strlen(why));
    ::_exit(127);
}

} // namespace

QString ScenarioResourcesPath() { return QCoreApplication::applicationDirPath() + QStringLiteral("/../Resources"); }

bool InScenario() { return qEnvironmentVariableIsSet("KEZ_SCENARIO"); }

ScenarioLayout::ScenarioLayout() : dir_(ScenarioParent())
{
    // The layout places a copy of this program, found through the
    // application object.
    EnsureApp();
    QDir(dir_.path()).mkpath(QStringLiteral("bin"));
    const QString self = QCoreApplication::applicationFilePath();
    if (!LinkOrCopy(self, dir_.filePath(QStringLiteral("bin/kez_tests"))))
        ADD_FAILURE() << "cannot place the test program in " << dir_.path().toStdString();
    // And the media module it opens from lib/ beside bin/.
    const QDir modules(QCoreApplication::applicationDirPath() + QStringLiteral("/../lib"));
    QDir(dir_.path()).mkpath(QStringLiteral("lib"));
    for (const QString& module : modules.entryList(QDir::Files)) {
        if (!LinkOrCopy(modules.filePath(module), dir_.filePath(QStringLiteral("lib/") + module)))
            ADD_FAILURE() << "cannot place the media module " << module.toStdString();
    }
}

ScenarioLayout::~ScenarioLayout()
{
    QFile::setPermissions(ResourcesPath(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Qt cannot remove what it cannot spell: the moved folder gets a plain name.
    if (!home_.isEmpty())
        ::rename(home_.constData(), QFile::encodeName(dir_.filePath(QStringLiteral("moved"))).constData());
}

void ScenarioLayout::LinkFixture()
{
    const QDir fixture(FixturePaths::FixtureResources());
    QDirIterator it(fixture.path(), QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        const QString target = ResourcesPath() + QLatin1Char('/') + fixture.relativeFilePath(source);
        QDir().mkpath(QFileInfo(target).path());
        if (!LinkOrCopy(source, target))
            ADD_FAILURE() << "cannot link " << source.toStdString();
    }
}

void ScenarioLayout::Remove(const QString& relativePath)
{
    const QString path = ResourcesPath() + QLatin1Char('/') + relativePath;
    if (QFileInfo(path).isDir())
        QDir(path).removeRecursively();
    else
        QFile::remove(path);
}

void ScenarioLayout::Put(const QString& relativePath, const QByteArray& bytes)
{
    const QString path = ResourcesPath() + QLatin1Char('/') + relativePath;
    QDir().mkpath(QFileInfo(path).path());
    QFile::remove(path); // never write through a link into the shared fixture
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        ADD_FAILURE() << "cannot write " << path.toStdString();
}

void ScenarioLayout::MoveUnder(const QByteArray& nativeFolderName)
{
    const QByteArray root = QFile::encodeName(Root());
    const QByteArray home = root + '/' + nativeFolderName;
    if (::mkdir(home.constData(), 0755) != 0 || ::rename(root + "/bin", home + "/bin") != 0
        || ::rename(root + "/Resources", home + "/Resources") != 0 || ::rename(root + "/lib", home + "/lib") != 0)
        ADD_FAILURE() << "cannot move the layout under " << home.toStdString();
    home_ = home;
}

ScenarioLayout::Result ScenarioLayout::RunRow(const QString& bodyTest, const QString& row, int timeoutMs) const
{
    return Run(QStringLiteral("Rows/%1/%2").arg(bodyTest, row), timeoutMs);
}

ScenarioLayout::Result ScenarioLayout::Run(const QString& testName, int timeoutMs) const
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("KEZ_SCENARIO"), QStringLiteral("1"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(environment_);
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::MergedChannels);
    const QStringList arguments{QStringLiteral("--gtest_filter=") + testName};
    // A path Qt cannot spell is reached by stepping into it in the child.
    const QByteArray home = home_;
    process.setChildProcessModifier([home] {
        if (!home.isEmpty() && ::chdir(home.constData()) != 0)
            FailInChild("scenario: cannot step into the moved layout\n");
        if (!DropPermissionOverride())
            FailInChild("scenario: cannot let go of the superuser's file permission override\n");
    });
    process.start(home_.isEmpty() ? dir_.filePath(QStringLiteral("bin/kez_tests")) : QStringLiteral("./bin/kez_tests"),
                  arguments);
    Result result;
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished();
        result.output = QStringLiteral("scenario timed out\n");
    }
    result.endedAtMs = MonotonicMs();
    result.crashed = process.exitStatus() != QProcess::NormalExit;
    result.exitCode = process.exitCode();
    result.output += QString::fromLocal8Bit(process.readAll());
    return result;
}

std::int64_t ScenarioLayout::Result::QuitToEndMs() const
{
    static const QRegularExpression mark(QString::fromLatin1(kQuitMark) + QStringLiteral("(\\d+)"));
    const QRegularExpressionMatch match = mark.match(output);
    return match.hasMatch() ? endedAtMs - match.captured(1).toLongLong() : -1;
}

void MarkQuit()
{
    std::printf("%s%lld\n", kQuitMark, static_cast<long long>(MonotonicMs()));
    std::fflush(stdout);
}

::testing::AssertionResult ScenarioPassed(const ScenarioLayout::Result& result)
{
    if (result.Passed())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "exit " << result.exitCode << (result.crashed ? " (crashed)" : "") << "\n"
                                         << result.output.toStdString();
}

LayoutShape FixtureWithout(const QStringList& files)
{
    return [files](ScenarioLayout& layout) {
        layout.LinkFixture();
        for (const QString& file : files)
            layout.Remove(file);
    };
}

LayoutShape FixtureWith(const std::vector<std::pair<QString, QByteArray>>& files)
{
    return [files](ScenarioLayout& layout) {
        layout.LinkFixture();
        for (const auto& [file, bytes] : files)
            layout.Put(file, bytes);
    };
}

// A sanitized build checks for leaks on its way out, between the quit and
// the end of the process, scanning the whole heap and every thread (10 s
// seen with the rest of the suite running beside it): a player's build
// never does.
#if defined(__SANITIZE_ADDRESS__)
constexpr std::int64_t kLeakCheckAtQuitMs = 20000;
#else
constexpr std::int64_t kLeakCheckAtQuitMs = 0;
#endif

void PrintTo(const ScenarioRow& row, std::ostream* os) { *os << row.name; }

void ExpectRowPasses(const ScenarioRow& row, const QString& bodyTest)
{
    ScenarioLayout layout;
    if (row.shape)
        row.shape(layout);
    const ScenarioLayout::Result result = layout.RunRow(bodyTest, QLatin1String(row.name));
    EXPECT_TRUE(ScenarioPassed(result));
    if (row.quitWithinMs > 0) {
        const std::int64_t quitMs = result.QuitToEndMs();
        EXPECT_GE(quitMs, 0) << "the body never quit";
        EXPECT_LE(quitMs, row.quitWithinMs + kLeakCheckAtQuitMs) << "from the quit to the end of the process";
        std::printf("%s: the process ended %lld ms after the quit\n", row.name, static_cast<long long>(quitMs));
    }
}
