/*
 * Keeps the one Prompts object that the program's dialogs go through, and builds the common
 * messages on top of it.
 */
#include "ui/prompts.h"

#include "ui/qt_prompts.h"

#include <utility>

namespace tessel::ui {

namespace {
std::unique_ptr<Prompts>& Installed() {
    static std::unique_ptr<Prompts> Current;
    return Current;
}
} // namespace

Prompts& CurrentPrompts() {
    // The Qt prompts are made at the first use that finds nothing installed, so installing null
    // brings fresh ones at the next call.
    if (!Installed()) InstallPrompts(std::make_unique<QtPrompts>());
    return *Installed();
}

std::unique_ptr<Prompts> InstallPrompts(std::unique_ptr<Prompts> P) {
    std::unique_ptr<Prompts> Old = std::exchange(Installed(), std::move(P));
    return Old;
}

bool ConfirmDataLoss() {
    return CurrentPrompts().Message(QStringLiteral("Possible data loss. Continue?"),
                                    MessageIcon::Warning, YesAbortButtons) == MessageButton::Yes;
}

void ShowLimitMessage(const QString& Text) {
    CurrentPrompts().Beep();
    ShowErrorMessage(Text);
}

void ShowErrorMessage(const QString& Text) {
    CurrentPrompts().Message(Text, MessageIcon::Error, OkButton);
}

} // namespace tessel::ui
