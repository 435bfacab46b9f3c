/*
 * Builds the tool's messages for standard error and turns failures into exit statuses that a
 * command can return directly. The message functions end in say, which expects text already in the
 * locale's encoding: Swedish letters pass through in_locale first, while file names are joined on
 * unconverted. The functions that explain a failed read take the reason from errno and must follow
 * the failure at once. For refuse_unless_regular and written_whole, -1 and true let the command go
 * on.
 */
#include "memory_tool/tool_messages.h"

#include <cerrno>
#include <vector>

#include "memory_tool/memory_check.h"
#include "memory_tool/system_reason.h"
#include "posix/file_io.h"
#include "posix/folder_names.h"
#include "text/closest_name.h"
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
  // Saved first, because building the message makes calls that may change errno.
  const int error = errno;
  say(in_locale("kan inte l\xE4sa ") + name + ": " + in_locale(system_reason(error)));
  return status_failed;
}

// Compares bare names within one folder: "mapp/minne.bin" gives the folder "mapp/" and the typed
// name "minne", and the closest name gets both folder and suffix back. A name without a slash
// leaves the folder empty.
std::string memory_file_meant(const std::string& name) {
  const std::size_t slash = name.rfind('/');
  const std::string folder = slash == std::string::npos ? "" : name.substr(0, slash + 1);
  std::string typed = name.substr(folder.size());
  if (typed.ends_with(memory_file_suffix)) typed.resize(typed.size() - memory_file_suffix.size());
  // The missing file is not among them: only files that are there are.
  const std::string closest =
      closest_name(typed, names_with_suffix(folder, memory_file_suffix));
  return closest.empty() ? closest : folder + closest + std::string(memory_file_suffix);
}

int cannot_read_memory(const std::string& name) {
  const int error = errno;
  std::string message =
      in_locale("kan inte l\xE4sa ") + name + ": " + in_locale(system_reason(error));
  if (error == ENOENT) {
    if (const std::string meant = memory_file_meant(name); !meant.empty()) {
      message += " (menade du " + meant + "?)";
    }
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

void warn_not_a_memory_file(const std::string& name, const loaded_file& file) {
  say(in_locale("varning: ") + name + in_locale(" \xE4r " + not_a_memory_file_text(file)));
}

int refuse_unless_regular(const std::string& name) {
  struct stat st;
  // A name that stat cannot look up passes here, whatever the reason; a failure other than a
  // missing file has to show when the file is read or written. stat follows symbolic links, so a
  // link to a regular file passes.
  if (::stat(name.c_str(), &st) != 0 || S_ISREG(st.st_mode)) return -1;
  say(in_locale("kan inte spara ") + name + in_locale(": inte en vanlig fil"));
  return status_failed;
}

int refused_at(const std::string& text_name, std::uint64_t line, std::uint64_t column,
               const std::string& reason) {
  say(text_name + in_locale(": rad " + std::to_string(line) + ", kolumn " +
                            std::to_string(column) + ": " + reason + "; inget skrevs"));
  return status_failed;
}

namespace {

// Why a memory file could not be written: errno, or 0 for a shortage of
// memory; a name that leads to nothing means that its folder is missing.
std::string write_reason(int error) {
  // The literal is cut so that the c is not read as part of the hex escape.
  if (error == 0) return "minnet r\xE4" "cker inte";
  // When writing, a missing file would simply be made, so the general text for ENOENT would
  // mislead.
  if (error == ENOENT) return "mappen finns inte";
  return system_reason(error);
}

}  // namespace

// Tells two failures apart: a file that could not be opened gets the reason alone, while one
// opened but not written whole is also said to be as it was before.
bool written_whole(const std::string& name, const memory_file_written& written) {
  if (!written.opened) {
    say(in_locale("kan inte spara ") + name + ": " + in_locale(write_reason(written.error)));
  } else if (!written.whole) {
    say(in_locale("kan inte spara ") + name + ": " + in_locale(write_reason(written.error)) +
        in_locale("; filen \xE4r som f\xF6rut"));
  }
  return written.whole;
}

}  // namespace samtal
