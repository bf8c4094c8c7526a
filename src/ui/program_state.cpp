#include "ui/program_state.h"

#include "device/paged_document.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPrinter>
#include <QScreen>
#include <algorithm>
#include <cmath>

namespace tessel::ui {

TMDIMainF* MDIMainF = nullptr;

// Each limit lies between two classes, so odd widths fall to a near one: 1080 gives 1024, while
// 1300 and above give 1600.
int ScreenWidthClassFor(int ScreenWidth) {
    if (ScreenWidth < 700) return 640;
    if (ScreenWidth < 900) return 800;
    if (ScreenWidth < 1100) return 1024;
    if (ScreenWidth < 1200) return 1152;
    if (ScreenWidth < 1300) return 1280;
    return 1600;
}

QImage MakeGraphBitmap(int MenuBarHeight, double Ratio) {
    QSize Screen(640, 480);
    if (const QScreen* Primary = QGuiApplication::primaryScreen()) Screen = Primary->size();
    const int Height = std::max(1, int(std::lround((Screen.height() - 2 * MenuBarHeight) * Ratio)));
    QImage Bitmap(std::max(1, int(std::lround(Screen.width() * Ratio))), Height,
                  QImage::Format_RGB32);
    Bitmap.fill(Qt::black);
    return Bitmap;
}

namespace {
QPrinter* SharedPrinter = nullptr;

// The printer must go before the application object does.
void DeleteSharedPrinter() {
    delete SharedPrinter;
    SharedPrinter = nullptr;
}
} // namespace

QPrinter& ProgramPrinter() {
    if (!SharedPrinter) {
        SharedPrinter = new QPrinter(QPrinter::HighResolution);
        // Qt gives a PDF file a page with margins of its own choosing; with
        // the batch tool's, the program's PDF pages are the batch tool's. A
        // printer of the system keeps the printable area it reports.
        if (SharedPrinter->outputFormat() == QPrinter::PdfFormat)
            SharedPrinter->setPageMargins(PaperMargins(), QPageLayout::Millimeter);
        qAddPostRoutine(DeleteSharedPrinter);
    }
    return *SharedPrinter;
}

} // namespace tessel::ui
