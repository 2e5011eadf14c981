// Verifying a cached asset set against its manifest (sizes and SHA-256 digests, hashed in
// slices on the event loop) against `sha256sum` over the same files in the same run.
// The set: 2,000 files of 100 KiB (about 200 MB), written once into a temporary directory
// and read from the page cache by both.

#include "services/assets/asset_distribution.h"
#include "services/assets/asset_distribution_p.h"
#include "services/assets/sha256.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Both benchmarks work on one shared set that cachedSet() builds on first use and keeps until the
// process exits; main() asks for it before any benchmark runs, so writing the files is not timed.
// The verification side starts an asynchronous check and turns the event loop until a callback
// brings the count of valid files. The other side starts a child process and waits for it to end.
// Both report their rate over the same byte total, so the two figures compare directly.
constexpr int kFiles = 2000;
constexpr qsizetype kFileBytes = 100 * 1024;

struct CachedSet
{
    QTemporaryDir directory;
    QList<AssetManifestFile> files;
    QStringList paths;
    qint64 totalBytes = 0;
};

const CachedSet &cachedSet()
{
    static std::unique_ptr<CachedSet> set = [] {
        auto made = std::make_unique<CachedSet>();
        // A xorshift generator with a fixed seed gives the same bytes in every run. The state
        // carries on from file to file, so the contents and digests differ. The seed must not be
        // zero, or each step would yield zero again.
        quint64 state = 0x9e3779b97f4a7c15ULL;
        QByteArray content(kFileBytes, Qt::Uninitialized);
        for (int i = 0; i < kFiles; ++i) {
            // 102,400 bytes make 12,800 steps of 8, which fill the uninitialised buffer to its
            // end. A size that is no multiple of 8 would leave its last bytes unset.
            for (qsizetype j = 0; j + 8 <= content.size(); j += 8) {
                state ^= state << 13;
                state ^= state >> 7;
                state ^= state << 17;
                memcpy(content.data() + j, &state, 8);
            }
            // A hundred files share a directory: file 250 becomes images/set2/file250.png. The
            // manifest entry keeps this relative path, while sha256sum gets the one joined to the
            // temporary directory.
            const QString path = u"images/set%1/file%2.png"_s.arg(i / 100).arg(i);
            const QString local = made->directory.path() + u'/' + path;
            QDir().mkpath(QFileInfo(local).absolutePath());
            QFile file(local);
            if (!file.open(QIODevice::WriteOnly))
                qFatal("cannot write the benchmark set");
            file.write(content);
            made->files.append(
                {path, QString::fromLatin1(Sha256::hexDigest(content)), kFileBytes, true});
            made->paths.append(local);
            made->totalBytes += kFileBytes;
        }
        return made;
    }();
    return *set;
}

void BM_VerifyCachedSet(benchmark::State &state)
{
    const CachedSet &set = cachedSet();
    for (auto _ : state) {
        // -1 means the callback has not run yet; a count of 0 also ends the wait.
        qsizetype valid = -1;
        QObject context;
        AssetDistributionInternal::verifyCachedFiles(set.directory.path(), set.files, &context,
                                                     [&valid](qsizetype count) { valid = count; });
        // AllEvents returns at once when nothing is pending, so this loop spins instead of
        // sleeping.
        while (valid < 0)
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        if (valid != kFiles)
            state.SkipWithError("a file did not verify");
    }
    state.SetBytesProcessed(state.iterations() * set.totalBytes);
}
BENCHMARK(BM_VerifyCachedSet)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

void BM_Sha256sumSameFiles(benchmark::State &state)
{
    const CachedSet &set = cachedSet();
    for (auto _ : state) {
        QProcess process;
        process.setStandardOutputFile(QProcess::nullDevice());
        process.start(u"sha256sum"_s, QStringList{u"--"_s} + set.paths);
        if (!process.waitForFinished(-1) || process.exitCode() != 0)
            state.SkipWithError("sha256sum failed");
    }
    state.SetBytesProcessed(state.iterations() * set.totalBytes);
}
// The hashing runs in the child process, outside this thread's CPU time, so the rate has to rest
// on wall time.
BENCHMARK(BM_Sha256sumSameFiles)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    cachedSet();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
