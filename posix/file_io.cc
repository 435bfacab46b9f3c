#include "posix/file_io.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "posix/interrupted.h"
#include "posix/random_bytes.h"

namespace samtal {

namespace {

// Makes `attempt` with `name`'s last six characters replaced by random
// letters and digits, with new ones as long as it fails with EEXIST (up to
// a hundred times); what it returned last.
template <class Attempt>
int with_unique_name(std::string& name, Attempt attempt) {
  static constexpr char letters[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  constexpr int letter_count = sizeof letters - 1;
  constexpr std::size_t random_part = 6;
  if (name.size() < random_part) {
    errno = EINVAL;
    return -1;
  }
  int result = -1;
  for (int tries = 0; tries < 100; ++tries) {
    unsigned char random[random_part];
    unpredictable_bytes(random, sizeof random);
    for (std::size_t i = 0; i < random_part; ++i) {
      name[name.size() - random_part + i] = letters[random[i] % letter_count];
    }
    result = attempt();
    if (result >= 0 || errno != EEXIST) return result;
  }
  return result;
}

}  // namespace

bool write_all(const disk& calls, int fd, const void* data, std::size_t size) {
  const auto* p = static_cast<const unsigned char*>(data);
  while (size > 0) {
    const ssize_t n = calls.write(fd, p, size);
    if (n <= 0) {
      if (n == 0) errno = EIO;
      return false;
    }
    p += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

bool read_whole(int fd, std::vector<unsigned char>& bytes) {
  // Read straight onto the end of `bytes`: for a regular file, room for all
  // of it and a byte more, which the read that finds its end needs; for
  // anything else, room that doubles each time it fills.
  std::size_t used = bytes.size();
  std::size_t room = used + (std::size_t{64} << 10);
  struct stat st;
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
    room = std::max(room, used + static_cast<std::size_t>(st.st_size) + 1);
  }
  for (;;) {
    if (bytes.size() < room) bytes.resize(room);
    const ssize_t n = current_disk().read(fd, bytes.data() + used, bytes.size() - used);
    if (n <= 0) {
      bytes.resize(used);
      return n == 0;
    }
    used += static_cast<std::size_t>(n);
    if (used == bytes.size()) room = 2 * bytes.size();
  }
}

int create_unique_file(int folder, std::string& name) {
  return with_unique_name(name, [&] {
    return current_disk().open_at(folder, name.c_str(),
                                  O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  });
}

bool link_unique(int folder, const std::string& from, std::string& name) {
  return with_unique_name(name, [&] {
           return current_disk().link_at(folder, from.c_str(), name.c_str());
         }) == 0;
}

}  // namespace samtal
