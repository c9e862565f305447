// The main of the benchmark programs that drive Qt objects: the application object exists
// before any benchmark runs, so event loops, timers and sockets work inside them. Built with
// VESKAR_BENCHMARK_WIDGETS for the programs that drive widgets, which need the application
// object of a GUI program.
#ifdef VESKAR_BENCHMARK_WIDGETS
#include <QApplication>
using BenchmarkApplication = QApplication;
#else
#include <QCoreApplication>
using BenchmarkApplication = QCoreApplication;
#endif

#include <benchmark/benchmark.h>

int main(int argc, char** argv)
{
    BenchmarkApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
