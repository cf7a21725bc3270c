#include "layout_run.h"

#include "qt_app.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <unistd.h>

namespace {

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

} // namespace

QString FixtureResourcesPath() { return QCoreApplication::applicationDirPath() + QStringLiteral("/../Resources"); }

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
}

void ScenarioLayout::LinkFixture()
{
    const QDir fixture(FixtureResourcesPath());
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
    QFile::remove(path);  // never write through a link into the shared fixture
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        ADD_FAILURE() << "cannot write " << path.toStdString();
}

ScenarioLayout::Result ScenarioLayout::Run(const QString& testName, int timeoutMs) const
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("KEZ_SCENARIO"), QStringLiteral("1"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(dir_.filePath(QStringLiteral("bin/kez_tests")), {QStringLiteral("--gtest_filter=") + testName});
    Result result;
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished();
        result.output = QStringLiteral("scenario timed out\n");
    }
    result.crashed = process.exitStatus() != QProcess::NormalExit;
    result.exitCode = process.exitCode();
    result.output += QString::fromLocal8Bit(process.readAll());
    return result;
}
