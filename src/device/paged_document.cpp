/*
 * Turns the pages of a print job, drawing the lines its canvas still holds first.
 */
#include "paged_document.h"

#include <QPagedPaintDevice>
#include <QPainter>

namespace tessel {

PagedDocument::PagedDocument(QPagedPaintDevice& Device, QPainter& Painter, int DotsPerInch)
    : Device_(Device), Canvas_(Painter, Device.width(), Device.height(), DotsPerInch) {
    Canvas_.JoinStraightRuns();
}

void PagedDocument::NewPage() {
    // Lines still held back would otherwise be stroked on the next page.
    Canvas_.Flush();
    if (Device_.newPage()) ++Pages_;
}

void PagedDocument::Finish() {
    Canvas_.Flush();
}

} // namespace tessel
