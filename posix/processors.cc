/*
 * Asks for the affinity mask first, then for the count online, and settles for 1 when both fail.
 */
#include "posix/processors.h"

#include <sched.h>
#include <unistd.h>

namespace samtal {

unsigned processors_to_run_on() {
  cpu_set_t allowed;
  if (::sched_getaffinity(0, sizeof allowed, &allowed) == 0) {
    return static_cast<unsigned>(CPU_COUNT(&allowed));
  }
  const long online = ::sysconf(_SC_NPROCESSORS_ONLN);
  return online > 0 ? static_cast<unsigned>(online) : 1;
}

}  // namespace samtal
