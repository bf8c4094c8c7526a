/*
 * Runs one print job from naming the document to reporting its errors. The caller's Draw does the
 * painting between begin and end, while a scoped object holds the printer at the paper resolution.
 */
#include "ui/print_job.h"

#include "device/paged_document.h"
#include "ui/prompts.h"

#include <QPainter>
#include <QPrinter>

namespace tessel::ui {

namespace {

// Made before the painter begins on the printer, gone after it ended.
class ScopedPaperResolution {
public:
    explicit ScopedPaperResolution(QPrinter& Printer)
        : Printer_(Printer), Previous_(Printer.resolution()) {
        Printer_.setResolution(PaperDotsPerInch);
    }
    ~ScopedPaperResolution() { Printer_.setResolution(Previous_); }
    ScopedPaperResolution(const ScopedPaperResolution&) = delete;
    ScopedPaperResolution& operator=(const ScopedPaperResolution&) = delete;

private:
    QPrinter& Printer_;
    int Previous_;
};

} // namespace

void RunPrintJob(QPrinter& Printer, const QString& DocName, UnfinishedJob Unfinished,
                 const std::function<QString(QPainter& Painter)>& Draw) {
    Printer.setDocName(DocName);
    // Declared before Painter, so it is destroyed after it: the old resolution returns only when
    // the painter is gone.
    const ScopedPaperResolution Paper(Printer);
    QPainter Painter;
    if (!Painter.begin(&Printer)) {
        CurrentPrompts().StandardError(QStringLiteral("The printer could not start printing."));
        return;
    }
    const QString Failure = Draw(Painter);
    // The job is ended before any message appears, so a prompt does not hold it open. If both went
    // wrong, the printer's failure is shown before Draw's.
    const bool Finished = Painter.end();
    if (!Finished && Unfinished == UnfinishedJob::Reported)
        CurrentPrompts().StandardError(QStringLiteral("The printer could not finish printing."));
    if (!Failure.isEmpty()) CurrentPrompts().StandardError(Failure);
}

} // namespace tessel::ui
