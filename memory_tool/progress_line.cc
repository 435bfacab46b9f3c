/*
 * Keeps a single status line on standard error, rewritten in place by carriage returns.
 * start_progress comes first, as it sets the clock and the terminal flag that show_lines_read
 * relies on; the width of the last line written tells the next write, or end_progress, how much to
 * blank out.
 */
#include "memory_tool/progress_line.h"

#include <unistd.h>

#include <ctime>
#include <string>

#include "memory_tool/tool_messages.h"
#include "posix/file_io.h"

namespace samtal {

namespace {

constexpr std::int64_t second = 1'000'000'000;
constexpr std::int64_t shown_after = second;
constexpr std::int64_t renewed_after = second / 4;

std::int64_t monotonic_now() {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::int64_t>(now.tv_sec) * second + now.tv_nsec;
}

// Writes `text` over the line, blanks where the line before was longer.
void write_over(progress_line& progress, const std::string& text, std::size_t width) {
  // A line of 38 characters over one of 40 gets two blanks after it; the last return puts the
  // cursor back at the start. `width` is passed apart from `text`, which may have more bytes than
  // characters in UTF-8.
  std::string out = "\r" + text;
  if (progress.width > width) out.append(progress.width - width, ' ');
  out += '\r';
  write_all(2, out);
  progress.width = width;
}

}  // namespace

void start_progress(progress_line& progress, bool wanted) {
  progress = progress_line();
  progress.at_terminal = wanted && ::isatty(2);
  progress.started = monotonic_now();
}

void show_lines_read(progress_line& progress, std::uint64_t lines) {
  if (!progress.at_terminal) return;
  const std::int64_t now = monotonic_now();
  const std::int64_t taken = now - progress.started;
  // Waiting out the first second also keeps `taken` above zero for the division below.
  if (taken < shown_after || (progress.shown != 0 && now - progress.shown < renewed_after)) {
    return;
  }
  progress.shown = now;
  // 3,000,000 lines in 1.5 seconds give 2,000,000. The product is taken as a double because in 64
  // bits it could overflow.
  const auto per_second = static_cast<std::uint64_t>(
      static_cast<double>(lines) * second / static_cast<double>(taken));
  // In ISO 8859-1 a character is a byte: the text's size is its width.
  const std::string text = std::string(tool_name) + ": " + std::to_string(lines) +
                           " rader l\xE4sta, " + std::to_string(per_second) +
                           " rader i sekunden";
  write_over(progress, in_locale(text), text.size());
}

void end_progress(progress_line& progress) {
  if (progress.width == 0) return;
  write_over(progress, "", 0);
  progress.width = 0;
}

}  // namespace samtal
