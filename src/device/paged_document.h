#pragma once

#include "qt_canvas.h"
#include "render/data_tables.h"

class QPagedPaintDevice;

namespace tessel {

// Every printed page is laid out in device units of a page of this
// resolution: the chart's paper quantities and the 55-unit lines of the data
// tables were made for it. The batch tool's PDF pages have it, and the
// program's printer takes it for the length of each job.
inline constexpr int PaperDotsPerInch = 300;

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
