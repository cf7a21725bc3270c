#include "media_fault_box.h"

#include "runtime.h"

#include <QCoreApplication>
#include <QStringList>

#include <utility>

namespace MediaFaultBox {
namespace {

// As many lines as a box's text holds before the rest go to its details.
constexpr qsizetype kNamedInText = 5;

Shower g_shower;
QStringList g_pending;

Contents Compose(const QStringList& lines)
{
    const qsizetype count = lines.size();
    const QString files = count == 1 ? QStringLiteral("1 media file") : QStringLiteral("%1 media files").arg(count);
    if (count <= kNamedInText)
        return {QStringLiteral("%1 could not be used:\n\n%2").arg(files, lines.join(QLatin1Char('\n'))), {}};
    return {QStringLiteral("%1 could not be used. The first %2:\n\n%3\n\nand %4 more, all named in the details.")
                .arg(files, QString::number(kNamedInText), lines.first(kNamedInText).join(QLatin1Char('\n')),
                     QString::number(count - kNamedInText)),
            lines.join(QLatin1Char('\n'))};
}

void ShowPending()
{
    const QStringList lines = std::exchange(g_pending, {});
    if (lines.isEmpty())
        return; // forgotten since the turn began
    const Contents box = Compose(lines);
    if (g_shower)
        g_shower(box);
    else
        Runtime::ShowReportBox(box.text, box.details);
}

} // namespace

void Add(const QString& line)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return; // nothing could show a box; the line is all the report
    if (g_pending.isEmpty())
        QMetaObject::invokeMethod(
            app, [] { Runtime::Guard(&ShowPending); }, Qt::QueuedConnection);
    g_pending.append(line);
}

void SetShower(Shower shower) { g_shower = std::move(shower); }

void Forget() { g_pending.clear(); }

} // namespace MediaFaultBox
