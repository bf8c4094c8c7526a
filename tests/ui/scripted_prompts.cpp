/*
 * Stands in for the user: answers the program's prompts from queues that a test has filled.
 * Message boxes, file dialogs and the two printer dialogs are recorded first, then answered from
 * the front of their queue, then by Fallback, and failing that they fail the test and answer as a
 * cancel would. A prompt that fails the test is therefore still in the records.
 */
#include "scripted_prompts.h"

#include <gtest/gtest.h>

namespace tessel::ui::test {

namespace {
// Returns nothing for an empty queue. Where the queue holds optionals the result is nested: the
// outer level says whether an answer was queued, the inner one whether the user confirmed. Callers
// test only the outer level, so a queued false or nullopt is a real answer and does not reach
// Fallback.
template <class T> std::optional<T> Take(std::deque<T>& Queue) {
    std::optional<T> Front;
    if (!Queue.empty()) {
        Front.emplace(std::move(Queue.front()));
        Queue.pop_front();
    }
    return Front;
}
} // namespace

MessageButton ScriptedPrompts::Message(const QString& Text, MessageIcon Icon,
                                       MessageButtons Buttons) {
    Events.push_back("message");
    Messages.push_back({Text, Icon, Buttons});
    // Asked before the OK-only rule, so a box with only OK also uses up a waiting answer.
    if (auto Answer = Take(Answers)) return *Answer;
    // A box with only OK needs no script.
    if (Buttons == OkButton) return MessageButton::Ok;
    if (Fallback) {
        ++Unscripted;
        return Fallback->Message(Text, Buttons);
    }
    ADD_FAILURE() << "unexpected message box: " << Text.toStdString();
    // Takes the most cautious button on offer: Cancel if there is one, and No for a plain Yes/No
    // box.
    for (MessageButton B : {MessageButton::Cancel, MessageButton::Abort, MessageButton::No})
        if (Buttons.Has(B)) return B;
    return MessageButton::Ok;
}

void ScriptedPrompts::Beep() {
    Events.push_back("beep");
    ++Beeps;
    if (OnBeep) OnBeep();
}

std::optional<FileChoice> ScriptedPrompts::OpenFile(const FileDialogRequest& Request) {
    Events.push_back("open");
    OpenRequests.push_back(Request);
    if (auto Answer = Take(OpenAnswers)) return *Answer;
    if (Fallback) {
        ++Unscripted;
        return Fallback->OpenFile(Request);
    }
    ADD_FAILURE() << "unexpected open dialog";
    return std::nullopt;
}

std::optional<FileChoice> ScriptedPrompts::SaveFile(const FileDialogRequest& Request) {
    Events.push_back("save");
    SaveRequests.push_back(Request);
    if (auto Answer = Take(SaveAnswers)) return *Answer;
    if (Fallback) {
        ++Unscripted;
        return Fallback->SaveFile(Request);
    }
    ADD_FAILURE() << "unexpected save dialog";
    return std::nullopt;
}

std::optional<FigureChoice> ScriptedPrompts::ExportFigure(const FigureChoice& Proposed) {
    FigureRequests.push_back(Proposed);
    if (FigureAnswers.empty()) return Proposed;
    Events.push_back("figure");
    return *Take(FigureAnswers);
}

bool ScriptedPrompts::Print(QPrinter& Printer, const PrintDialogRequest& Request) {
    Events.push_back("print");
    PrintRequests.push_back(Request);
    // Comes before the queue, so answers in PrintAnswers stay there and AllAnswersUsed then
    // reports false.
    if (PrintDialogs) return PrintDialogs->Print(Printer, Request);
    if (auto Answer = Take(PrintAnswers)) return *Answer;
    if (Fallback) {
        ++Unscripted;
        return Fallback->Print();
    }
    ADD_FAILURE() << "unexpected print dialog";
    return false;
}

bool ScriptedPrompts::PrinterSetup(QPrinter& Printer, int HelpContext) {
    Events.push_back("setup");
    SetupRequests.push_back(HelpContext);
    if (PrintDialogs) return PrintDialogs->PrinterSetup(Printer, HelpContext);
    if (auto Answer = Take(SetupAnswers)) return *Answer;
    if (Fallback) {
        ++Unscripted;
        return Fallback->PrinterSetup();
    }
    ADD_FAILURE() << "unexpected printer set-up";
    return false;
}

void ScriptedPrompts::StandardError(const QString& Text) {
    Events.push_back("error");
    StandardErrors.push_back(Text);
}

void ScriptedPrompts::ChooseOpen(const QString& FileName, int FilterIndex) {
    OpenAnswers.push_back(FileChoice{FileName, FilterIndex});
}

void ScriptedPrompts::ChooseSave(const QString& FileName, int FilterIndex) {
    SaveAnswers.push_back(FileChoice{FileName, FilterIndex});
}

bool ScriptedPrompts::AllAnswersUsed() const {
    return Answers.empty() && OpenAnswers.empty() && SaveAnswers.empty() && PrintAnswers.empty() &&
           SetupAnswers.empty() && FigureAnswers.empty();
}

} // namespace tessel::ui::test
