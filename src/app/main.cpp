#include "core/session_snapshot.h"
#include "core/version.h"
#include "ui/about_box.h"
#include "ui/fonts.h"
#include "ui/frame_set.h"
#include "ui/key_script.h"
#include "ui/main_window.h"
#include "ui/prompts.h"
#include "ui/qt_prompts.h"
#include "ui/tessel_application.h"

#include <QApplication>
#include <QIcon>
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
    "       tessel FILE FILE...\n"
    "\n"
    "Tessel Graphics: X/Y series, charts and least-squares fits.\n"
    "FILE opens at start-up: a data file (.prn) as Open opens one, a text file\n"
    "(.txt) in a text window, a table (.csv, .tsv) through Import Table, any\n"
    "other file as a graph file (.gra). Each of several files opens in a\n"
    "window of its own.\n"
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

// The files named on the command line once Qt has taken its options; a "--"
// before them lets a name start with "-".
QStringList StartupFilesOf(const QStringList& Arguments) {
    qsizetype First = 1;
    if (First < Arguments.size() && Arguments.at(First) == QLatin1String("--")) ++First;
    return Arguments.mid(First);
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

    // A frame per chart, each keeping its unsaved work in the user's state
    // folder as it is typed.
    TFrameSet Frames(tessel::RecoveryRoot());
    const QStringList Files = StartupFilesOf(QApplication::arguments());
    TMDIMainF& MainF = Frames.NewFrame(nullptr, [&Frames, &Files](TMDIMainF& First) {
        // Sessions that did not end cleanly are offered first; then every
        // file named after the first opens in a frame of its own.
        First.SetStartupStep([&Frames, &Files, &First] {
            Frames.OfferAbandoned(First);
            for (qsizetype I = 1; I < Files.size(); ++I) {
                const QString File = Files.at(I);
                Frames.NewFrame(&First, [File](TMDIMainF& F) { F.SetStartupFile(File); });
            }
        });
        if (!Files.isEmpty()) First.SetStartupFile(Files.first());
    });
    // Keys from a test that drives the program as a process.
    const std::unique_ptr<TKeyScript> Keys = KeyScriptFromEnvironment(MainF);
    return App.exec();
}
