#pragma once

namespace tessel::batch {

// The cores the process may run on: fewer than the machine has under
// taskset, in a container given a share, or beside other work pinned
// elsewhere; 0 when the system does not say.
unsigned UsableCores();

} // namespace tessel::batch
