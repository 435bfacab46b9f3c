#include "memory_file/file_replacement.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <new>

#include "memory_file/save_signals.h"
#include "posix/file_io.h"

namespace samtal {

namespace {

constexpr int write_flags = O_WRONLY | O_NOCTTY;

// Makes the temporary file beside the target, with the mode (and owner) of
// `existing`, or the mode a new file gets.
bool make_temporary(file_replacement& file, const struct stat* existing) {
  file.temporary = ".samtal-XXXXXX";
  file.fd = create_unique_file(file.folder, file.temporary);
  if (file.fd < 0) {
    file.temporary.clear();
    return false;
  }
  file.temporary_entry =
      remove_on_signal(file.folder, file.temporary.c_str(), nullptr);
  if (existing != nullptr &&
      ::fchown(file.fd, existing->st_uid, existing->st_gid) != 0) {
    // Not allowed to give the file away: it keeps this process's owner.
  }
  mode_t mode;
  if (existing != nullptr) {
    mode = existing->st_mode & 07777;
  } else {
    mode = ::umask(0);
    ::umask(mode);
    mode = 0666 & ~mode;
  }
  return ::fchmod(file.fd, mode) == 0;
}

// A descriptor of the program's own output (1 or 2) that is open for
// writing on the file `st`, duplicated; -1 when there is none. Writing the
// memory through it, the memory and the program's texts share one offset,
// where a second opening of the file would write over them or they over it.
int own_output_on(const struct stat& st) {
  for (const int own : {STDOUT_FILENO, STDERR_FILENO}) {
    struct stat open_file;
    const int flags = ::fcntl(own, F_GETFL);
    if (flags < 0 || (flags & O_ACCMODE) == O_RDONLY) continue;
    if (::fstat(own, &open_file) == 0 && same_file(open_file, st)) {
      return ::fcntl(own, F_DUPFD_CLOEXEC, 0);
    }
  }
  return -1;
}

// Finds what `name` in file.folder leads to, the system following the
// links, and prepares to write it: directly, or through a temporary file in
// the folder that holds it (file.folder and file.target then name it).
bool open_target(file_replacement& file, const std::string& name) {
  int fd = open_without_waiting(file.folder, name, write_flags, 0, false);
  bool through_descriptor = false;
  if (fd < 0 && errno == ELOOP) {
    // A link into an open descriptor (links in a loop fail again).
    fd = open_without_waiting(file.folder, name, write_flags | O_APPEND, 0, true);
    through_descriptor = fd >= 0;
  }
  if (fd < 0 && errno == ENOENT) {
    struct stat st;
    if (::fstatat(file.folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
      if (errno != ENOENT) return false;
      file.target = name;
      return make_temporary(file, nullptr);
    }
    if (!S_ISLNK(st.st_mode)) return false;
    fd = open_without_waiting(file.folder, name, write_flags | O_CREAT, 0666, false);
    file.created = fd >= 0;
  }
  if (fd < 0) return false;

  struct stat st;
  if (::fstat(fd, &st) != 0) {
    ::close(fd);
    return false;
  }
  if (through_descriptor || !S_ISREG(st.st_mode)) {
    const int own = S_ISREG(st.st_mode) ? own_output_on(st) : -1;
    if (own >= 0) {
      ::close(fd);
      fd = own;
    }
    file.fd = fd;
    return true;
  }
  struct stat named;
  if (::fstatat(file.folder, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
      same_file(named, st)) {
    file.target = name;
  } else {
    // Reached through a link: the file is replaced in its own folder.
    const int holding = open_folder_holding(fd, file.target);
    if (holding < 0) {
      ::close(fd);
      return false;
    }
    ::close(file.folder);
    file.folder = holding;
  }
  ::close(fd);
  if (file.created) {
    file.created_file = st;
    file.created_entry =
        remove_on_signal(file.folder, file.target.c_str(), &file.created_file);
  }
  return make_temporary(file, &st);
}

void end_replacement(file_replacement& file) {
  if (file.folder >= 0) ::close(file.folder);
  file.folder = -1;
  end_save_signals();
}

}  // namespace

bool begin_replacement(file_replacement& file, const std::string& name) {
  file = file_replacement();
  std::string base;
  file.folder = open_folder_of(name, base);
  if (file.folder < 0) return false;
  begin_save_signals();
  // Whatever is created here is listed for removal before an ending signal
  // can come.
  hold_ending_signals();
  bool opened = false;
  try {
    opened = open_target(file, base);
  } catch (const std::bad_alloc&) {
    // Out of memory for a name: the replacement cannot begin.
  }
  if (!opened) abandon_replacement(file);
  release_ending_signals();
  return opened;
}

bool finish_replacement(file_replacement& file) {
  if (file.folder < 0) return false;
  const bool synced = file.temporary.empty() || ::fsync(file.fd) == 0;
  const bool closed = ::close(file.fd) == 0;
  file.fd = -1;
  if (file.temporary.empty()) {
    end_replacement(file);
    return closed;
  }
  if (!synced || !closed ||
      ::renameat(file.folder, file.temporary.c_str(), file.folder,
                 file.target.c_str()) != 0) {
    abandon_replacement(file);
    return false;
  }
  keep_on_signal(file.temporary_entry);
  keep_on_signal(file.created_entry);
  file.temporary.clear();
  file.created = false;
  // Makes the rename itself durable.
  ::fsync(file.folder);
  end_replacement(file);
  return true;
}

void abandon_replacement(file_replacement& file) {
  if (file.folder < 0) return;
  if (file.fd >= 0) ::close(file.fd);
  file.fd = -1;
  if (!file.temporary.empty()) {
    ::unlinkat(file.folder, file.temporary.c_str(), 0);
    keep_on_signal(file.temporary_entry);
    file.temporary.clear();
  }
  if (file.created) {
    struct stat now;
    if (::fstatat(file.folder, file.target.c_str(), &now, AT_SYMLINK_NOFOLLOW) == 0 &&
        same_file(now, file.created_file)) {
      ::unlinkat(file.folder, file.target.c_str(), 0);
    }
    keep_on_signal(file.created_entry);
    file.created = false;
  }
  end_replacement(file);
}

}  // namespace samtal
