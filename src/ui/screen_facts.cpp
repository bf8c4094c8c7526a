/*
 * Gathers the graph font's presence, the screen width class and the menu bar height into one
 * record, and joins that record to a window's size for drawing.
 */
#include "ui/screen_facts.h"

#include "ui/fonts.h"
#include "ui/program_state.h"

#include <QGuiApplication>
#include <QScreen>

namespace tessel::ui {

ScreenFacts MeasureScreenFacts(int MenuBarHeight) {
    ScreenFacts Facts;
    Facts.GraphFontPresent = FontFamilyInstalled(QString::fromLatin1(GraphFontName));
    const QScreen* Screen = QGuiApplication::primaryScreen();
    // Qt gives a null primary screen when none is connected; a width of 640 then still picks a
    // class.
    Facts.ScreenWidthClass = ScreenWidthClassFor(Screen ? Screen->geometry().width() : 640);
    Facts.MenuBarHeight = MenuBarHeight;
    return Facts;
}

ScreenSurface ScreenSurfaceFor(const ScreenFacts& Facts, int WindowWidth, int WindowHeight) {
    ScreenSurface Surface;
    Surface.WindowWidth = WindowWidth;
    Surface.WindowHeight = WindowHeight;
    Surface.MenuBarHeight = Facts.MenuBarHeight;
    Surface.ScreenWidthClass = Facts.ScreenWidthClass;
    Surface.GraphFontPresent = Facts.GraphFontPresent;
    return Surface;
}

} // namespace tessel::ui
