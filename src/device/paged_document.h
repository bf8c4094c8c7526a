#pragma once

#include "qt_canvas.h"
#include "render/data_tables.h"

class QPagedPaintDevice;

namespace tessel {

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
