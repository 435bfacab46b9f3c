// The calls a save and a load make of the file system, gathered as one set
// of function pointers, so that a test can put in its place a set that fails
// a chosen call (failing_disk.h). Each is the system call of its name, made
// again when a signal interrupted it (close excepted: a descriptor is closed
// even when its close reports an error).
#ifndef SAMTAL_POSIX_DISK_H
#define SAMTAL_POSIX_DISK_H

#include <sys/types.h>

#include <cstddef>

namespace samtal {

struct disk {
  int (*open_at)(int folder, const char* name, int flags, mode_t mode);
  ssize_t (*read)(int fd, void* data, std::size_t size);
  // From `offset` on, leaving the descriptor's own offset alone, so that two
  // readers can read one file side by side.
  ssize_t (*read_at)(int fd, void* data, std::size_t size, off_t offset);
  ssize_t (*write)(int fd, const void* data, std::size_t size);
  int (*fsync)(int fd);
  int (*close)(int fd);
  // Within one folder.
  int (*rename_at)(int folder, const char* from, const char* to);
  int (*link_at)(int folder, const char* from, const char* to);
  int (*unlink_at)(int folder, const char* name);
};

// The system's own calls.
extern const disk system_disk;

// The calls that saves and loads make: the system's, unless a test has put
// others in their place.
const disk& current_disk();
void use_disk(const disk& calls);

}  // namespace samtal

#endif
