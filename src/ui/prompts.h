#pragma once

#include "device/figure_choice.h"

#include <QString>
#include <memory>
#include <optional>
#include <vector>

class QPrinter;

namespace tessel::ui {

enum class MessageIcon { Warning, Error, Information, Confirmation };

enum class MessageButton : unsigned {
    Yes = 1u << 0,
    No = 1u << 1,
    Ok = 1u << 2,
    Cancel = 1u << 3,
    Abort = 1u << 4,
    Retry = 1u << 5,
    Ignore = 1u << 6,
};

// The buttons of one message box, shown in the order of MessageButton.
class MessageButtons {
public:
    constexpr MessageButtons() = default;
    constexpr MessageButtons(MessageButton Button) : Bits_(unsigned(Button)) {}
    constexpr bool Has(MessageButton Button) const { return (Bits_ & unsigned(Button)) != 0; }
    constexpr unsigned Bits() const { return Bits_; }
    constexpr MessageButtons operator|(MessageButtons Other) const {
        MessageButtons Both;
        Both.Bits_ = Bits_ | Other.Bits_;
        return Both;
    }
    friend constexpr bool operator==(MessageButtons, MessageButtons) = default;

private:
    unsigned Bits_ = 0;
};

constexpr MessageButtons operator|(MessageButton A, MessageButton B) {
    return MessageButtons(A) | MessageButtons(B);
}

inline constexpr MessageButtons OkButton = MessageButton::Ok;
inline constexpr MessageButtons YesAbortButtons = MessageButton::Yes | MessageButton::Abort;
inline constexpr MessageButtons YesNoButtons = MessageButton::Yes | MessageButton::No;

// One entry of a file dialog's filter list: "Text File" with "*.txt".
struct FileFilter {
    QString Name;
    QString Pattern;
    friend bool operator==(const FileFilter&, const FileFilter&) = default;
};

struct FileDialogRequest {
    std::vector<FileFilter> Filters;
    // The filter shown first, counted from 1.
    int FilterIndex = 1;
    // The name the dialog proposes; a path chooses the folder as well.
    QString FileName;
    // Added to a typed name without extension; empty for none. No dot.
    // While a filter of one extension ("*.png") is chosen, that extension
    // is added instead.
    QString DefaultExtension;
    // The dialog offers no "open read-only" choice. Qt's dialogs never do,
    // so the request states the program's wish rather than an option to set.
    bool HideReadOnly = false;
    // Only an existing file can be chosen.
    bool MustExist = false;
    // Help topic of the dialog (F1 while it is shown).
    int HelpContext = 0;
};

struct FileChoice {
    QString FileName;
    // The filter in force when the user confirmed, counted from 1.
    int FilterIndex = 1;
};

struct PrintDialogRequest {
    // The dialog offers a page range (the program always prints everything).
    bool PageNumbers = false;
    int HelpContext = 0;
};

// Every message box, question, beep, file dialog, print dialog and printer
// set-up of the program goes through the installed Prompts, so that each
// command can run headless under a scripted one.
class Prompts {
public:
    virtual ~Prompts() = default;

    // A modal message box; the answer is the button pressed (closing the box
    // answers with its cancelling button).
    virtual MessageButton Message(const QString& Text, MessageIcon Icon,
                                  MessageButtons Buttons) = 0;
    virtual void Beep() = 0;
    virtual std::optional<FileChoice> OpenFile(const FileDialogRequest& Request) = 0;
    // The program asks its own overwrite questions; the dialog asks none.
    virtual std::optional<FileChoice> SaveFile(const FileDialogRequest& Request) = 0;
    // The export dialog: the size, resolution, colours and smoothness of a
    // picture, Proposed to begin with; nothing when it is cancelled.
    virtual std::optional<FigureChoice> ExportFigure(const FigureChoice& Proposed) = 0;
    // True when the user confirmed printing on Printer.
    virtual bool Print(QPrinter& Printer, const PrintDialogRequest& Request) = 0;
    // True when the user confirmed the set-up of Printer.
    virtual bool PrinterSetup(QPrinter& Printer, int HelpContext) = 0;
    // The application's error box for a failure a command cannot handle
    // itself, such as a file the system refused to read or write.
    virtual void StandardError(const QString& Text) = 0;
};

// The installed Prompts; the Qt dialogs until something else is installed.
Prompts& CurrentPrompts();

// Installs P and returns the one it replaces.
std::unique_ptr<Prompts> InstallPrompts(std::unique_ptr<Prompts> P);

// The question asked before anything that discards windows: true on Yes.
bool ConfirmDataLoss();

// A limit message: the default beep, then Text in an error box with OK.
void ShowLimitMessage(const QString& Text);

// Text in an error box with OK.
void ShowErrorMessage(const QString& Text);

} // namespace tessel::ui
