// glöm: a sentence forgotten at its place, or everywhere, with everything
// learnt below it.
#include <string>

#include "memory_file/loaded_file.h"
#include "saving/memory_save.h"
#include "memory_tool/counted.h"
#include "memory_tool/dialogue_place.h"
#include "memory_tool/forgetting.h"
#include "memory_tool/place_report.h"
#include "memory_tool/shell_quote.h"
#include "memory_tool/tool_call.h"
#include "memory_tool/tool_messages.h"
#include "text/locale_encoding.h"

namespace samtal {

// Loads the tree, unlinks in memory and only then writes the file, so each return before the write
// leaves the file as it was.
int forget_command(const tool_call& call) {
  const bool all_places = call.has("--\xF6verallt");
  // Exactly one sentence here, since a match is sought in every list and a path would have no
  // meaning; path[0] below relies on it.
  if (all_places && call.operands.size() != 2) {
    return usage_error(in_locale(call.command + " --\xF6verallt tar en fil och en mening"));
  }
  if (call.operands.size() < 2) {
    return usage_error(
        in_locale(call.command + " tar en fil och meningarna fram till den som ska gl\xF6mmas"));
  }
  const std::string& name = call.operands[0];
  const std::vector<std::string> path = path_of_operands(call.operands, 1);
  link memory = no_node;
  if (!load_tree(name, &memory)) return cannot_read_memory(name);

  forgotten gone;
  if (all_places) {
    gone = forget_everywhere(&memory, path[0]);
    if (gone.places == 0) {
      say(path_words(path, 1) + in_locale(" \xE4r inte l\xE4rd n\xE5gonstans; inget skrevs"));
      return status_not_found;
    }
  } else {
    // A path found in full has at least one sentence, so place.sentence is not null. It holds the
    // last chunk, while unlinking needs the link to the first, which sentence_start looks up in
    // the same list.
    const dialogue_place place = find_place(&memory, path);
    if (place.found < path.size()) return not_known_at_place(path, place);
    gone = forget_sentence(sentence_start(place.list, *place.sentence));
  }

  // A trial has already unlinked the sentences in memory, so its counts are those of a real run.
  // Forgetting "hej" with the one reply "ja" tells of 2 sentences and 2 nodes.
  const bool trial = call.has("--prova");
  if (!trial && !written_whole(name, write_memory_file(name, memory))) return status_failed;
  std::string what = counted(gone.sentences, "mening", "meningar") + " (" +
                     counted(gone.nodes, "nod", "noder") + ")";
  if (all_places) what += " p\xE5 " + counted(gone.places, "st\xE4lle", "st\xE4llen");
  return write_output(in_locale(trial ? "skulle gl\xF6mma " + what + "; inget skrevs\n"
                                      : "gl\xF6mde " + what + "\n"));
}

}  // namespace samtal
