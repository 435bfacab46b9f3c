// Runs the built programs in a folder with a script on their standard input.
#ifndef SAMTAL_TESTS_RUN_PROGRAM_H
#define SAMTAL_TESTS_RUN_PROGRAM_H

#include <sys/resource.h>
#include <sys/types.h>

#include <string>
#include <string_view>
#include <vector>

namespace samtal::testing {

struct program_run {
  std::string output;    // every byte written to standard output
  std::string errors;    // every byte written to standard error (run_command)
  int exit_status = -1;  // -1 when the program did not exit by itself
};

// Runs the program in `folder` with `input` as its whole standard input, in
// the C locale. Files it writes may grow to `file_size_limit` bytes, beyond
// which writes fail. Its standard error is the test's own.
program_run run_samtal(const std::string& folder, std::string_view input,
                       rlim_t file_size_limit = RLIM_INFINITY);

// Runs the executable at `path` with `arguments` in `folder`, with `input`
// as its whole standard input, and keeps its standard error apart. The
// programs run in the C locale (LC_ALL=C) unless `environment` ("NAME=value"
// each) says otherwise.
program_run run_command(const std::string& folder, const std::string& path,
                        const std::vector<std::string>& arguments,
                        std::string_view input = {},
                        const std::vector<std::string>& environment = {});

// The path of an executable named `name` on PATH; empty when there is none.
std::string find_on_path(const std::string& name);

// Starts the program in `folder` with `input` as its whole standard input and
// its output thrown away, and returns at once with its process id; the caller
// waits for it.
pid_t start_samtal(const std::string& folder, std::string_view input);

}  // namespace samtal::testing

#endif
