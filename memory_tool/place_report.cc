/*
 * Carries dialogue paths between the command line and the user: operands become ISO 8859-1
 * sentences, and sentences go back out as quoted shell words in the locale's encoding. When a
 * lookup stops short, the report names the first sentence not found, then lists what is learnt at
 * that place, on standard error.
 */
#include "memory_tool/place_report.h"

#include "memory_tool/shell_quote.h"
#include "memory_tool/tool_messages.h"
#include "posix/file_io.h"
#include "store/sentence_walk.h"
#include "text/locale_encoding.h"

namespace samtal {

namespace {

// Sentences of a list named where a sentence is not in it.
constexpr std::size_t most_named = 20;

}  // namespace

std::vector<std::string> path_of_operands(const std::vector<std::string>& operands,
                                          std::size_t from) {
  std::vector<std::string> path;
  for (std::size_t i = from; i < operands.size(); ++i) {
    path.push_back(latin1_of_locale_text(operands[i]));
  }
  return path;
}

std::string path_words(const std::vector<std::string>& path, std::size_t count) {
  std::string line;
  append_path_line(path, count, locale_is_utf8(), line);
  return line;
}

// `place.found` must be less than the path's size, since it indexes the sentence that was missing;
// 0 means that even the opening is unknown.
int not_known_at_place(const std::vector<std::string>& path, const dialogue_place& place) {
  const bool utf8 = locale_is_utf8();
  std::string missing;
  append_shell_word(path[place.found], utf8, missing);
  // The quoted words are in the locale's encoding already, so only the fixed phrases pass through
  // in_locale.
  std::string message = missing;
  if (place.found == 0) {
    message += in_locale(" \xE4r ingen \xF6ppning minnet k\xE4nner");
  } else {
    message += in_locale(" \xE4r inte l\xE4rd efter ") + path_words(path, place.found);
  }
  std::string known;
  std::size_t named = 0;
  std::uint64_t more = 0;
  std::string text;
  for (const node* s = node_at(*place.next); s != nullptr; s = node_at(s->sibling)) {
    // The walk goes on past the limit to count the rest: of 23 sentences, 20 are named and `more`
    // ends at 3.
    if (named == most_named) {
      ++more;
      continue;
    }
    gather_sentence_text(s, text);
    known += "  ";
    append_shell_word(text, utf8, known);
    known += '\n';
    ++named;
  }
  if (named == 0) {
    message += in_locale("; d\xE4r \xE4r inget l\xE4rt");
  } else {
    message += in_locale(named == 1 && more == 0 ? "; d\xE4r \xE4r en mening l\xE4rd:"
                                                  : "; d\xE4r \xE4r de h\xE4r l\xE4rda:");
  }
  if (more != 0) known += in_locale("  ... och " + std::to_string(more) + " till\n");
  say(message);
  write_all(2, known);
  return status_not_found;
}

}  // namespace samtal
