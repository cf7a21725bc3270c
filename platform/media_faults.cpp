#include "media_faults.h"

#include "folder_item.h"
#include "media_fault_box.h"
#include "runtime.h"

#include <QDir>
#include <QSet>

namespace MediaFaults {
namespace {

QSet<QString>& Reported()
{
    static QSet<QString> reported;
    return reported;
}

} // namespace

void Report(const QString& path, const QString& problem)
{
    const QString file = QDir::cleanPath(path);
    if (Reported().contains(file))
        return;
    Reported().insert(file);
    const QString line = QStringLiteral("%1: %2").arg(problem, QDir::toNativeSeparators(FolderItem::ShownPath(file)));
    Runtime::ReportLine(line);
    MediaFaultBox::Add(line);
}

void ForgetReported() { Reported().clear(); }

} // namespace MediaFaults
