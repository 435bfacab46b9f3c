// förena: memories joined sentence by sentence into one file.
#include <string>

#include "memory_file/loaded_file.h"
#include "saving/memory_save.h"
#include "memory_tool/memory_union.h"
#include "memory_tool/tool_call.h"
#include "memory_tool/tool_messages.h"

namespace samtal {

// Every operand but the last is an input; the last is the file written.
int join_command(const tool_call& call) {
  const std::vector<std::string>& operands = call.operands;
  if (operands.size() < 2) {
    return usage_error(in_locale(call.command + " tar en eller flera filer och filen att skriva"));
  }
  const std::string& name = operands.back();
  link joined = no_node;
  // The joined memory is as private as the most private of its inputs.
  mode_t mode = any_mode;
  for (std::size_t i = 0; i + 1 < operands.size(); ++i) {
    link input = no_node;
    mode_t input_mode = any_mode;
    if (!load_tree(operands[i], &input, &input_mode)) return cannot_read_memory(operands[i]);
    mode &= input_mode;
    join_tree(&joined, input);
  }
  return written_whole(name, write_memory_file(name, joined, mode)) ? status_ok
                                                                    : status_failed;
}

}  // namespace samtal
