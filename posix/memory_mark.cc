#include "posix/memory_mark.h"

#include <fcntl.h>
#include <unistd.h>

#include "posix/disk.h"
#include "posix/file_io.h"
#include "posix/named_file.h"

namespace samtal {

namespace {

// The byte marked: far beyond any memory file's end, so that no lock of
// another program on the file's contents meets it ("SAMTAL" in ASCII).
constexpr off_t marked_byte = 0x53414D54414C;

struct flock mark_lock(short type) {
  struct flock lock {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = marked_byte;
  lock.l_len = 1;
  lock.l_pid = 0;  // required of open file description locks
  return lock;
}

}  // namespace

int mark_memory_file(const std::string& path, const struct stat& expected) {
  if (!S_ISREG(expected.st_mode)) return -1;
  const int fd = open_for_reading(path);
  if (fd < 0) return -1;
  struct stat st;
  struct flock lock = mark_lock(F_RDLCK);
  if (::fstat(fd, &st) != 0 || !same_file(st, expected) || ::fcntl(fd, F_OFD_SETLK, &lock) != 0) {
    current_disk().close(fd);
    return -1;
  }
  return fd;
}

bool marked_elsewhere(int fd) {
  // A write lock would conflict with every read lock but this
  // description's own: the kernel names one, if there is one.
  struct flock lock = mark_lock(F_WRLCK);
  return ::fcntl(fd, F_OFD_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
}

}  // namespace samtal
