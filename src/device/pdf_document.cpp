/*
 * Builds an A4 PDF in a byte array through a chain of buffer, writer, painter and paged canvas,
 * each made on the one before. Saving ends the painter, then writes the bytes to disk.
 */
#include "pdf_document.h"

#include "core/safe_file.h"

#include <QPageLayout>
#include <QPageSize>

namespace tessel {

PdfDocument::PdfDocument(PageOrientation Orientation, int Resolution)
    : Orientation_(Orientation), Buffer_(&Bytes_) {
    Buffer_.open(QIODevice::WriteOnly);
    Writer_ = std::make_unique<QPdfWriter>(&Buffer_);
    Writer_->setResolution(Resolution);
    Writer_->setCreator(QStringLiteral("Tessel Graphics"));
    // The layout must precede the canvas, which takes its width and height from the writer once,
    // when it is made.
    Writer_->setPageLayout(QPageLayout(
        QPageSize(QPageSize::A4),
        Orientation == PageOrientation::Landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
        PaperMargins(), QPageLayout::Millimeter));
    Painter_ = std::make_unique<QPainter>(Writer_.get());
    Pages_ = std::make_unique<PagedDocument>(*Writer_, *Painter_, Resolution);
}

PdfDocument::~PdfDocument() {
    if (Painter_ && Painter_->isActive()) {
        Pages_->Finish();
        Painter_->end();
    }
}

DeviceWriteResult PdfDocument::Save(const std::string& FileName) {
    // A repeated save finds the painter inactive, so it relies on the stored result and writes the
    // same bytes.
    if (Painter_->isActive()) {
        Pages_->Finish();
        Completed_ = Painter_->end();
    }
    if (!Completed_)
        return CannotCreate(FileName, FileName + ": the document could not be completed");
    std::string Error;
    if (!SaveFileAtomically(FileName, std::string_view(Bytes_.constData(), Bytes_.size()), Error))
        return CannotCreate(FileName, Error);
    DeviceWriteResult R;
    R.Ok = true;
    return R;
}

} // namespace tessel
