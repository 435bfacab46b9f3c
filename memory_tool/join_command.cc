// förena: memories joined sentence by sentence into one file.
#include <cstdint>
#include <string>

#include "memory_file/loaded_file.h"
#include "memory_tool/counted.h"
#include "saving/memory_save.h"
#include "memory_tool/memory_union.h"
#include "memory_tool/tool_call.h"
#include "memory_tool/tool_messages.h"
#include "store/sentence_walk.h"

namespace samtal {

// Every operand but the last is an input; the last is the file written.
int join_command(const tool_call& call) {
  const std::vector<std::string>& operands = call.operands;
  if (operands.size() < 2) {
    return usage_error(in_locale(call.command + " tar en eller flera filer och filen att skriva"));
  }
  const std::string& name = operands.back();
  if (const int status = refuse_unless_regular(name); status >= 0) return status;
  link joined = no_node;
  std::uint64_t sentences_given = 0;  // every memory's, added up
  // The joined memory is as private as the most private of its inputs.
  mode_t mode = any_mode;
  for (std::size_t i = 0; i + 1 < operands.size(); ++i) {
    link input = no_node;
    mode_t input_mode = any_mode;
    if (!load_tree(operands[i], &input, &input_mode)) return cannot_read_memory(operands[i]);
    mode &= input_mode;
    sentences_given += count_tree_sentences(input);
    join_tree(&joined, input);
  }
  if (!written_whole(name, write_memory_file(name, joined, mode))) return status_failed;
  // A sentence at the same place in two memories is one in the union: the
  // sentences in common are those the union has fewer than the memories
  // had (one held by three memories counts twice).
  const std::uint64_t sentences = count_tree_sentences(joined);
  say(in_locale("f\xF6renade " + counted(operands.size() - 1, "minne", "minnen") + ": " +
                counted(sentences, "mening", "meningar") + ", " +
                counted(sentences_given - sentences, "gemensam", "gemensamma")));
  return status_ok;
}

}  // namespace samtal
