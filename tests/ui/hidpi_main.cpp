#include "ui/fonts.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// The windows on a screen of double density: every widget pixel is two
// device pixels across and down.
int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_SCALE_FACTOR", "2");
    QTemporaryDir ConfigDir;
    qputenv("TESSEL_CONFIG", QDir(ConfigDir.path()).filePath("tessel.cfg").toLocal8Bit());
    qputenv("TESSEL_SETTINGS_DIR", ConfigDir.path().toLocal8Bit());
    QApplication App(argc, argv);
    tessel::ui::InstallFontStandIns();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
