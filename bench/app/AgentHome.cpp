// The agents' homes the idle benchmark can run over: makes (once, under $TMPDIR) the synthetic
// home of the index benchmarks with that many sessions and prints its folder, whose agents'
// folders the benchmark links into the home it starts the app in.
// Usage: bench_app_home <sessions>
#include "support/SyntheticHomes.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int sessions = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 0;
    if (sessions <= 0) {
        std::fprintf(stderr, "usage: bench_app_home <sessions>\n");
        return 64;
    }
    std::printf("%s\n", qPrintable(SyntheticHome::of(sessions).path));
    return 0;
}
