#include "process_census.h"

#include <QDir>
#include <QFile>
#include <QObject>
#include <QThread>

#include <private/qhooks_p.h>

#include <algorithm>

#include <mutex>
#include <unordered_set>

namespace soak {

namespace {

// Every live object; the hooks run on the thread that makes or destroys an object, and an
// object that is being destroyed waits in its hook while the set is read.
std::mutex g_mutex;
std::unordered_set<QObject *> g_live;
QHooks::AddQObjectCallback g_nextAdd = nullptr;
QHooks::RemoveQObjectCallback g_nextRemove = nullptr;

void objectAdded(QObject *object)
{
    {
        const std::lock_guard lock(g_mutex);
        g_live.insert(object);
    }
    if (g_nextAdd != nullptr)
        g_nextAdd(object);
}

void objectRemoved(QObject *object)
{
    {
        const std::lock_guard lock(g_mutex);
        g_live.erase(object);
    }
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
    const std::lock_guard lock(g_mutex);
    return qint64(g_live.size());
}

qint64 liveObjectsIn(const QThread *thread)
{
    const std::lock_guard lock(g_mutex);
    return std::count_if(g_live.begin(), g_live.end(),
                         [thread](const QObject *object) { return object->thread() == thread; });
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
