// webb: the memory as one HTML page, to a file or standard output.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "memory_file/loaded_file.h"
#include "memory_tool/memory_page.h"
#include "memory_tool/system_reason.h"
#include "memory_tool/text_output.h"
#include "memory_tool/tool_call.h"
#include "memory_tool/tool_messages.h"
#include "posix/file_io.h"
#include "posix/named_file.h"
#include "text/latin1.h"

namespace samtal {

namespace {

int cannot_write(const std::string& name, int error) {
  say(in_locale("kan inte skriva ") + name + ": " + in_locale(system_reason(error)));
  return status_failed;
}

// Opens the page's file `name` for writing, emptied, creating it where it
// is missing; -1, told, when it cannot be opened or is the memory's own
// file `memory` (which the page would overwrite).
int open_page_file(const std::string& name, const std::string& memory) {
  named_file named;
  int fd = -1;
  if (open_named(name, O_WRONLY | O_NOCTTY | O_CLOEXEC, named)) {
    fd = named.fd;
    named.fd = -1;
  } else if (named.absent) {
    fd = ::openat(named.folder, named.name.c_str(),
                  O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, 0666);
  }
  const int error = errno;
  close_named(named);
  if (fd < 0) {
    cannot_write(name, error);
    return -1;
  }
  struct stat page, read;
  if (::fstat(fd, &page) == 0 && ::stat(memory.c_str(), &read) == 0 && same_file(page, read)) {
    ::close(fd);
    usage_error(in_locale("sidan kan inte skrivas \xF6ver minnet ") + memory);
    return -1;
  }
  if (S_ISREG(page.st_mode) && ::ftruncate(fd, 0) != 0) {
    const int truncate_error = errno;
    ::close(fd);
    cannot_write(name, truncate_error);
    return -1;
  }
  return fd;
}

}  // namespace

int web_command(const tool_call& call) {
  if (call.operands.empty() || call.operands.size() > 2) {
    return usage_error(in_locale(call.command + " tar en fil och kanske sidans fil"));
  }
  const std::string& name = call.operands[0];
  const bool to_output = call.operands.size() == 1 || call.operands[1] == "-";
  link memory = no_node;
  if (!load_tree(name, &memory)) return cannot_read_memory(name);
  text_output page;
  page.fd = to_output ? 1 : open_page_file(call.operands[1], name);
  if (page.fd < 0) return status_failed;
  // The name is in the locale's encoding; the page names the memory in its
  // own.
  std::string title;
  append_latin1_transliterated(name, title);
  const bool limited = call.has_count("--max");
  const page_written written = write_memory_page(
      memory, title, limited ? call.counts.at("--max") : sentences_on_page_unasked, page);
  const bool whole = finish_output(page);
  const int error = errno;
  if (!to_output && ::close(page.fd) != 0 && whole) {
    return cannot_write(call.operands[1], errno);
  }
  if (!whole) return to_output ? cannot_write_output() : cannot_write(call.operands[1], error);
  if (!limited && written.held < written.figures.sentences) {
    say(in_locale("sidan rymmer de f\xF6rsta " + std::to_string(written.held) + " av " +
                  std::to_string(written.figures.sentences) +
                  " meningarna; ta med fler med --max N"));
  }
  return status_ok;
}

}  // namespace samtal
