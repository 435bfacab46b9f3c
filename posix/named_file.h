// Opening a file by its name so that no other user's link can lead the
// program elsewhere. The folders on the way are followed by the system, as
// it always follows them; the last component is opened without following a
// link, and where it is a link, the link is followed only when it belongs to
// this process's user or to the owner of the folder that holds it, or that
// folder is writable by no one else (neither its group nor others may write
// it). That is the kernel's protection of links in shared folders
// (fs.protected_symlinks), widened from sticky folders that everyone may
// write to every folder that others may write, and kept whatever the
// system's setting. A link that leads to a link is judged the same way, in
// the folder that holds it, up to the system's own number of links. A link in
// the process file system (/proc/self/fd/N, which /dev/stdout leads to) is
// a way into an open descriptor, with no path of its own: once allowed, the
// system follows it.
//
// Opening never waits: a FIFO without a writer opens for reading at once and
// then reads as empty, one without a reader fails to open for writing
// (ENXIO); the descriptor then blocks as usual.
#ifndef SAMTAL_POSIX_NAMED_FILE_H
#define SAMTAL_POSIX_NAMED_FILE_H

#include <sys/stat.h>

#include <string>

namespace samtal {

struct named_file {
  int fd = -1;      // the file, open; -1 when it could not be opened
  int folder = -1;  // the folder holding the last name reached, open
  std::string name;  // that name in it
  // The name leads to no file: a new file of that name would go in `folder`.
  bool absent = false;
  // Reached through a link into an open descriptor: `folder` and `name` are
  // the link's, not the file's.
  bool through_descriptor = false;
};

// Whether a link with the status `link`, in a folder with the status
// `folder`, may be followed.
bool may_follow_link(const struct stat& link, const struct stat& folder);

// Opens the folder that holds the last component of `path`, relative to the
// folder `base` (AT_FDCWD: the working folder) unless `path` is absolute, and
// sets `name` to that component. -1, with errno set, when the folder cannot
// be opened or `path` names no file in it (it ends in a slash). The folder
// is opened for reading where it may be read (so that it can be flushed),
// else as a bare handle.
int open_folder_at(int base, const std::string& path, std::string& name);

// Opens what `path` leads to with `flags` (O_CREAT excluded), following
// links by the rule above. False, with errno set (EACCES for a link that may
// not be followed), when it cannot be opened; `file.absent` tells a name
// that leads to no file. Whatever `file` holds open stays open until
// close_named.
bool open_named(const std::string& path, int flags, named_file& file);
void close_named(named_file& file);

// Opens `path` for reading; -1, with errno set, when it cannot be opened or
// is a folder.
int open_for_reading(const std::string& path);

}  // namespace samtal

#endif
