/*
 * Starts programs in child processes and, except for start_samtal, collects their output and how
 * they ended. The run functions all go through run_child, which forks, reads the pipes until they
 * close or the time is up, and then reaps the child. start_samtal forks by itself and leaves the
 * waiting to its caller. Both take standard input from a file filled beforehand, so nobody has to
 * feed the program while it runs.
 */
#include "tests/run_program.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <stdexcept>

#include "posix/file_io.h"

namespace samtal::testing {

namespace {

// An unnamed file holding `bytes`, read from its start.
int file_holding(std::string_view bytes) {
  // mkstemp writes the name it chose into this array, so it can't be a constant string. Once
  // unlinked, the file lives only as long as a descriptor to it is open.
  char name[] = "/tmp/samtal-input-XXXXXX";
  const int fd = ::mkstemp(name);
  if (fd < 0) throw std::runtime_error("cannot make an input file");
  ::unlink(name);
  if (!write_all(fd, bytes)) throw std::runtime_error("cannot write the input file");
  ::lseek(fd, 0, SEEK_SET);
  return fd;
}

// In the child: the C locale, then `environment`'s settings.
void set_environment(const std::vector<std::string>& environment) {
  ::setenv("LC_ALL", "C", 1);
  // These come after LC_ALL=C, so an LC_ALL among them replaces it.
  set_variables(environment);
}

// Runs `path` with `argv` (argv[0] first, null at the end). Standard error
// goes to a pipe of its own when `keep_errors`, else stays the test's.
program_run run_child(const std::string& folder, const char* path,
                      const std::vector<const char*>& argv,
                      std::string_view input, const run_limits& limits,
                      bool keep_errors,
                      const std::vector<std::string>& environment = {}) {
  const int input_fd = file_holding(input);
  int output[2];
  int errors[2] = {-1, -1};
  if (::pipe(output) != 0) throw std::runtime_error("cannot make a pipe");
  if (keep_errors && ::pipe(errors) != 0) {
    throw std::runtime_error("cannot make a pipe");
  }

  const pid_t child = ::fork();
  if (child < 0) throw std::runtime_error("cannot start the program");
  if (child == 0) {
    ::dup2(input_fd, 0);
    ::dup2(output[1], 1);
    if (keep_errors) ::dup2(errors[1], 2);
    ::close(input_fd);
    ::close(output[0]);
    ::close(output[1]);
    if (keep_errors) {
      ::close(errors[0]);
      ::close(errors[1]);
    }
    // An ignored signal stays ignored across exec, so without this the program could inherit that
    // from the test.
    std::signal(SIGXFSZ, SIG_DFL);
    if (limits.file_size != RLIM_INFINITY) {
      // The soft and the hard limit are equal, so an unprivileged program can't raise its own
      // limit again.
      rlimit limit{limits.file_size, limits.file_size};
      ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    set_environment(environment);
    // Status 127, as a shell gives for a command it can't find, reports a failed chdir or exec.
    if (::chdir(folder.c_str()) != 0) ::_exit(127);
    ::execv(path, const_cast<char* const*>(argv.data()));
    ::_exit(127);
  }
  ::close(input_fd);
  ::close(output[1]);
  // The parent's copies of the write ends must be closed, or the reads below would never come to
  // the end of the pipes.
  if (keep_errors) ::close(errors[1]);

  // Both pipes are read as their bytes come, so neither can fill up and
  // stop the program.
  program_run run;
  pollfd fds[2] = {{output[0], POLLIN, 0}, {errors[0], POLLIN, 0}};
  std::string* into[2] = {&run.output, &run.errors};
  int open_pipes = keep_errors ? 2 : 1;
  char buffer[1 << 16];
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::seconds(limits.seconds);
  while (open_pipes > 0) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    // The time left is counted anew each round, so output that keeps coming doesn't extend the
    // deadline.
    if (left.count() <= 0) {
      run.hung = true;
      ::kill(child, SIGKILL);
      break;
    }
    // A timeout or an interrupted poll goes back to the deadline check; revents isn't looked at
    // then.
    if (::poll(fds, keep_errors ? 2 : 1, static_cast<int>(left.count())) <= 0) {
      continue;
    }
    for (int i = 0; i < 2; ++i) {
      // Any event leads to a read, as a closed pipe may report POLLHUP without POLLIN.
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
      if (n > 0) {
        into[i]->append(buffer, static_cast<std::size_t>(n));
      } else {
        ::close(fds[i].fd);
        // poll skips a negative descriptor, and the loop at the end doesn't close it again.
        fds[i].fd = -1;
        --open_pipes;
      }
    }
  }
  for (const pollfd& p : fds) {
    if (p.fd >= 0) ::close(p.fd);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  if (WIFEXITED(status)) run.exit_status = WEXITSTATUS(status);
  // After a kill for hanging, signal stays 0, so the SIGKILL sent here isn't taken for the
  // program's own end.
  if (WIFSIGNALED(status) && !run.hung) run.signal = WTERMSIG(status);
  return run;
}

}  // namespace

program_run run_samtal(const std::string& folder, std::string_view input,
                       const run_limits& limits) {
  return run_child(folder, SAMTAL_PROGRAM, {"samtal", nullptr}, input, limits,
                   false);
}

program_run run_command(const std::string& folder, const std::string& path,
                        const std::vector<std::string>& arguments,
                        std::string_view input,
                        const std::vector<std::string>& environment,
                        const run_limits& limits) {
  // The pointers borrow from path and arguments, which outlive the run.
  std::vector<const char*> argv{path.c_str()};
  for (const auto& argument : arguments) argv.push_back(argument.c_str());
  argv.push_back(nullptr);
  return run_child(folder, path.c_str(), argv, input, limits, true,
                   environment);
}

program_run run_command(const std::string& folder, const std::string& path,
                        const std::vector<std::string>& arguments,
                        std::string_view input, const run_limits& limits) {
  return run_command(folder, path, arguments, input, {}, limits);
}

program_run run_minne(const std::string& folder,
                      const std::vector<std::string>& arguments,
                      std::string_view input) {
  return run_command(folder, SAMTAL_MINNE_PROGRAM, arguments, input);
}

void set_variables(const std::vector<std::string>& settings) {
  for (const auto& setting : settings) {
    // The first '=' divides the setting, so "A=b=c" sets A to "b=c".
    const std::size_t equals = setting.find('=');
    ::setenv(setting.substr(0, equals).c_str(), setting.c_str() + equals + 1, 1);
  }
}

std::string find_on_path(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::string_view folders = path ? path : "/usr/bin:/bin";
  while (!folders.empty()) {
    const std::size_t colon = folders.find(':');
    std::string candidate(folders.substr(0, colon));
    // With "/usr/bin:/bin" the colon is at 8, so 9 characters go and "/bin" is left; that has no
    // colon, so all of it goes and the loop ends.
    folders.remove_prefix(colon == std::string_view::npos ? folders.size()
                                                          : colon + 1);
    if (candidate.empty()) continue;
    candidate += '/' + name;
    if (::access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return {};
}

pid_t start_samtal(const std::string& folder, std::string_view input,
                   int ignored_signal) {
  const int input_fd = file_holding(input);
  const pid_t child = ::fork();
  if (child < 0) throw std::runtime_error("cannot start the program");
  if (child == 0) {
    for (const int s : {SIGINT, SIGTERM, SIGHUP}) {
      // All three are set explicitly, so the result doesn't depend on what the test itself
      // inherited.
      std::signal(s, s == ignored_signal ? SIG_IGN : SIG_DFL);
    }
    const int null_fd = ::open("/dev/null", O_WRONLY);
    ::dup2(input_fd, 0);
    ::dup2(null_fd, 1);
    ::close(input_fd);
    ::close(null_fd);
    if (::chdir(folder.c_str()) != 0) ::_exit(127);
    ::execl(SAMTAL_PROGRAM, "samtal", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(input_fd);
  return child;
}

}  // namespace samtal::testing
