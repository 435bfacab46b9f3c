/*
 * Stands between the callers of current_disk() and system_disk: each wrapper first asks fails(),
 * which counts the call and decides whether it goes on to the system. The constructor resets the
 * shared record before it puts the set in use, and the destructor puts the earlier set back. The
 * record belongs to the whole program and is kept without a lock.
 */
#include "posix/failing_disk.h"

#include <unistd.h>

namespace samtal {

namespace {

// One failing disk is in use at a time; its function pointers take no
// argument of their own, so what they need lives here.
disk_fault chosen;
// Indexed by the value of disk_call, so disk_call_kinds must grow with that enum.
int counts[disk_call_kinds];
bool has_failed = false;

// Counts a call of `kind`; true when it is the one that fails (errno set).
bool fails(disk_call kind) {
  // Counted before the comparison, so the first call is 1 and an nth of 0 matches none. With write
  // and nth 2, the first write goes through, the second fails and the third goes through again.
  const int n = ++counts[static_cast<int>(kind)];
  if (kind != chosen.call || n != chosen.nth) return false;
  has_failed = true;
  errno = chosen.error;
  return true;
}

int open_at(int folder, const char* name, int flags, mode_t mode) {
  return fails(disk_call::open_at) ? -1 : system_disk.open_at(folder, name, flags, mode);
}

ssize_t read(int fd, void* data, std::size_t size) {
  return fails(disk_call::read) ? -1 : system_disk.read(fd, data, size);
}

off_t seek(int fd, off_t offset) { return fails(disk_call::seek) ? -1 : system_disk.seek(fd, offset); }

ssize_t write(int fd, const void* data, std::size_t size) {
  return fails(disk_call::write) ? -1 : system_disk.write(fd, data, size);
}

int fsync(int fd) { return fails(disk_call::fsync) ? -1 : system_disk.fsync(fd); }

int close(int fd) {
  if (!fails(disk_call::close)) return system_disk.close(fd);
  // The real close may change errno, so the chosen error is put back after it.
  const int error = errno;
  system_disk.close(fd);
  errno = error;
  return -1;
}

int rename_at(int folder, const char* from, const char* to) {
  return fails(disk_call::rename_at) ? -1 : system_disk.rename_at(folder, from, to);
}

int link_at(int folder, const char* from, const char* to) {
  return fails(disk_call::link_at) ? -1 : system_disk.link_at(folder, from, to);
}

int unlink_at(int folder, const char* name) {
  return fails(disk_call::unlink_at) ? -1 : system_disk.unlink_at(folder, name);
}

int stat(const char* path, struct stat* st) {
  return fails(disk_call::stat) ? -1 : system_disk.stat(path, st);
}

const disk failing = {open_at,   read,    seek,      write, fsync, close,
                      rename_at, link_at, unlink_at, stat};

}  // namespace

// `before` is taken ahead of use_disk, which would otherwise leave it pointing at `failing`
// itself.
failing_disk::failing_disk(const disk_fault& fault) : before(&current_disk()) {
  chosen = fault;
  for (int& count : counts) count = 0;
  has_failed = false;
  use_disk(failing);
}

failing_disk::~failing_disk() { use_disk(*before); }

int failing_disk::calls(disk_call kind) const { return counts[static_cast<int>(kind)]; }

bool failing_disk::failed() const { return has_failed; }

}  // namespace samtal
