#include "memory_tool/resave_check.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

#include "memory_file/file_contents.h"
#include "memory_file/record_writer.h"
#include "posix/file_io.h"

namespace samtal {

namespace {

constexpr std::size_t block_size = std::size_t{1} << 20;

// The file as it is read again: from a descriptor, or from the bytes the
// load kept.
struct file_again {
  int fd = -1;
  const std::vector<unsigned char>* bytes = nullptr;
  std::size_t at = 0;  // in `bytes`
};

// Reads up to `size` bytes, fewer only at the end or on an error.
std::size_t read_up_to(file_again& file, unsigned char* data, std::size_t size) {
  if (file.bytes != nullptr) {
    const std::size_t n = std::min(size, file.bytes->size() - file.at);
    std::memcpy(data, file.bytes->data() + file.at, n);
    file.at += n;
    return n;
  }
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = read_some(file.fd, data + done, size - done);
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  return done;
}

// Reads the save from `saved` to its end and compares it with the file,
// which must end where the save does.
bool same_bytes(int saved, file_again& file) {
  std::vector<unsigned char> written(block_size), held(block_size);
  bool same = file.fd >= 0 || file.bytes != nullptr;
  for (;;) {
    const ssize_t n = read_some(saved, written.data(), written.size());
    if (n < 0) return false;
    if (n == 0) break;
    const auto size = static_cast<std::size_t>(n);
    same = same && read_up_to(file, held.data(), size) == size &&
           std::memcmp(written.data(), held.data(), size) == 0;
  }
  unsigned char beyond = 0;
  return same && read_up_to(file, &beyond, 1) == 0;
}

}  // namespace

resave_check check_resave(const std::string& path, const loaded_file& file) {
  resave_check check;
  int pipe_ends[2];
  if (::pipe2(pipe_ends, O_CLOEXEC) != 0) throw std::bad_alloc();
  file_again again;
  if (file.regular) {
    again.fd = open_for_reading(path);
  } else {
    again.bytes = &file.bytes;
  }
  const auto close_all = [&] {
    ::close(pipe_ends[0]);
    if (again.fd >= 0) ::close(again.fd);
  };
  bool same = false;
  // The save is written into the pipe here while the other end is compared
  // with the file beside it, so that neither waits for the other for long.
  std::thread comparer;
  try {
    comparer = std::thread([&] { same = same_bytes(pipe_ends[0], again); });
  } catch (const std::system_error&) {
    ::close(pipe_ends[1]);
    close_all();
    throw std::bad_alloc();  // no room for a thread
  }
  record_writer writer;
  writer.fd = pipe_ends[1];
  bool whole = false;
  try {
    check.out_of_place = write_contents(writer, file.first).out_of_place;
    whole = flush_records(writer);
  } catch (const std::bad_alloc&) {
    ::close(pipe_ends[1]);
    comparer.join();
    close_all();
    throw;
  }
  ::close(pipe_ends[1]);
  comparer.join();
  close_all();
  check.same = same && whole;
  return check;
}

}  // namespace samtal
