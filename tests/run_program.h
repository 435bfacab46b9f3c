// Runs the built program in a folder with a script on its standard input.
#ifndef SAMTAL_TESTS_RUN_PROGRAM_H
#define SAMTAL_TESTS_RUN_PROGRAM_H

#include <sys/resource.h>
#include <sys/types.h>

#include <string>
#include <string_view>

namespace samtal::testing {

struct program_run {
  std::string output;    // every byte written to standard output
  int exit_status = -1;  // -1 when the program did not exit by itself
};

// Runs the program in `folder` with `input` as its whole standard input.
// Files it writes may grow to `file_size_limit` bytes, beyond which writes
// fail.
program_run run_samtal(const std::string& folder, std::string_view input,
                       rlim_t file_size_limit = RLIM_INFINITY);

// Starts the program in `folder` with `input` as its whole standard input and
// its output thrown away, and returns at once with its process id; the caller
// waits for it.
pid_t start_samtal(const std::string& folder, std::string_view input);

}  // namespace samtal::testing

#endif
