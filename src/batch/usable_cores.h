#pragma once

#include <string>

namespace tessel::batch {

// The cores the process may run on: fewer than the machine has under
// taskset, in a container given a share, or beside other work pinned
// elsewhere; 0 when the system does not say.
unsigned UsableCores();

// The threads the chart of a graph file is worth, at most Most: one for
// every 16 MB of the file (about 340 000 points), one at least. On less the
// threads cost more processor time than they save: a chart of 21 series of
// 10 000 points takes a third more of it on eight threads than on one. A
// file of no known size (a pipe) is worth Most.
unsigned ThreadsWorthTheChart(const std::string& FileName, unsigned Most);

} // namespace tessel::batch
