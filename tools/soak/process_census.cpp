#include "process_census.h"

#include <QDir>
#include <QFile>
#include <QObject>

#include <private/qhooks_p.h>

#include <atomic>

namespace soak {

namespace {

std::atomic<qint64> g_live{0};
QHooks::AddQObjectCallback g_nextAdd = nullptr;
QHooks::RemoveQObjectCallback g_nextRemove = nullptr;

void objectAdded(QObject *object)
{
    g_live.fetch_add(1, std::memory_order_relaxed);
    if (g_nextAdd != nullptr)
        g_nextAdd(object);
}

void objectRemoved(QObject *object)
{
    g_live.fetch_sub(1, std::memory_order_relaxed);
    if (g_nextRemove != nullptr)
        g_nextRemove(object);
}

}  // namespace

void startObjectCensus()
{
    g_nextAdd = reinterpret_cast<QHooks::AddQObjectCallback>(qtHookData[QHooks::AddQObject]);
    g_nextRemove =
        reinterpret_cast<QHooks::RemoveQObjectCallback>(qtHookData[QHooks::RemoveQObject]);
    qtHookData[QHooks::AddQObject] = reinterpret_cast<quintptr>(&objectAdded);
    qtHookData[QHooks::RemoveQObject] = reinterpret_cast<quintptr>(&objectRemoved);
}

qint64 liveObjects()
{
    return g_live.load(std::memory_order_relaxed);
}

qint64 residentKiB()
{
    // Files under /proc have no size: they are read whole, not up to an end.
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    // "VmRSS:\t  123456 kB"
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).simplified().split(' ').value(0).toLongLong();
    }
    return -1;
}

int openFileDescriptors()
{
    const QDir fds(QStringLiteral("/proc/self/fd"));
    if (!fds.exists())
        return -1;
    // Less the one that lists them.
    return int(fds.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot).size()) - 1;
}

}  // namespace soak
