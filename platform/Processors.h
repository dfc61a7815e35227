#pragma once

namespace pelmorra::os {

// How many processors this process may run on: the cores of the machine, or fewer when the
// process is pinned to some of them. At least 1.
unsigned usableProcessorCount();

} // namespace pelmorra::os
