// sök: every place where a sentence containing a text is learnt, each as
// the path that svar and glöm take.
#include <string>

#include "memory_file/loaded_file.h"
#include "memory_tool/counted.h"
#include "memory_tool/sentence_search.h"
#include "memory_tool/tool_call.h"
#include "memory_tool/tool_messages.h"
#include "text/locale_encoding.h"

namespace samtal {

// Searches one memory file and prints the matching paths on standard output. A match that no path
// reaches adds to the note at the end but not to the result: if all matches are hidden, the status
// is still status_not_found.
int search_command(const tool_call& call) {
  if (const int status = operands_wanted(call, 2, "en fil och en text"); status >= 0) {
    return status;
  }
  const std::string& name = call.operands[0];
  link memory = no_node;
  if (!load_tree(name, &memory)) return cannot_read_memory(name);
  search_query query;
  // Converted because the search compares ISO 8859-1 bytes.
  query.text = latin1_of_locale_text(call.operands[1]);
  query.whole = call.has("--exakt");
  text_output out;
  out.fd = 1;
  const search_found found = write_matches(&memory, query, locale_is_utf8(), out);
  // Checked before the counts are used, since write_matches stops at a failed output and they may
  // then be incomplete.
  if (out.failed) return cannot_write_output();
  if (found.hidden != 0) {
    say(in_locale(counted(found.hidden, "st\xE4lle", "st\xE4llen") +
                  " till ligger under en mening som en lika mening f\xF6re den i samma lista "
                  "skymmer; ingen v\xE4g n\xE5r dit (f\xF6rena sl\xE5r ihop lika meningar)"));
  }
  return found.places != 0 ? status_ok : status_not_found;
}

}  // namespace samtal
