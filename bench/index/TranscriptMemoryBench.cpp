// Peak and remaining memory of the index reading one agent home: a fresh index at a temporary
// path, one refresh of every source, then the process's high-water mark and its resident size
// after the refresh. Run once per process by bench/index/transcript-memory, which makes the
// hostile homes; prints one line: sessions, seconds, peak MB, after MB.
// Usage: bench_index_TranscriptMemoryBench <home> <index file>
#include "index/SessionIndex.h"
#include "index/SessionSources.h"

#include <QCoreApplication>
#include <QFile>
#include <chrono>
#include <cstdio>

namespace {

// A /proc/self/status figure in megabytes ("VmHWM", "VmRSS").
double statusMegabytes(const char* name) {
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(QByteArray(name) + ":"))
            return line.mid(qstrlen(name) + 1).trimmed().split(' ').value(0).toDouble() / 1024;
    }
    return -1;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <home> <index file>\n", argv[0]);
        return 2;
    }
    const QString home = QString::fromLocal8Bit(argv[1]);
    SessionIndex::removeStore(QString::fromLocal8Bit(argv[2]));
    const auto start = std::chrono::steady_clock::now();
    int sessions = 0;
    {
        SessionIndex index(QString::fromLocal8Bit(argv[2]), Clock::system(), 0);
        index.refresh([home] { return SessionSources::all(home, {}); });
        index.waitForRefresh();
        sessions = index.count();
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::printf("sessions %d  %.1f s  peak %.0f MB  after %.0f MB\n", sessions, seconds,
                    statusMegabytes("VmHWM"), statusMegabytes("VmRSS"));
    }
    return sessions > 0 ? 0 : 1;
}
