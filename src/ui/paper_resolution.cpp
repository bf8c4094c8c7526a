/*
 * Switches a printer to the paper resolution on construction and restores the remembered one on
 * destruction, on early returns too.
 */
#include "ui/paper_resolution.h"

#include "device/paged_document.h"

#include <QPrinter>

namespace tessel::ui {

ScopedPaperResolution::ScopedPaperResolution(QPrinter& Printer)
    : Printer_(Printer), Previous_(Printer.resolution()) {
    Printer_.setResolution(PaperDotsPerInch);
}

ScopedPaperResolution::~ScopedPaperResolution() {
    Printer_.setResolution(Previous_);
}

} // namespace tessel::ui
