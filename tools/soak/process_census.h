#pragma once

// What the soak samples of its own process: the resident memory, the live QObjects and the
// open file descriptors.

#include <QtGlobal>

class QThread;

namespace soak {

// Starts counting the QObjects made and destroyed from now on, through Qt's object hooks
// (the ones debuggers use). Call once, before the QApplication exists, so that the count
// holds every object of the program.
void startObjectCensus();
// The QObjects alive now (those made since startObjectCensus).
qint64 liveObjects();
// Those of them that live in `thread`. Qt's worker threads come and go with their event
// dispatchers, so the UI thread's count is the one that returns to one value when nothing is
// held.
qint64 liveObjectsIn(const QThread *thread);

// The resident set size in KiB (VmRSS), or -1 where /proc cannot be read.
qint64 residentKiB();
// The open file descriptors, or -1 where /proc cannot be read.
int openFileDescriptors();

}  // namespace soak
