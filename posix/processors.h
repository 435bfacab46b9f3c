// How many processors the process may run on: those of its affinity mask
// (taskset, a container's limit), or where that cannot be read, those
// online.
#ifndef SAMTAL_POSIX_PROCESSORS_H
#define SAMTAL_POSIX_PROCESSORS_H

namespace samtal {

unsigned processors_to_run_on();

}  // namespace samtal

#endif
