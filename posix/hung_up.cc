/*
 * Asks for terminal settings: EIO means gone, ENOTTY no terminal.
 */
#include "posix/hung_up.h"

#include <termios.h>

#include <cerrno>

namespace samtal {

bool hung_up(int fd) {
  termios settings{};
  return ::tcgetattr(fd, &settings) != 0 && errno == EIO;
}

}  // namespace samtal
