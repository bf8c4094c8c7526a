#pragma once

#include "ui/prompts.h"

namespace tessel::ui {

// The prompts of the running program: Qt's message boxes, file dialogs,
// print dialog, page set-up and the platform beep.
class QtPrompts final : public Prompts {
public:
    MessageButton Message(const QString& Text, MessageIcon Icon, MessageButtons Buttons) override;
    void Beep() override;
    std::optional<FileChoice> OpenFile(const FileDialogRequest& Request) override;
    std::optional<FileChoice> SaveFile(const FileDialogRequest& Request) override;
    std::optional<FigureChoice> ExportFigure(const FigureChoice& Proposed) override;
    bool Print(QPrinter& Printer, const PrintDialogRequest& Request) override;
    bool PrinterSetup(QPrinter& Printer, int HelpContext) override;
    void StandardError(const QString& Text) override;
};

// A filter list entry as Qt's file dialog shows it: "Text File (*.txt)".
QString QtFilterText(const FileFilter& Filter);

} // namespace tessel::ui
