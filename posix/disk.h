// The calls a save and a load make of the file system, gathered as one set
// of function pointers, so that a test can put in its place a set that fails
// a chosen call (failing_disk.h). Each is the system call of its name, made
// again when a signal interrupted it (close excepted: a descriptor is closed
// even when its close reports an error).
#ifndef SAMTAL_POSIX_DISK_H
#define SAMTAL_POSIX_DISK_H

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>

namespace samtal {

struct disk {
  int (*open_at)(int folder, const char* name, int flags, mode_t mode);
  ssize_t (*read)(int fd, void* data, std::size_t size);
  // lseek(fd, offset, SEEK_SET): the next read starts at byte `offset`.
  off_t (*seek)(int fd, off_t offset);
  ssize_t (*write)(int fd, const void* data, std::size_t size);
  int (*fsync)(int fd);
  int (*close)(int fd);
  // Within one folder.
  int (*rename_at)(int folder, const char* from, const char* to);
  int (*link_at)(int folder, const char* from, const char* to);
  int (*unlink_at)(int folder, const char* name);
  // stat(2) of a path, following links.
  int (*stat)(const char* path, struct stat* st);
};

// The system's own calls.
extern const disk system_disk;

// The calls that saves and loads make: the system's, unless a test has put
// others in their place.
const disk& current_disk();
void use_disk(const disk& calls);

}  // namespace samtal

#endif
