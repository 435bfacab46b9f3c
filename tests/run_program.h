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
  int signal = 0;        // the signal that ended it, if one did
  bool hung = false;     // still running after its time, and killed
};

// Limits a program runs under. Beyond `file_size` bytes a write to a file
// raises SIGXFSZ, as after `ulimit -f`; the program starts with that signal's
// default action, which ends it, so it must see to the signal itself. A
// program still running after `seconds` is taken to hang and is killed.
struct run_limits {
  rlim_t file_size = RLIM_INFINITY;
  int seconds = 600;
};

// Runs the program in `folder` with `input` as its whole standard input, in
// the C locale. Its standard error is the test's own.
program_run run_samtal(const std::string& folder, std::string_view input,
                       const run_limits& limits = {});

// Runs the executable at `path` with `arguments` in `folder`, with `input`
// as its whole standard input, and keeps its standard error apart. The
// programs run in the C locale (LC_ALL=C) unless `environment` ("NAME=value"
// each) says otherwise.
program_run run_command(const std::string& folder, const std::string& path,
                        const std::vector<std::string>& arguments,
                        std::string_view input = {},
                        const std::vector<std::string>& environment = {},
                        const run_limits& limits = {});
// The same in the C locale, under `limits`.
program_run run_command(const std::string& folder, const std::string& path,
                        const std::vector<std::string>& arguments,
                        std::string_view input, const run_limits& limits);

// Runs samtal-minne with `arguments` in `folder`, as run_command does.
program_run run_minne(const std::string& folder,
                      const std::vector<std::string>& arguments,
                      std::string_view input = {});

// Sets each "NAME=value" of `settings` in this process's environment (in a
// child about to run a program).
void set_variables(const std::vector<std::string>& settings);

// The path of an executable named `name` on PATH; empty when there is none.
std::string find_on_path(const std::string& name);

// Starts the program in `folder` with `input` as its whole standard input and
// its output thrown away, and returns at once with its process id; the caller
// waits for it. SIGINT, SIGTERM and SIGHUP start with their default actions,
// except `ignored_signal` (if not 0), which starts ignored, as under nohup.
pid_t start_samtal(const std::string& folder, std::string_view input,
                   int ignored_signal = 0);

}  // namespace samtal::testing

#endif
