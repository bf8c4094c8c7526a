#pragma once

#include "bitmap_file.h"
#include "paged_document.h"
#include "render/data_tables.h"

#include <QBuffer>
#include <QPainter>
#include <QPdfWriter>
#include <memory>
#include <string>

namespace tessel {

// A printed document kept in memory as PDF until it is saved: the batch
// tool's printer. Pages are A4 with a quarter inch unprintable margin, so
// that the canvas is the printable area as a printer's canvas is.
class PdfDocument final : public PrintDocument {
public:
    static constexpr int DefaultResolution = PaperDotsPerInch;

    explicit PdfDocument(PageOrientation Orientation, int Resolution = DefaultResolution);
    ~PdfDocument() override;
    PdfDocument(const PdfDocument&) = delete;
    PdfDocument& operator=(const PdfDocument&) = delete;

    // The canvas of the current page; it stays valid across NewPage.
    Canvas& Page() override { return Pages_->Page(); }
    void NewPage() override { Pages_->NewPage(); }
    int PageNumber() const override { return Pages_->PageNumber(); }
    PageOrientation Orientation() const { return Orientation_; }

    // Ends the document and replaces FileName by it atomically. Nothing can
    // be drawn afterwards; a failed save may be repeated with another name.
    DeviceWriteResult Save(const std::string& FileName);

private:
    PageOrientation Orientation_;
    QByteArray Bytes_;
    QBuffer Buffer_;
    std::unique_ptr<QPdfWriter> Writer_;
    std::unique_ptr<QPainter> Painter_;
    std::unique_ptr<PagedDocument> Pages_;
    bool Completed_ = false;
};

} // namespace tessel
