#include "saving/file_replacement.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <new>
#include <string_view>

#include "saving/fitted_name.h"
#include "saving/save_signals.h"
#include "posix/disk.h"
#include "posix/file_io.h"
#include "posix/named_file.h"

namespace samtal {

namespace {

// A regular file is opened only to learn that it may be written; a
// descriptor or a device is written at its end.
constexpr int write_flags = O_WRONLY | O_NOCTTY | O_APPEND;

constexpr char temporary_pattern[] = ".samtal-XXXXXX";

// Makes the temporary file beside the target, with the mode (and owner) of
// `existing` less the bits `limit` lacks, or for a new file `limit` (the
// mode the umask gives for any_mode).
bool make_temporary(file_replacement& file, const struct stat* existing, mode_t limit) {
  file.temporary = temporary_pattern;
  file.fd = create_unique_file(file.folder, file.temporary);
  if (file.fd < 0) {
    file.temporary.clear();
    return false;
  }
  file.temporary_entry = remove_on_signal(file.folder, file.temporary.c_str());
  if (existing != nullptr &&
      ::fchown(file.fd, existing->st_uid, existing->st_gid) != 0) {
    // Not allowed to give the file away: it keeps this process's owner.
  }
  mode_t mode;
  if (existing != nullptr) {
    mode = existing->st_mode & (07000 | limit);
  } else if (limit != any_mode) {
    mode = limit;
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

// Finds what `name` leads to and prepares to write it: directly, or through
// a temporary file in the folder that holds it (file.folder and file.target
// then name it).
bool open_target(file_replacement& file, const std::string& name, mode_t mode) {
  named_file named;
  const bool opened = open_named(name, write_flags, named);
  file.folder = named.folder;
  named.folder = -1;
  if (!opened) {
    if (!named.absent) return false;
    file.target = named.name;
    return make_temporary(file, nullptr, mode);
  }
  struct stat st;
  if (::fstat(named.fd, &st) != 0) {
    close_named(named);
    return false;
  }
  if (named.through_descriptor || !S_ISREG(st.st_mode)) {
    const int own = S_ISREG(st.st_mode) ? own_output_on(st) : -1;
    if (own >= 0) {
      close_named(named);
      named.fd = own;
    }
    file.fd = named.fd;
    return true;
  }
  close_named(named);
  file.target = named.name;
  file.replacing = true;
  return make_temporary(file, &st, mode);
}

// Whether `a` and `b`, names in `folder`, are links to one file.
bool names_one_file(int folder, const std::string& a, const std::string& b) {
  struct stat first;
  struct stat second;
  return ::fstatat(folder, a.c_str(), &first, AT_SYMLINK_NOFOLLOW) == 0 &&
         ::fstatat(folder, b.c_str(), &second, AT_SYMLINK_NOFOLLOW) == 0 &&
         same_file(first, second);
}

void end_replacement(file_replacement& file) {
  if (file.folder >= 0) current_disk().close(file.folder);
  file.folder = -1;
  end_save_signals();
}

// Flushes the new contents to disk and closes them; false when either fails.
bool flush_contents(file_replacement& file) {
  const disk& d = current_disk();
  const bool synced = d.fsync(file.fd) == 0;
  const bool closed = d.close(file.fd) == 0;
  file.fd = -1;
  return synced && closed;
}

// Gives the file being replaced a second, temporary name, which a signal
// removes; leaves file.backup empty where it cannot.
void link_backup(file_replacement& file) {
  file.backup = temporary_pattern;
  hold_ending_signals();
  if (link_unique(file.folder, file.target, file.backup)) {
    file.backup_entry = remove_on_signal(file.folder, file.backup.c_str());
  } else {
    file.backup.clear();
  }
  release_ending_signals();
}

// Takes the temporary name off the list a signal removes, once the contents
// have a name of their own.
void keep_temporary(file_replacement& file) {
  keep_on_signal(file.temporary_entry);
  file.temporary_entry = -1;
  file.temporary.clear();
}

// Begins a replacement with `open`, which opens the folder and makes what
// the new contents are written to; on failure nothing is left of it, and
// errno tells why. Whatever is created is listed for removal before an
// ending signal can come.
template <class Open>
bool begin_with(file_replacement& file, Open open) {
  file = file_replacement();
  begin_save_signals();
  hold_ending_signals();
  bool opened = false;
  try {
    opened = open();
  } catch (const std::bad_alloc&) {
    // Out of memory for a name: the replacement cannot begin.
    errno = ENOMEM;
  }
  const int error = errno;  // why it could not begin, kept through the cleanup
  if (!opened) {
    if (file.folder >= 0) {
      abandon_replacement(file);
    } else {
      end_save_signals();
    }
  }
  release_ending_signals();
  if (!opened) errno = error;
  return opened;
}

}  // namespace

bool begin_replacement(file_replacement& file, const std::string& name, mode_t mode) {
  return begin_with(file, [&] { return open_target(file, name, mode); });
}

bool finish_replacement(file_replacement& file) {
  if (file.folder < 0) return false;
  const disk& d = current_disk();
  if (file.temporary.empty()) {
    const bool closed = d.close(file.fd) == 0;
    file.fd = -1;
    end_replacement(file);
    return closed;
  }
  if (!flush_contents(file)) {
    abandon_replacement(file);
    return false;
  }
  // Every name is made before the rename, so that nothing after it can
  // run out of memory.
  std::string backup_name;
  if (file.replacing) {
    backup_name = file.target + backup_suffix;
    link_backup(file);
  }
  if (d.rename_at(file.folder, file.temporary.c_str(), file.target.c_str()) != 0) {
    abandon_replacement(file);
    return false;
  }
  keep_temporary(file);
  if (!file.backup.empty()) {
    // A rename between two names of one file does nothing (NAME~ is a hard
    // link of NAME): NAME~ then names the replaced file already, and only
    // the temporary name is to go.
    if (names_one_file(file.folder, file.backup, backup_name) ||
        d.rename_at(file.folder, file.backup.c_str(), backup_name.c_str()) != 0) {
      d.unlink_at(file.folder, file.backup.c_str());
    }
    keep_on_signal(file.backup_entry);
    file.backup_entry = -1;
    file.backup.clear();
  }
  // Makes the renames themselves durable.
  d.fsync(file.folder);
  end_replacement(file);
  return true;
}

bool begin_new_file(file_replacement& file, const std::string& stem, mode_t mode) {
  return begin_with(file, [&] {
    std::string name;
    file.folder = open_folder_at(AT_FDCWD, stem, name);
    file.target = stem;
    return file.folder >= 0 && make_temporary(file, nullptr, mode);
  });
}

bool finish_new_file(file_replacement& file, const std::string& ending,
                     const std::string& suffix, std::string& name) {
  if (file.folder < 0 || file.temporary.empty()) return false;
  const disk& d = current_disk();
  if (!flush_contents(file)) {
    abandon_replacement(file);
    return false;
  }
  // A link is never made over an existing name: a name that is taken fails
  // with EEXIST, and the next one of the series is tried. The names are
  // paths, as the stem is; the folder holds their last components.
  const std::size_t in_folder = file.target.rfind('/') + 1;
  const std::string_view base = std::string_view(file.target).substr(in_folder);
  const std::size_t limit = longest_name_in(file.folder);
  std::string candidate = fitted_name(base, ending + suffix, limit);
  for (unsigned long long n = 1;
       d.link_at(file.folder, file.temporary.c_str(), candidate.c_str()) != 0; ++n) {
    if (errno != EEXIST) {
      abandon_replacement(file);
      return false;
    }
    candidate = fitted_name(base, ending + "." + std::to_string(n) + suffix, limit);
  }
  name = file.target.substr(0, in_folder) + candidate;
  d.unlink_at(file.folder, file.temporary.c_str());
  keep_temporary(file);
  d.fsync(file.folder);
  end_replacement(file);
  return true;
}

void abandon_replacement(file_replacement& file) {
  const int error = errno;  // why the replacement is abandoned, for the caller
  const disk& d = current_disk();
  if (file.fd >= 0) d.close(file.fd);
  file.fd = -1;
  if (file.folder < 0) {
    errno = error;
    return;
  }
  if (!file.temporary.empty()) {
    d.unlink_at(file.folder, file.temporary.c_str());
    keep_on_signal(file.temporary_entry);
    file.temporary_entry = -1;
    file.temporary.clear();
  }
  if (!file.backup.empty()) {
    d.unlink_at(file.folder, file.backup.c_str());
    keep_on_signal(file.backup_entry);
    file.backup_entry = -1;
    file.backup.clear();
  }
  end_replacement(file);
  errno = error;
}

}  // namespace samtal
