#pragma once

#include "ui/prompts.h"

#include <QString>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tessel::ui::test {

// Answers for the prompts a script did not foresee, where a test wants them
// answered rather than failed (the command monkey).
class UnscriptedAnswers {
public:
    virtual ~UnscriptedAnswers() = default;
    virtual MessageButton Message(const QString& Text, MessageButtons Buttons) = 0;
    virtual std::optional<FileChoice> OpenFile(const FileDialogRequest& Request) = 0;
    virtual std::optional<FileChoice> SaveFile(const FileDialogRequest& Request) = 0;
    virtual bool Print() = 0;
    virtual bool PrinterSetup() = 0;
};

// Prompts that answer from queues and record everything the user would have
// seen. A prompt with no answer queued fails the test and is cancelled,
// unless Fallback answers it; those are counted in Unscripted.
class ScriptedPrompts final : public Prompts {
public:
    struct ShownMessage {
        QString Text;
        MessageIcon Icon = MessageIcon::Information;
        MessageButtons Buttons;
    };

    // Answers, taken from the front.
    std::deque<MessageButton> Answers;
    std::deque<std::optional<FileChoice>> OpenAnswers;
    std::deque<std::optional<FileChoice>> SaveAnswers;
    // Export dialogs: an answer queued is recorded as the event "figure";
    // without one the dialog is confirmed as proposed, as a user pressing
    // Enter does, and only its request is kept.
    std::deque<std::optional<FigureChoice>> FigureAnswers;
    std::vector<FigureChoice> FigureRequests;
    std::deque<bool> PrintAnswers;
    std::deque<bool> SetupAnswers;

    // What was shown, in order.
    std::vector<ShownMessage> Messages;
    std::vector<FileDialogRequest> OpenRequests;
    std::vector<FileDialogRequest> SaveRequests;
    std::vector<PrintDialogRequest> PrintRequests;
    std::vector<int> SetupRequests;
    std::vector<QString> StandardErrors;
    int Beeps = 0;
    // Called at each beep, for a test that changes the world at that moment.
    std::function<void()> OnBeep;
    // One word per prompt in the order they came: "beep", "message", "open",
    // "save", "print", "setup", "error".
    std::vector<std::string> Events;

    UnscriptedAnswers* Fallback = nullptr;
    // When set, print dialogs and printer set-ups are shown by these prompts
    // (the program's own, for a test of the real dialogs) instead of
    // answered from the queues.
    Prompts* PrintDialogs = nullptr;
    int Unscripted = 0;

    MessageButton Message(const QString& Text, MessageIcon Icon, MessageButtons Buttons) override;
    void Beep() override;
    std::optional<FileChoice> OpenFile(const FileDialogRequest& Request) override;
    std::optional<FileChoice> SaveFile(const FileDialogRequest& Request) override;
    std::optional<FigureChoice> ExportFigure(const FigureChoice& Proposed) override;
    bool Print(QPrinter& Printer, const PrintDialogRequest& Request) override;
    bool PrinterSetup(QPrinter& Printer, int HelpContext) override;
    void StandardError(const QString& Text) override;

    // Queues a confirmed file dialog.
    void ChooseOpen(const QString& FileName, int FilterIndex);
    void ChooseSave(const QString& FileName, int FilterIndex = 1);

    // Every answer queued was used.
    bool AllAnswersUsed() const;
};

} // namespace tessel::ui::test
