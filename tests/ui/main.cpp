#include "ui/fonts.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    // Windows without a screen: the tests never need a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // No test reads or writes a configuration file it did not make.
    QTemporaryDir ConfigDir;
    qputenv("TESSEL_CONFIG", QDir(ConfigDir.path()).filePath("tessel.cfg").toLocal8Bit());
    // Nor the user's own settings (window places, recent files, options).
    qputenv("TESSEL_SETTINGS_DIR", ConfigDir.path().toLocal8Bit());
    QApplication App(argc, argv);
    tessel::ui::InstallFontStandIns();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
