// A line on standard error that tells how far a long piece of work has come,
// at a terminal only: it is first shown once the work has taken a second,
// then renewed a few times a second, each time over the one before, and
// wiped at the end, so that what is said after it starts on a clean line.
// Piped or redirected, nothing is written.
#ifndef SAMTAL_MEMORY_TOOL_PROGRESS_LINE_H
#define SAMTAL_MEMORY_TOOL_PROGRESS_LINE_H

#include <cstddef>
#include <cstdint>

namespace samtal {

struct progress_line {
  bool at_terminal = false;
  std::int64_t started = 0;  // monotonic nanoseconds
  std::int64_t shown = 0;    // when the line was last written; 0: never
  std::size_t width = 0;     // the characters on the line
};

// Nothing is shown unless `wanted`.
void start_progress(progress_line& progress, bool wanted = true);

// The work has read `lines` lines.
void show_lines_read(progress_line& progress, std::uint64_t lines);

// Wipes the line, if it was shown.
void end_progress(progress_line& progress);

}  // namespace samtal

#endif
