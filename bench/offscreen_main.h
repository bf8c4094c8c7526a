#pragma once

// The main of a benchmark that needs a Qt application (App: QApplication
// for windows, QGuiApplication for pictures alone), on the offscreen
// platform and with numbers written with a point.
#include <QByteArray>
#include <QtGlobal>
#include <benchmark/benchmark.h>
#include <clocale>

namespace tessel::bench {

template <class App> int OffscreenMain(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    App Application(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace tessel::bench
