// The retry after a call that a signal interrupted, written once.
#ifndef SAMTAL_POSIX_INTERRUPTED_H
#define SAMTAL_POSIX_INTERRUPTED_H

#include <cerrno>

namespace samtal {

// Makes `call` again for as long as it fails with EINTR; what it returned
// last.
template <class Call>
auto retry_interrupted(Call call) {
  for (;;) {
    const auto result = call();
    if (result >= 0 || errno != EINTR) return result;
  }
}

}  // namespace samtal

#endif
