// The few POSIX file operations every part of the program needs, each with
// the retry after an interrupted call written once: writing everything,
// reading what is there, reading to the end, opening a file to read it, and
// the steps of replacing a file relative to its folder.
#ifndef SAMTAL_POSIX_FILE_IO_H
#define SAMTAL_POSIX_FILE_IO_H

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace samtal {

// Writes all `size` bytes at `data` to `fd`; false, with errno set, when a
// write fails or writes nothing (the bytes after that are not written).
bool write_all(int fd, const void* data, std::size_t size);
inline bool write_all(int fd, std::string_view bytes) {
  return write_all(fd, bytes.data(), bytes.size());
}

// One read of up to `size` bytes: the number read, 0 at the end of the
// input, -1 with errno set on an error.
ssize_t read_some(int fd, void* data, std::size_t size);

// Reads everything left at `fd` onto the end of `bytes`; false on a read
// error (what was read before it stays in `bytes`).
bool read_whole(int fd, std::vector<unsigned char>& bytes);

// Opens `path` (taken as given) for reading; -1 when it cannot be opened or
// is a folder. Opening never waits: a FIFO without a writer opens at once and
// then reads as empty.
int open_for_reading(const std::string& path);

// Opens the folder that holds the last component of `path` (the working
// folder for a bare name) and sets `name` to that component, so that the
// file is reached relative to the folder whatever the length of the path
// before it. -1, with errno set, when the folder cannot be opened or `path`
// names no file in it (it ends in a slash). The folder is opened for reading
// where it may be read (so that it can be flushed), else as a bare handle.
int open_folder_of(const std::string& path, std::string& name);

// Opens `name` in `folder` with `flags` (and `mode`, should it be created),
// the system following symbolic links by its own rules and protections.
// Opening never waits (a FIFO without a reader fails at once with ENXIO);
// the descriptor then blocks as usual. Unless `through_descriptors`, a link
// into an open descriptor (/proc/self/fd/N, /dev/stdout) is not followed and
// the open fails with ELOOP; where the system cannot tell such links apart,
// they are followed.
int open_without_waiting(int folder, const std::string& name, int flags,
                         mode_t mode, bool through_descriptors);

// The folder that holds the file open at `fd` and the file's name in it, as
// the system reports them, checked to name that very file. -1 when the file
// has no name, or its name cannot be found or is too long.
int open_folder_holding(int fd, std::string& name);

// Creates a new file in `folder`, open for reading and writing with mode
// 0600, named `name` with its last six characters (XXXXXX) replaced by
// random letters and digits; -1 when none can be made.
int create_unique_file(int folder, std::string& name);

// Whether two stat results describe the same file.
inline bool same_file(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Fills `size` bytes at `data` from the system's random source or, where it
// cannot be read, from the clock, the process id, the place of the program
// in memory and a count of calls, which still differ from call to call and
// from run to run.
void unpredictable_bytes(void* data, std::size_t size);

}  // namespace samtal

#endif
