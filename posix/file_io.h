// The few POSIX file operations every part of the program needs: writing
// everything, reading what is there, reading to the end, and making new
// names in a folder.
#ifndef SAMTAL_POSIX_FILE_IO_H
#define SAMTAL_POSIX_FILE_IO_H

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "posix/disk.h"

namespace samtal {

// Writes all `size` bytes at `data` to `fd` through `calls`; false, with
// errno set, when a write fails or writes nothing (the bytes after that are
// not written).
bool write_all(const disk& calls, int fd, const void* data, std::size_t size);
inline bool write_all(int fd, const void* data, std::size_t size) {
  return write_all(system_disk, fd, data, size);
}
inline bool write_all(int fd, std::string_view bytes) {
  return write_all(fd, bytes.data(), bytes.size());
}

// One read of up to `size` bytes: the number read, 0 at the end of the
// input, -1 with errno set on an error.
inline ssize_t read_some(int fd, void* data, std::size_t size) {
  return system_disk.read(fd, data, size);
}

// Reads everything left at `fd` onto the end of `bytes`, through
// current_disk(); false on a read error (what was read before it stays in
// `bytes`).
bool read_whole(int fd, std::vector<unsigned char>& bytes);

// Creates a new file in `folder`, open for reading and writing with mode
// 0600, named `name` with its last six characters (XXXXXX) replaced by
// random letters and digits; -1 when none can be made.
int create_unique_file(int folder, std::string& name);

// Gives the file `from` in `folder` a second name there, made from `name` as
// create_unique_file makes it; false when none can be made.
bool link_unique(int folder, const std::string& from, std::string& name);

// Whether two stat results describe the same file.
inline bool same_file(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace samtal

#endif
