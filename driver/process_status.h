#pragma once

// This process's memory as the kernel counts it. Qt only, so the benchmarks'
// bare-Qt baselines measure themselves with the very same code.

#include <QByteArray>
#include <QFile>
#include <QString>

namespace Driver {

// A "Vm...:" line of /proc/self/status in KiB, or -1.
inline long long StatusKiB(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly | QIODevice::Text))
        return -1;
    // Read whole: a /proc file has no size, so atEnd() is true from the start.
    const QByteArray prefix = QByteArray(field) + ':';
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).simplified().split(' ').value(0).toLongLong();
    }
    return -1;
}

inline long long ResidentKiB() { return StatusKiB("VmRSS"); }
inline long long PeakResidentKiB() { return StatusKiB("VmHWM"); }

} // namespace Driver
