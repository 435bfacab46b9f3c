// A disk for tests: the system's calls, counted by kind, except one chosen
// call, which fails with a chosen errno instead of being made (a close
// closes the descriptor all the same, as the system's does when it reports
// an error).
#ifndef SAMTAL_POSIX_FAILING_DISK_H
#define SAMTAL_POSIX_FAILING_DISK_H

#include <cerrno>

#include "posix/disk.h"

namespace samtal {

enum class disk_call : unsigned char {
  open_at, read, seek, write, fsync, close, rename_at, link_at, unlink_at, stat,
};
inline constexpr int disk_call_kinds = 10;

struct disk_fault {
  disk_call call = disk_call::open_at;
  int nth = 0;  // the call of that kind that fails, from 1; 0: none fails
  int error = EIO;
};

// Puts the failing disk in use, with `fault` and every count at 0, for as
// long as it lives; then the disk that was in use before is again.
struct failing_disk {
  explicit failing_disk(const disk_fault& fault);
  ~failing_disk();
  failing_disk(const failing_disk&) = delete;
  failing_disk& operator=(const failing_disk&) = delete;

  // The calls of that kind made so far, the one that failed included.
  int calls(disk_call kind) const;
  // Whether the chosen call has come and failed.
  bool failed() const;

  const disk* before;
};

}  // namespace samtal

#endif
