#pragma once

#include <QString>
#include <functional>

class QPainter;
class QPrinter;

namespace tessel::ui {

// Whether a job the printer could not finish is reported.
enum class UnfinishedJob { Reported, Unreported };

// One print job on Printer, named DocName. Draw paints the pages with a
// painter begun on Printer and answers what went wrong, empty for nothing;
// that is reported once the job has ended. A printer that cannot start is
// reported and Draw does not run.
//
// The pages are laid out at PaperDotsPerInch, whatever the printer's own
// resolution, and the printer gets its own back afterwards. The print engine
// scales the 300 dpi page to the paper, so each page is the batch tool's
// page on any printer. Scaling a painter over the printer's own resolution
// instead would measure the text and round the printable area in the
// printer's pixels: nearly the same page, not the same.
void RunPrintJob(QPrinter& Printer, const QString& DocName, UnfinishedJob Unfinished,
                 const std::function<QString(QPainter& Painter)>& Draw);

} // namespace tessel::ui
