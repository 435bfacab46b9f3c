// dot: the memory as a Graphviz DOT graph on standard output.
#include <string>

#include "memory_file/loaded_file.h"
#include "memory_tool/load_verdict.h"
#include "memory_tool/memory_dot.h"
#include "memory_tool/text_output.h"
#include "memory_tool/tool_call.h"
#include "memory_tool/tool_messages.h"
#include "text/latin1.h"

namespace samtal {

int draw_command(const tool_call& call) {
  if (const int status = operands_wanted(call, 1, "en fil"); status >= 0) return status;
  const std::string& name = call.operands[0];
  loaded_file file;
  if (!load_file(name, file)) return cannot_read_memory(name);
  const bool latin1 = call.has("--latin1");
  // The name labels the graph in the graph's own encoding.
  std::string title;
  if (latin1) {
    title = name;
  } else {
    append_latin1_transliterated(name, title);
  }
  dot_options options;
  options.latin1 = latin1;
  const bool limited = call.has_count("--djup") || call.has_count("--max");
  if (call.has_count("--djup")) options.deepest_reply = call.counts.at("--djup");
  if (call.has_count("--max")) options.most_sentences = call.counts.at("--max");
  // Unasked, the graph shows the first sentences and does not count the
  // rest, so that a large memory is drawn in about the time of its load.
  if (!limited) {
    options.most_sentences = sentences_drawn_unasked;
    options.count_all = false;
  }
  text_output graph;
  graph.fd = 1;
  const dot_drawn drawn = write_dot(file.first, title, options, graph);
  if (!finish_output(graph)) return cannot_write_output();
  if (is_not_a_memory_file(file)) warn_not_a_memory_file(name, file);
  if (!limited && drawn.more) {
    say(in_locale("grafen visar de f\xF6rsta " + std::to_string(drawn.shown) +
                  " meningarna, inte alla; visa fler med --max N eller f\xE4rre "
                  "svarsniv\xE5" "er med --djup N"));
  }
  return status_ok;
}

}  // namespace samtal
