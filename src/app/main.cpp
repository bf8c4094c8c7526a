#include "ui/about_box.h"
#include "ui/constant_dialog.h"
#include "ui/fit_dialog.h"
#include "ui/fonts.h"
#include "ui/grid_dialog.h"
#include "ui/log_scale_dialog.h"
#include "ui/prefer_dialog.h"
#include "ui/scale_dialog.h"
#include "ui/series_title_dialog.h"
#include "ui/title_dialogs.h"
#include "ui/main_window.h"
#include "ui/program_windows.h"
#include "ui/prompts.h"
#include "ui/qt_prompts.h"

#include <QApplication>
#include <clocale>
#include <QIcon>
#include <QStringList>
#include <memory>

using namespace tessel::ui;

int main(int argc, char* argv[]) {
    QApplication App(argc, argv);
    // Qt takes the user's locale; the program's numbers always use a point.
    std::setlocale(LC_NUMERIC, "C");
    QApplication::setApplicationName(QStringLiteral("Tessel Graphics"));
    QApplication::setApplicationVersion(QStringLiteral("1.70"));
    InstallPrompts(std::make_unique<QtPrompts>());
    InstallFontStandIns();
    QApplication::setWindowIcon(QIcon(AboutPicture(32)));

    // New Data, Prefer and the data- and graph-file branches of Open come
    // through the hooks; the frame leaves out what has none.
    TWindowHooks Hooks = ProgramWindowHooks();
    TMDIMainF MainF(std::move(Hooks));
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

    const QStringList Arguments = QApplication::arguments();
    if (Arguments.size() > 1) MainF.SetStartupFile(Arguments.at(1));
    MainF.show();
    return App.exec();
}
