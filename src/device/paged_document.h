#pragma once

#include "qt_canvas.h"
#include "render/data_tables.h"

#include <QMarginsF>

class QPagedPaintDevice;

namespace tessel {

// Every printed page is laid out in device units of a page of this
// resolution: the chart's paper quantities and the 55-unit lines of the data
// tables were made for it. The batch tool's PDF pages have it, and the
// program's printer takes it for the length of each job.
inline constexpr int PaperDotsPerInch = 300;

// A page printed to a file has no unprintable margin of a printer's own: it
// gets a quarter inch on every side, so that its printable area is a
// printer's. The batch tool's pages have it, and so has the program's
// printer while it prints to a PDF file.
inline constexpr qreal PaperMarginMillimetres = 0.25 * 25.4;
inline QMarginsF PaperMargins() {
    return {PaperMarginMillimetres, PaperMarginMillimetres, PaperMarginMillimetres,
            PaperMarginMillimetres};
}

// A print job on any paged device (QPrinter, QPdfWriter) with an active
// painter on it: the canvas is the printable area of the current page.
class PagedDocument final : public PrintDocument {
public:
    PagedDocument(QPagedPaintDevice& Device, QPainter& Painter, int DotsPerInch);

    Canvas& Page() override { return Canvas_; }
    void NewPage() override;
    int PageNumber() const override { return Pages_; }
    // Draws what the canvas holds back, before the painter ends.
    void Finish();

private:
    QPagedPaintDevice& Device_;
    QtCanvas Canvas_;
    int Pages_ = 1;
};

} // namespace tessel
