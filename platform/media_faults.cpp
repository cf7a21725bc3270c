/*
 * Reports each failed media file once per run: the first report for a path goes to the runtime's
 * report line and into the shared fault box, and later reports of it are dropped. A failed sound
 * output is reported once too, under its own key, in a box of its own. ForgetReported empties the
 * record so every file can be reported afresh.
 */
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
    // Cleaning first makes two spellings of one file, such as "a/./b.png" and "a/b.png", share one
    // entry.
    const QString file = QDir::cleanPath(path);
    if (Reported().contains(file))
        return;
    Reported().insert(file);
    const QString line = QStringLiteral("%1: %2").arg(problem, QDir::toNativeSeparators(FolderItem::ShownPath(file)));
    Runtime::ReportLine(line);
    MediaFaultBox::Add(line);
}

void ReportSoundOutput(const QString& problem)
{
    // The files are fine: the box names the sound output, not them.
    const QString key = QStringLiteral("\n(sound output)");
    if (Reported().contains(key))
        return;
    Reported().insert(key);
    const QString line =
        QStringLiteral("the sound output stopped working (%1); the game goes on without sound").arg(problem);
    Runtime::ReportLine(line);
    // Shown straight away rather than added to the fault box, so it never counts among the media
    // files.
    Runtime::ShowReportBox(QStringLiteral("The sound output stopped working; the game goes on without sound."), line);
}

void ForgetReported() { Reported().clear(); }

} // namespace MediaFaults
