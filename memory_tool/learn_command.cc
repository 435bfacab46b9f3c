// lär: a memory taught the dialogues of a text, one turn a line.
#include <sys/stat.h>

#include <cerrno>
#include <string>

#include "memory_file/loaded_file.h"
#include "saving/memory_save.h"
#include "memory_tool/counted.h"
#include "memory_tool/dialogue_text.h"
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
  std::string text;
  if (const int status = read_latin1_text(text_name, call.has("--latin1"), text);
      status >= 0) {
    return status;
  }
  // A missing file is an empty memory.
  link memory = no_node;
  struct stat st;
  if ((::stat(name.c_str(), &st) == 0 || errno != ENOENT) && !load_tree(name, &memory)) {
    return cannot_read(name);
  }
  const dialogues_learnt learnt = learn_dialogues(text, &memory);
  if (!written_whole(name, write_memory_file(name, memory))) return status_failed;
  say(in_locale("l\xE4rde " + counted(learnt.lines, "rad", "rader") + " i " +
                counted(learnt.dialogues, "dialog", "dialoger") + ", " +
                counted(learnt.new_sentences, "ny mening", "nya meningar")));
  return status_ok;
}

}  // namespace samtal
