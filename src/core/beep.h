#pragma once

#include <functional>

namespace tessel {

// The program's one beep. Core code calls Beep(); the program installs the
// platform's beep and tests install a counter.
void Beep();

using BeepHandler = std::function<void()>;
// Installs Handler and returns the one it replaces. An empty handler is silent.
BeepHandler SetBeepHandler(BeepHandler Handler);

} // namespace tessel
