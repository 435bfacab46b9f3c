/*
 * Takes bytes from getrandom until the buffer is full or a call fails, then fills what is left
 * from a generator seeded on the spot, so the caller gets a full buffer and no error either way.
 */
#include "posix/random_bytes.h"

#include <sys/random.h>
#include <unistd.h>

#include <cstdint>
#include <ctime>

#include "posix/interrupted.h"

namespace samtal {

void unpredictable_bytes(void* data, std::size_t size) {
  auto* p = static_cast<unsigned char*>(data);
  std::size_t left = size;
  while (left > 0) {
    const ssize_t n = retry_interrupted([&] { return ::getrandom(p, left, 0); });
    // getrandom may give fewer bytes than asked for; on 0 or an error, p and left still mark the
    // first unfilled byte.
    if (n <= 0) break;
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  if (left == 0) return;
  static std::uint64_t calls = 0;
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  std::uint64_t state = static_cast<std::uint64_t>(now.tv_nsec) ^
                        (static_cast<std::uint64_t>(now.tv_sec) << 30) ^
                        (static_cast<std::uint64_t>(::getpid()) << 40) ^
                        reinterpret_cast<std::uintptr_t>(&calls) ^ ++calls;
  // splitmix64: every byte depends on every bit of the state.
  while (left > 0) {
    state += 0x9E3779B97F4A7C15ull;
    std::uint64_t z = state;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    // Each round gives up to 8 bytes, lowest first: with 11 left, the second round stops after 3.
    for (int i = 0; i < 8 && left > 0; ++i, --left) {
      *p++ = static_cast<unsigned char>(z >> (8 * i));
    }
  }
}

}  // namespace samtal
