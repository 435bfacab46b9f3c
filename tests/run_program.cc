#include "tests/run_program.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <stdexcept>

namespace samtal::testing {

namespace {

// An unnamed file holding `bytes`, read from its start.
int file_holding(std::string_view bytes) {
  char name[] = "/tmp/samtal-input-XXXXXX";
  const int fd = ::mkstemp(name);
  if (fd < 0) throw std::runtime_error("cannot make an input file");
  ::unlink(name);
  for (std::size_t done = 0; done < bytes.size();) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n <= 0) throw std::runtime_error("cannot write the input file");
    done += static_cast<std::size_t>(n);
  }
  ::lseek(fd, 0, SEEK_SET);
  return fd;
}

}  // namespace

program_run run_samtal(const std::string& folder, std::string_view input,
                       rlim_t file_size_limit) {
  const int input_fd = file_holding(input);
  int output[2];
  if (::pipe(output) != 0) throw std::runtime_error("cannot make a pipe");

  const pid_t child = ::fork();
  if (child < 0) throw std::runtime_error("cannot start the program");
  if (child == 0) {
    ::dup2(input_fd, 0);
    ::dup2(output[1], 1);
    ::close(input_fd);
    ::close(output[0]);
    ::close(output[1]);
    if (file_size_limit != RLIM_INFINITY) {
      std::signal(SIGXFSZ, SIG_IGN);
      rlimit limit{file_size_limit, file_size_limit};
      ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    if (::chdir(folder.c_str()) != 0) ::_exit(127);
    ::execl(SAMTAL_PROGRAM, "samtal", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(input_fd);
  ::close(output[1]);

  program_run run;
  char buffer[1 << 16];
  for (;;) {
    const ssize_t n = ::read(output[0], buffer, sizeof buffer);
    if (n <= 0) break;
    run.output.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(output[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  if (WIFEXITED(status)) run.exit_status = WEXITSTATUS(status);
  return run;
}

pid_t start_samtal(const std::string& folder, std::string_view input) {
  const int input_fd = file_holding(input);
  const pid_t child = ::fork();
  if (child < 0) throw std::runtime_error("cannot start the program");
  if (child == 0) {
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
