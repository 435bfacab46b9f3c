// lär: a memory taught the dialogues of a text, one turn a line.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "memory_file/loaded_file.h"
#include "saving/memory_save.h"
#include "memory_tool/counted.h"
#include "memory_tool/dialogue_text.h"
#include "memory_tool/progress_line.h"
#include "memory_tool/text_input.h"
#include "memory_tool/tool_call.h"
#include "memory_tool/tool_messages.h"

namespace samtal {

int learn_command(const tool_call& call) {
  if (const int status = operands_wanted(call, 2, "en text och en fil"); status >= 0) {
    return status;
  }
  const std::string& text_name = call.operands[0];
  const std::string& name = call.operands[1];
  if (const int status = refuse_unless_regular(name); status >= 0) return status;
  // A missing file is an empty memory.
  link memory = no_node;
  struct stat st;
  if ((::stat(name.c_str(), &st) == 0 || errno != ENOENT) && !load_tree(name, &memory)) {
    return cannot_read(name);
  }
  // The text is learnt as it is read; nothing is written unless the whole
  // of it is taken.
  text_reading reading;
  reading.latin1 = call.has("--latin1");
  // A character beyond ISO 8859-1 is written as the conversation writes it,
  // unless asked to refuse it.
  reading.utf8.forms.replace = !call.has("--strikt");
  dialogue_learning learning;
  start_learning(learning, &memory);
  // Lines typed at a terminal are not work to show the progress of.
  progress_line progress;
  start_progress(progress, !(text_name == "-" && ::isatty(0)));
  const int status = read_latin1_parts(text_name, reading, [&](std::string_view part) {
    learn_part(learning, part);
    show_lines_read(progress, reading.lines);
  });
  end_progress(progress);
  if (status >= 0) return status;
  const dialogues_learnt learnt = finish_learning(learning);
  if (!written_whole(name, write_memory_file(name, memory))) return status_failed;
  std::string summary = "l\xE4rde " + counted(learnt.lines, "rad", "rader") + " i " +
                        counted(learnt.dialogues, "dialog", "dialoger") + ", " +
                        counted(learnt.new_sentences, "ny mening", "nya meningar");
  if (const std::uint64_t replaced = reading.utf8.forms.replaced) {
    summary += "; " + counted(replaced, "tecken", "tecken") +
               " utanf\xF6r ISO 8859-1 ersattes som i ett samtal";
  }
  say(in_locale(summary));
  return status_ok;
}

}  // namespace samtal
