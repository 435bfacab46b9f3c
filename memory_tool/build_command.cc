// bygg: a memory file built from the indented text visa writes, or from
// its JSON.
#include <unistd.h>

#include <cerrno>

#include <string>

#include "memory_file/loaded_file.h"
#include "saving/memory_save.h"
#include "memory_tool/gap_report.h"
#include "memory_tool/shown_sentences.h"
#include "memory_tool/text_lines.h"
#include "memory_tool/text_output.h"
#include "memory_tool/tool_call.h"
#include "memory_tool/tool_messages.h"
#include "memory_tool/tree_json.h"
#include "memory_tool/tree_text.h"
#include "posix/file_io.h"
#include "posix/named_file.h"

namespace samtal {

namespace {

// Builds the tree of the JSON document named `text_name` (standard input
// for "-") at `root`, read a block at a time. The exit status of a
// failure, told, or -1.
int read_json(const std::string& text_name, link* root) {
  const bool standard_input = text_name == "-";
  const int fd = standard_input ? 0 : open_for_reading(text_name);
  if (fd < 0) return cannot_read(text_name);
  json_error error;
  const bool read = read_tree_json({fd, {}}, root, error);
  const int reason = errno;
  if (!standard_input) ::close(fd);
  if (read) return -1;
  errno = reason;
  if (error.unreadable) return cannot_read(text_name);
  return refused_at(text_name, error.line, error.column, error.message);
}

// Builds the tree of the text named `text_name` at `root`, as read_json,
// a line at a time.
int read_text(const std::string& text_name, bool latin1, link* root) {
  text_lines lines;
  if (!open_text_lines(text_name, lines)) return cannot_read(text_name);
  tree_text_reader reader;
  start_tree_text(reader, root);
  text_error error;
  std::string converted;
  bool read = true;
  for (std::string_view line; read && next_text_line(lines, line);) {
    if (!latin1) {
      read = latin1_of_utf8_line(line, reader.line + 1, converted, error);
      line = converted;
    }
    read = read && read_tree_line(reader, line, error);
  }
  const bool unreadable = lines.unreadable;
  const int reason = errno;
  close_text_lines(lines);
  errno = reason;
  if (unreadable) return cannot_read(text_name);
  return read ? -1 : refused(text_name, error.line, error.message);
}

}  // namespace

int build_command(const tool_call& call) {
  if (const int status = operands_wanted(call, 2, "en text och en fil"); status >= 0) {
    return status;
  }
  const bool json = call.has("--json");
  if (json && call.has("--latin1")) {
    return usage_error(in_locale("JSON \xE4r alltid UTF-8: --json tar inte --latin1"));
  }
  const std::string& text_name = call.operands[0];
  const std::string& name = call.operands[1];
  if (const int status = refuse_unless_regular(name); status >= 0) return status;

  // What the file being replaced held that no text carries, found before
  // the new memory is built, so that the old one's nodes are handed out
  // again for it. A file there is a regular one (refuse_unless_regular): a
  // device or a pipe would wait for input.
  loaded_file old;
  text_gaps old_gaps;
  const bool replacing = load_file(name, old);
  if (replacing) {
    count_gaps(old.first, old_gaps);
    old.first = no_node;
    reuse_all_nodes();
  }

  link root = no_node;
  if (const int status = json ? read_json(text_name, &root)
                              : read_text(text_name, call.has("--latin1"), &root);
      status >= 0) {
    return status;
  }

  const memory_file_written written = write_memory_file(name, root);
  if (!written_whole(name, written)) return status_failed;
  if (replacing && has_gaps(old_gaps, old)) {
    std::string report = std::string(tool_name) + ": " + name +
                         in_locale(" h\xF6ll s\xE5" "dant som en text inte b\xE4r; den nya "
                                   "filen har det inte:\n");
    std::string lines;
    write_gap_report(old_gaps, old, gap_report_for::file_replaced, lines);
    write_all(2, report + in_locale(lines));
  }
  return status_ok;
}

}  // namespace samtal
