#include "memory_tool/tool_messages.h"

#include <sys/stat.h>

#include <cerrno>

#include "memory_tool/system_reason.h"
#include "posix/file_io.h"
#include "text/locale_encoding.h"

namespace samtal {

std::string in_locale(std::string_view latin1) { return in_locale_encoding(latin1); }

void say(const std::string& message) {
  write_all(2, std::string(tool_name) + ": " + message + "\n");
}

int usage_error(const std::string& message) {
  say(message);
  write_all(2, in_locale("Skriv samtal-minne --help f\xF6r hj\xE4lp.\n"));
  return status_failed;
}

int cannot_read(const std::string& name) {
  const int error = errno;
  say(in_locale("kan inte l\xE4sa ") + name + ": " + in_locale(system_reason(error)));
  return status_failed;
}

int cannot_read_memory(const std::string& name) {
  const int error = errno;
  std::string message =
      in_locale("kan inte l\xE4sa ") + name + ": " + in_locale(system_reason(error));
  const std::string meant = name + std::string(memory_file_suffix);
  struct stat st;
  if (error == ENOENT && ::stat(meant.c_str(), &st) == 0) {
    message += " (menade du " + meant + "?)";
  }
  say(message);
  return status_failed;
}

int cannot_write_output() {
  say("kan inte skriva till standard ut");
  return status_failed;
}

int write_output(std::string_view bytes) {
  return write_all(1, bytes) ? status_ok : cannot_write_output();
}

int refused(const std::string& text_name, std::uint64_t line, const std::string& reason) {
  say(text_name + in_locale(": rad " + std::to_string(line) + ": " + reason + "; inget skrevs"));
  return status_failed;
}

int refused_at(const std::string& text_name, std::uint64_t line, std::uint64_t column,
               const std::string& reason) {
  say(text_name + in_locale(": rad " + std::to_string(line) + ", kolumn " +
                            std::to_string(column) + ": " + reason + "; inget skrevs"));
  return status_failed;
}

bool written_whole(const std::string& name, const memory_file_written& written) {
  if (!written.opened) {
    say(in_locale("kan inte spara ") + name);
  } else if (!written.whole) {
    say(in_locale("kan inte spara ") + name + in_locale("; filen \xE4r som f\xF6rut"));
  }
  return written.whole;
}

}  // namespace samtal
