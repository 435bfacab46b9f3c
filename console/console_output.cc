/*
 * Text gathers in `pending` and leaves through flush_output, which shows it at the terminal or
 * writes it to fd. A failed write sets `broken`, and later flushes then only empty the buffer.
 */
#include "console/console_output.h"

#include "console/terminal_output.h"
#include "posix/file_io.h"

namespace samtal {

namespace {

constexpr std::size_t full_size = std::size_t{1} << 16;

}  // namespace

void flush_output(console_output& out) {
  if (out.fd < 0) return;
  if (!out.broken) {
    out.broken = out.terminal != nullptr
                     ? !show_at_terminal(*out.terminal, out.fd, out.pending)
                     : !write_all(out.fd, out.pending);
  }
  // Emptied after a failure too, so a broken output cannot grow.
  out.pending.clear();
}

void show_in_locale_encoding(console_output& out, std::string_view text) {
  flush_output(out);
  if (out.fd < 0 || out.broken || text.empty()) return;
  if (out.terminal != nullptr) out.terminal->line_open = text.back() != '\n';
  out.broken = !write_all(out.fd, text);
}

void flush_if_full(console_output& out) {
  if (out.pending.size() >= full_size) flush_output(out);
}

void end_open_line(console_output& out) {
  if (out.terminal == nullptr || !out.terminal->full) return;
  // Pending text comes after what was shown, so with "hej\n" pending no break is added, even if
  // line_open is true.
  const bool open = out.pending.empty() ? out.terminal->line_open
                                        : out.pending.back() != '\n';
  if (open) out.pending += '\n';
}

void end_last_line(console_output& out) {
  end_open_line(out);
  flush_output(out);
}

}  // namespace samtal
