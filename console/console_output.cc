#include "console/console_output.h"

#include <unistd.h>

#include <cerrno>

namespace samtal {

namespace {

constexpr std::size_t full_size = std::size_t{1} << 16;

}  // namespace

void flush_output(console_output& out) {
  if (out.fd < 0) return;
  const char* p = out.pending.data();
  std::size_t left = out.broken ? 0 : out.pending.size();
  while (left > 0) {
    const ssize_t n = ::write(out.fd, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      out.broken = true;
      break;
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  out.pending.clear();
}

void flush_if_full(console_output& out) {
  if (out.pending.size() >= full_size) flush_output(out);
}

}  // namespace samtal
