// The main of the benchmarks that draw or make windows: one offscreen Qt application for the
// run (unless QT_QPA_PLATFORM names another platform), then the registered benchmarks.
#pragma once

#include <QApplication>
#include <benchmark/benchmark.h>

namespace bench {

inline int RunWithQtApplication(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace bench
