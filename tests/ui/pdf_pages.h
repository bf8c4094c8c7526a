#pragma once

#include <QByteArray>
#include <QList>
#include <QSizeF>

namespace tessel::ui::test {

// One page of a PDF that Qt's PDF engine wrote: its drawing, decompressed,
// and its media box in points.
struct PdfPage {
    QByteArray Content;
    QSizeF MediaBox;
};

// The pages in the order the file holds them; empty when the file is not
// such a PDF or a page's drawing cannot be read.
QList<PdfPage> PdfPagesOf(const QByteArray& Pdf);

} // namespace tessel::ui::test
