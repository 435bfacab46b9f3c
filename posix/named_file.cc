#include "posix/named_file.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

#include "posix/disk.h"

namespace samtal {

namespace {

// As many links as the system follows in one name (MAXSYMLINKS).
constexpr int most_links = 40;

// Closes `fd` keeping the errno of the failure that made the caller give up;
// -1.
int fail_closing(int fd, int error) {
  current_disk().close(fd);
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

int open_folder(int base, const std::string& path) {
  const disk& d = current_disk();
  const int fd = d.open_at(base, path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
  if (fd >= 0 || errno != EACCES) return fd;
  return d.open_at(base, path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC, 0);
}

bool in_process_file_system(int folder) {
  struct statfs fs;
  return ::fstatfs(folder, &fs) == 0 && fs.f_type == PROC_SUPER_MAGIC;
}

enum class link_taken { refused, followed, into_descriptor };

// Follows the link file.name in file.folder, if the rule allows it: to the
// folder and name it holds, or, for a link into a descriptor, to the file
// opened through it (`flags`).
link_taken take_link(named_file& file, int flags) {
  const disk& d = current_disk();
  // The link itself, so that its owner and its text are those of one link
  // whatever happens to the name meanwhile.
  const int link = d.open_at(file.folder, file.name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC, 0);
  if (link < 0) return link_taken::refused;
  struct stat link_status, folder_status;
  if (::fstat(link, &link_status) != 0 || ::fstat(file.folder, &folder_status) != 0) {
    fail_closing(link, errno);
    return link_taken::refused;
  }
  if (!S_ISLNK(link_status.st_mode)) {
    // Replaced by a file since it was found to be a link: opened again.
    d.close(link);
    return link_taken::followed;
  }
  if (!may_follow_link(link_status, folder_status)) {
    fail_closing(link, EACCES);
    return link_taken::refused;
  }
  if (in_process_file_system(file.folder)) {
    d.close(link);
    const int fd = d.open_at(file.folder, file.name.c_str(), flags, 0);
    if (fd < 0) return link_taken::refused;
    file.fd = blocking(fd);
    file.through_descriptor = true;
    return file.fd < 0 ? link_taken::refused : link_taken::into_descriptor;
  }
  std::string text(PATH_MAX, '\0');
  const ssize_t n = ::readlinkat(link, "", text.data(), text.size());
  const int error = errno;
  d.close(link);
  if (n < 0 || static_cast<std::size_t>(n) == text.size()) {
    errno = n < 0 ? error : ENAMETOOLONG;
    return link_taken::refused;
  }
  text.resize(static_cast<std::size_t>(n));
  std::string name;
  const int folder = open_folder_at(file.folder, text, name);
  if (folder < 0) return link_taken::refused;
  d.close(file.folder);
  file.folder = folder;
  file.name = std::move(name);
  return link_taken::followed;
}

}  // namespace

bool may_follow_link(const struct stat& link, const struct stat& folder) {
  return link.st_uid == ::geteuid() || link.st_uid == folder.st_uid ||
         (folder.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

int open_folder_at(int base, const std::string& path, std::string& name) {
  const auto slash = path.rfind('/');
  name = slash == std::string::npos ? path : path.substr(slash + 1);
  if (name.empty()) {
    errno = path.empty() ? ENOENT : EISDIR;
    return -1;
  }
  if (slash == std::string::npos) return open_folder(base, ".");
  return open_folder(base, slash == 0 ? std::string("/") : path.substr(0, slash));
}

bool open_named(const std::string& path, int flags, named_file& file) {
  file = named_file();
  file.folder = open_folder_at(AT_FDCWD, path, file.name);
  if (file.folder < 0) return false;
  flags |= O_NONBLOCK | O_CLOEXEC;
  for (int links = 0; links <= most_links; ++links) {
    const int fd = current_disk().open_at(file.folder, file.name.c_str(), flags | O_NOFOLLOW, 0);
    if (fd >= 0) {
      file.fd = blocking(fd);
      return file.fd >= 0;
    }
    if (errno != ELOOP) {
      file.absent = errno == ENOENT;
      return false;
    }
    // The name is a link.
    switch (take_link(file, flags)) {
      case link_taken::refused: return false;
      case link_taken::into_descriptor: return true;
      case link_taken::followed: break;
    }
  }
  errno = ELOOP;
  return false;
}

void close_named(named_file& file) {
  const int error = errno;
  if (file.fd >= 0) current_disk().close(file.fd);
  if (file.folder >= 0) current_disk().close(file.folder);
  file.fd = -1;
  file.folder = -1;
  errno = error;
}

int open_for_reading(const std::string& path) {
  named_file file;
  const bool opened = open_named(path, O_RDONLY | O_NOCTTY, file);
  const int fd = file.fd;
  file.fd = -1;
  close_named(file);
  if (!opened) return -1;
  struct stat st;
  if (::fstat(fd, &st) != 0) return fail_closing(fd, errno);
  if (S_ISDIR(st.st_mode)) return fail_closing(fd, EISDIR);
  return fd;
}

}  // namespace samtal
