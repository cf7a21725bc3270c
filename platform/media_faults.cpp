#include "media_faults.h"

#include "media_fault_box.h"
#include "runtime.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>

#include <unistd.h>

namespace MediaFaults {
namespace {

QSet<QString>& Reported()
{
    static QSet<QString> reported;
    return reported;
}

// A folder whose name is not UTF-8 reaches Qt through one of the process's
// own links (see FolderItem): the player is shown the folder it stands for.
QString ShownPath(const QString& path)
{
    static const QRegularExpression processLink(QStringLiteral("^/proc/self/fd/(\\d+)(/.*)?$"));
    const QRegularExpressionMatch match = processLink.match(path);
    if (!match.hasMatch())
        return path;
    const QByteArray link = QFile::encodeName(QStringLiteral("/proc/self/fd/") + match.captured(1));
    char target[4096];
    const ssize_t length = ::readlink(link.constData(), target, sizeof target);
    if (length <= 0)
        return path;
    return QFile::decodeName(QByteArray(target, length)) + match.captured(2);
}

} // namespace

void Report(const QString& path, const QString& problem)
{
    const QString file = QDir::cleanPath(path);
    if (Reported().contains(file))
        return;
    Reported().insert(file);
    const QString line = QStringLiteral("%1: %2").arg(problem, QDir::toNativeSeparators(ShownPath(file)));
    Runtime::ReportLine(line);
    MediaFaultBox::Add(line);
}

void ForgetReported() { Reported().clear(); }

} // namespace MediaFaults
