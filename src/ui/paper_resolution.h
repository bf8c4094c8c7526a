#pragma once

class QPrinter;

namespace tessel::ui {

// A print job on Printer at PaperDotsPerInch, the resolution every printed
// page is laid out for, whatever the printer's own; the printer gets its own
// back afterwards. The print engine scales the 300 dpi page to the paper, so
// each page is the batch tool's page on any printer. Scaling a painter over
// the printer's own resolution instead would measure the text and round the
// printable area in the printer's pixels: nearly the same page, not the same.
// Made before the painter begins on Printer, gone after it ended.
class ScopedPaperResolution {
public:
    explicit ScopedPaperResolution(QPrinter& Printer);
    ~ScopedPaperResolution();
    ScopedPaperResolution(const ScopedPaperResolution&) = delete;
    ScopedPaperResolution& operator=(const ScopedPaperResolution&) = delete;

private:
    QPrinter& Printer_;
    int Previous_;
};

} // namespace tessel::ui
