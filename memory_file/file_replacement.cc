#include "memory_file/file_replacement.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

namespace samtal {

namespace {

// As many links as the system itself follows before it gives up.
constexpr int most_link_hops = 40;

// The folder part of a path, with its slash ("" for a bare name).
std::string folder_of(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Follows symbolic links from `name` to the file they lead to, which need
// not exist yet. False when the links run in a loop or cannot be read.
bool follow_links(const std::string& name, std::string& target) {
  target = name;
  for (int hop = 0; hop <= most_link_hops; ++hop) {
    struct stat st;
    if (::lstat(target.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return true;
    std::vector<char> to(static_cast<std::size_t>(st.st_size) + 256);
    const ssize_t n = ::readlink(target.c_str(), to.data(), to.size());
    if (n <= 0 || static_cast<std::size_t>(n) == to.size()) return false;
    std::string next(to.data(), static_cast<std::size_t>(n));
    target = next.front() == '/' ? next : folder_of(target) + next;
  }
  return false;
}

mode_t new_file_mode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

void close_quietly(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

// Makes the rename itself durable.
void sync_folder(const std::string& path) {
  const std::string folder = folder_of(path);
  const int fd = ::open(folder.empty() ? "." : folder.c_str(),
                        O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

bool begin_replacement(file_replacement& file, const std::string& name) {
  file = file_replacement();
  if (!follow_links(name, file.target)) return false;

  struct stat st;
  const bool exists = ::stat(file.target.c_str(), &st) == 0;
  if (!exists && errno != ENOENT) return false;
  if (exists && !S_ISREG(st.st_mode)) {
    file.fd = ::open(file.target.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    return file.fd >= 0;
  }
  // A file that could not be opened for writing in place is not replaced.
  if (exists && ::faccessat(AT_FDCWD, file.target.c_str(), W_OK, AT_EACCESS) != 0) {
    return false;
  }

  file.temporary = folder_of(file.target) + ".samtal-XXXXXX";
  file.fd = ::mkostemp(file.temporary.data(), O_CLOEXEC);
  if (file.fd < 0) {
    file.temporary.clear();
    return false;
  }
  if (exists && ::fchown(file.fd, st.st_uid, st.st_gid) != 0) {
    // Not allowed to give the file away: it keeps this process's owner.
  }
  const mode_t mode = exists ? (st.st_mode & 07777) : new_file_mode();
  if (::fchmod(file.fd, mode) != 0) {
    abandon_replacement(file);
    return false;
  }
  return true;
}

bool finish_replacement(file_replacement& file) {
  if (file.temporary.empty()) {
    const bool closed = ::close(file.fd) == 0;
    file.fd = -1;
    return closed;
  }
  const bool synced = ::fsync(file.fd) == 0;
  const bool closed = ::close(file.fd) == 0;
  file.fd = -1;
  if (!synced || !closed ||
      ::rename(file.temporary.c_str(), file.target.c_str()) != 0) {
    abandon_replacement(file);
    return false;
  }
  file.temporary.clear();
  sync_folder(file.target);
  return true;
}

void abandon_replacement(file_replacement& file) {
  close_quietly(file.fd);
  if (!file.temporary.empty()) ::unlink(file.temporary.c_str());
  file.temporary.clear();
}

}  // namespace samtal
