// The few POSIX file operations every part of the program needs, each with
// the retry after an interrupted call written once: writing everything,
// reading what is there, reading to the end, and opening a file to read it.
#ifndef SAMTAL_POSIX_FILE_IO_H
#define SAMTAL_POSIX_FILE_IO_H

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

}  // namespace samtal

#endif
