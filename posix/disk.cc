/*
 * Wraps each system call in a plain function, gathers the functions in system_disk, and lets
 * current_disk() hand out the set that use_disk() chose last.
 */
#include "posix/disk.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

#include "posix/interrupted.h"

namespace samtal {

namespace {

// The leading :: in these wrappers reaches the system's function; without it a wrapper such as
// read would call itself.
int open_at(int folder, const char* name, int flags, mode_t mode) {
  return retry_interrupted([&] { return ::openat(folder, name, flags, mode); });
}

ssize_t read(int fd, void* data, std::size_t size) {
  return retry_interrupted([&] { return ::read(fd, data, size); });
}

off_t seek(int fd, off_t offset) { return ::lseek(fd, offset, SEEK_SET); }

ssize_t write(int fd, const void* data, std::size_t size) {
  return retry_interrupted([&] { return ::write(fd, data, size); });
}

int fsync(int fd) {
  return retry_interrupted([&] { return ::fsync(fd); });
}

// Not retried: the number may already belong to another file, which a second close would shut.
int close(int fd) { return ::close(fd); }

int rename_at(int folder, const char* from, const char* to) {
  return retry_interrupted([&] { return ::renameat(folder, from, folder, to); });
}

int link_at(int folder, const char* from, const char* to) {
  return retry_interrupted([&] { return ::linkat(folder, from, folder, to, 0); });
}

int unlink_at(int folder, const char* name) {
  return retry_interrupted([&] { return ::unlinkat(folder, name, 0); });
}

int stat(const char* path, struct stat* st) { return ::stat(path, st); }

// Only the address is kept, so a set given to use_disk must outlive its use.
const disk* in_use = &system_disk;

}  // namespace

// Filled by position: the order must match the members of disk.
const disk system_disk = {open_at,   read,    seek,      write, fsync, close,
                          rename_at, link_at, unlink_at, stat};

const disk& current_disk() { return *in_use; }

void use_disk(const disk& calls) { in_use = &calls; }

}  // namespace samtal
