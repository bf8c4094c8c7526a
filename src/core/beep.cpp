/*
 * Calls one replaceable, process-wide handler, or does nothing while none is set.
 */
#include "beep.h"

#include <utility>

namespace tessel {

namespace {
BeepHandler& CurrentHandler() {
    // Constructed on first call, so static initialisers may use it.
    static BeepHandler Handler;
    return Handler;
}
} // namespace

void Beep() {
    if (auto& Handler = CurrentHandler()) Handler();
}

BeepHandler SetBeepHandler(BeepHandler Handler) {
    return std::exchange(CurrentHandler(), std::move(Handler));
}

} // namespace tessel
