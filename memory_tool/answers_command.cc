// svar: what Samtal may answer at a place of a dialogue, with the chance of
// each reply and how much is learnt below it.
#include <string>

#include "memory_file/loaded_file.h"
#include "memory_tool/counted.h"
#include "memory_tool/dialogue_place.h"
#include "memory_tool/place_report.h"
#include "memory_tool/shell_quote.h"
#include "memory_tool/tool_call.h"
#include "memory_tool/tool_messages.h"
#include "store/sentence_walk.h"
#include "text/locale_encoding.h"

namespace samtal {

int answers_command(const tool_call& call) {
  if (call.operands.empty()) {
    return usage_error(in_locale(call.command + " tar en fil och meningarna fram till platsen"));
  }
  const std::string& name = call.operands[0];
  const std::vector<std::string> path = path_of_operands(call.operands, 1);
  link memory = no_node;
  if (!load_tree(name, &memory)) return cannot_read_memory(name);
  const dialogue_place place = find_place(&memory, path);
  if (place.found < path.size()) return not_known_at_place(path, place);

  // The program picks each sentence of the list as often as any other.
  const std::vector<sentence_learnt> learnt = sentences_learnt(*place.next);
  const bool utf8 = locale_is_utf8();
  const std::string chance = in_locale(" av " + std::to_string(learnt.size()) + ": ");
  std::string lines;
  std::string text;
  for (const sentence_learnt& s : learnt) {
    gather_sentence_text(s.first, text);
    lines += '1' + chance;
    append_shell_word(text, utf8, lines);
    lines += in_locale(" (" + counted(s.under, "mening", "meningar") + " under)\n");
  }
  if (learnt.empty()) {
    say(path.empty() ? in_locale("minnet k\xE4nner ingen \xF6ppning")
                     : in_locale("inget svar \xE4r l\xE4rt efter ") +
                           path_words(path, path.size()) + in_locale("; samtal svarar \">?\""));
  }
  return write_output(lines);
}

}  // namespace samtal
