#include "usable_cores.h"

#include <sched.h>

namespace tessel::batch {

unsigned UsableCores() {
    cpu_set_t Set;
    CPU_ZERO(&Set);
    if (::sched_getaffinity(0, sizeof Set, &Set) != 0) return 0;
    return unsigned(CPU_COUNT(&Set));
}

} // namespace tessel::batch
