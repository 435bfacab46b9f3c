#include "posix/file_io.h"

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/random.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <ctime>

namespace samtal {

namespace {

// Closes `fd` keeping the errno of the failure that made the caller give up.
int fail_closing(int fd, int error) {
  ::close(fd);
  errno = error;
  return -1;
}

// Clears O_NONBLOCK, so that the descriptor blocks as usual; -1 (and `fd`
// closed) on failure.
int blocking(int fd) {
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    return fail_closing(fd, errno);
  }
  return fd;
}

int open_folder(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0 || errno != EACCES) return fd;
  return ::open(path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
}

}  // namespace

bool write_all(int fd, const void* data, std::size_t size) {
  const auto* p = static_cast<const unsigned char*>(data);
  while (size > 0) {
    const ssize_t n = ::write(fd, p, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = EIO;
      return false;
    }
    p += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

ssize_t read_some(int fd, void* data, std::size_t size) {
  for (;;) {
    const ssize_t n = ::read(fd, data, size);
    if (n >= 0 || errno != EINTR) return n;
  }
}

bool read_whole(int fd, std::vector<unsigned char>& bytes) {
  unsigned char block[1 << 16];
  for (;;) {
    const ssize_t n = read_some(fd, block, sizeof block);
    if (n < 0) return false;
    if (n == 0) return true;
    bytes.insert(bytes.end(), block, block + n);
  }
}

int open_for_reading(const std::string& path) {
  // O_NONBLOCK keeps the open of a FIFO from waiting for a writer; reads
  // then wait as they normally do.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return -1;
  struct stat st;
  if (::fstat(fd, &st) != 0) return fail_closing(fd, errno);
  if (S_ISDIR(st.st_mode)) return fail_closing(fd, EISDIR);
  return blocking(fd);
}

int open_folder_of(const std::string& path, std::string& name) {
  const auto slash = path.rfind('/');
  name = slash == std::string::npos ? path : path.substr(slash + 1);
  if (name.empty()) {
    errno = path.empty() ? ENOENT : EISDIR;
    return -1;
  }
  if (slash == std::string::npos) return open_folder(".");
  return open_folder(slash == 0 ? std::string("/") : path.substr(0, slash));
}

int open_without_waiting(int folder, const std::string& name, int flags,
                         mode_t mode, bool through_descriptors) {
  flags |= O_NONBLOCK | O_CLOEXEC;
  int fd = -1;
  bool opened = false;
#ifdef SYS_openat2
  if (!through_descriptors) {
    open_how how{};
    how.flags = static_cast<std::uint64_t>(flags);
    how.mode = (flags & O_CREAT) != 0 ? mode : 0;
    how.resolve = RESOLVE_NO_MAGICLINKS;
    do {
      fd = static_cast<int>(
          ::syscall(SYS_openat2, folder, name.c_str(), &how, sizeof how));
    } while (fd < 0 && errno == EINTR);
    opened = fd >= 0 || errno != ENOSYS;
  }
#endif
  if (!opened) {
    do {
      fd = ::openat(folder, name.c_str(), flags, mode);
    } while (fd < 0 && errno == EINTR);
  }
  return fd < 0 ? -1 : blocking(fd);
}

int open_folder_holding(int fd, std::string& name) {
  const std::string link = "/proc/self/fd/" + std::to_string(fd);
  std::string path(PATH_MAX, '\0');
  const ssize_t n = ::readlink(link.c_str(), path.data(), path.size());
  if (n < 0) return -1;
  if (static_cast<std::size_t>(n) == path.size()) {
    errno = ENAMETOOLONG;
    return -1;
  }
  path.resize(static_cast<std::size_t>(n));
  // Anything but an absolute path (a pipe, a socket) has no name to use.
  if (path.empty() || path.front() != '/') {
    errno = ENOENT;
    return -1;
  }
  const int folder = open_folder_of(path, name);
  if (folder < 0) return -1;
  struct stat opened, named;
  if (::fstat(fd, &opened) != 0) return fail_closing(folder, errno);
  if (::fstatat(folder, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0 ||
      !same_file(opened, named)) {
    // Renamed or removed since it was opened, or a deleted file's name.
    return fail_closing(folder, ENOENT);
  }
  return folder;
}

int create_unique_file(int folder, std::string& name) {
  static constexpr char letters[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  constexpr int letter_count = sizeof letters - 1;
  constexpr std::size_t random_part = 6;
  if (name.size() < random_part) {
    errno = EINVAL;
    return -1;
  }
  for (int attempt = 0; attempt < 100; ++attempt) {
    unsigned char random[random_part];
    unpredictable_bytes(random, sizeof random);
    for (std::size_t i = 0; i < random_part; ++i) {
      name[name.size() - random_part + i] = letters[random[i] % letter_count];
    }
    int fd;
    do {
      fd = ::openat(folder, name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC,
                    0600);
    } while (fd < 0 && errno == EINTR);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

void unpredictable_bytes(void* data, std::size_t size) {
  auto* p = static_cast<unsigned char*>(data);
  std::size_t left = size;
  while (left > 0) {
    const ssize_t n = ::getrandom(p, left, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  if (left == 0) return;
  static std::uint64_t calls = 0;
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  std::uint64_t state = static_cast<std::uint64_t>(now.tv_nsec) ^
                        (static_cast<std::uint64_t>(now.tv_sec) << 30) ^
                        (static_cast<std::uint64_t>(::getpid()) << 40) ^
                        reinterpret_cast<std::uintptr_t>(&calls) ^ ++calls;
  // splitmix64: every byte depends on every bit of the state.
  while (left > 0) {
    state += 0x9E3779B97F4A7C15ull;
    std::uint64_t z = state;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    for (int i = 0; i < 8 && left > 0; ++i, --left) {
      *p++ = static_cast<unsigned char>(z >> (8 * i));
    }
  }
}

}  // namespace samtal
