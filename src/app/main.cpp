#include "ui/about_box.h"
#include "ui/fonts.h"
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

    const QStringList Arguments = QApplication::arguments();
    if (Arguments.size() > 1) MainF.SetStartupGraphFile(Arguments.at(1));
    MainF.show();
    return App.exec();
}
