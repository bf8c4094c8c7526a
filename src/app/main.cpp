#include "core/document.h"
#include "core/session_snapshot.h"
#include "core/version.h"
#include "ui/about_box.h"
#include "ui/constant_dialog.h"
#include "ui/fit_dialog.h"
#include "ui/fonts.h"
#include "ui/grid_dialog.h"
#include "ui/key_script.h"
#include "ui/log_scale_dialog.h"
#include "ui/main_window.h"
#include "ui/prefer_dialog.h"
#include "ui/program_windows.h"
#include "ui/prompts.h"
#include "ui/qt_prompts.h"
#include "ui/recovery.h"
#include "ui/scale_dialog.h"
#include "ui/series_title_dialog.h"
#include "ui/tessel_application.h"
#include "ui/title_dialogs.h"

#include <QApplication>
#include <QIcon>
#include <QStatusBar>
#include <QStringList>
#include <clocale>
#include <cstdio>
#include <memory>
#include <string_view>

using namespace tessel::ui;

namespace {

constexpr const char* Usage =
    "usage: tessel [FILE]\n"
    "       tessel --help | --version\n"
    "\n"
    "Tessel Graphics: X/Y series, charts and least-squares fits.\n"
    "FILE opens at start-up: a data file (.prn) as Open opens one, a text file\n"
    "(.txt) in a text window, a table (.csv, .tsv) through Import Table, any\n"
    "other file as a graph file (.gra).\n"
    "\n"
    "  --help     print this text and exit\n"
    "  --version  print the version and exit\n"
    "Qt's own options (-platform NAME, -style NAME, ...) go to Qt.\n";

enum class StartAction { Run, Help, Version };

// --help and --version are answered before Qt starts: they must work where
// no display is to be had.
StartAction StartActionOf(int argc, char* argv[]) {
    for (int I = 1; I < argc; ++I) {
        const std::string_view A = argv[I];
        if (A == "--") break;
        if (A == "--help" || A == "-h") return StartAction::Help;
        if (A == "--version") return StartAction::Version;
    }
    return StartAction::Run;
}

// The file named on the command line once Qt has taken its options; a "--"
// before it lets a name start with "-".
QString StartupFileOf(const QStringList& Arguments) {
    qsizetype First = 1;
    if (First < Arguments.size() && Arguments.at(First) == QLatin1String("--")) ++First;
    return First < Arguments.size() ? Arguments.at(First) : QString();
}

} // namespace

int main(int argc, char* argv[]) {
    switch (StartActionOf(argc, argv)) {
    case StartAction::Help:
        std::fputs(Usage, stdout);
        return 0;
    case StartAction::Version:
        std::printf("tessel (Tessel Graphics) %s\n", tessel::ProgramVersion);
        return 0;
    case StartAction::Run:
        break;
    }
    TApplication App(argc, argv);
    // Qt takes the user's locale; the program's numbers always use a point.
    std::setlocale(LC_NUMERIC, "C");
    QApplication::setApplicationName(QStringLiteral("Tessel Graphics"));
    QApplication::setApplicationVersion(QString::fromLatin1(tessel::ProgramVersion));
    InstallPrompts(std::make_unique<QtPrompts>());
    InstallFontStandIns();
    QApplication::setWindowIcon(QIcon(AboutPicture(32)));

    // New Data, Prefer and the data- and graph-file branches of Open come
    // through the hooks; the frame leaves out what has none.
    TWindowHooks Hooks = ProgramWindowHooks();
    tessel::TDocument Chart;
    TMDIMainF MainF(Chart, std::move(Hooks));
    // The dialogs are made once, hidden, in this order, and kept for the run.
    TPreferF::Instance(MainF);
    ConstantF(MainF);
    TScaleF::Instance(MainF);
    TLogScaleF::Instance(MainF);
    TGridF::Instance(MainF);
    TTitleTF::Instance(MainF);
    TTitleXF::Instance(MainF);
    TTitleYF::Instance(MainF);
    TitleSerF(MainF);
    FitF(MainF);

    // Unsaved work goes to the user's state folder as it is typed, and a
    // session that did not end cleanly is offered at start-up.
    TRecovery Recovery(MainF, tessel::RecoveryRoot());
    MainF.SetStartupStep([&Recovery] { Recovery.OfferAbandoned(); });
    MainF.SetStartupFile(StartupFileOf(QApplication::arguments()));
    MainF.KeepPlaceAcrossRuns();
    // Where the pointer's readout over the chart goes.
    MainF.statusBar()->show();
    MainF.show();
    // Keys from a test that drives the program as a process.
    const std::unique_ptr<TKeyScript> Keys = KeyScriptFromEnvironment(MainF);
    return App.exec();
}
