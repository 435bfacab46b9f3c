// One command line of samtal-minne, as its command reads it: the command's
// name, the options given (each checked against those the command takes)
// and the operands.
#ifndef SAMTAL_MEMORY_TOOL_TOOL_CALL_H
#define SAMTAL_MEMORY_TOOL_TOOL_CALL_H

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace samtal {

struct tool_call {
  std::string command;                       // its name, ISO 8859-1
  std::set<std::string> flags;               // "--latin1" and the like
  std::map<std::string, std::uint64_t> counts;  // "--max" 300 and the like
  std::vector<std::string> operands;         // "-" alone is an operand

  bool has(const std::string& flag) const { return flags.count(flag) != 0; }
  bool has_count(const std::string& option) const { return counts.count(option) != 0; }
};

// The commands, each in a file of its own (show_command.cc and so on); each
// checks its operands and returns the exit status.
int show_command(const tool_call& call);   // visa
int build_command(const tool_call& call);  // bygg
int learn_command(const tool_call& call);  // lär
int join_command(const tool_call& call);   // förena
int check_command(const tool_call& call);  // kontrollera
int draw_command(const tool_call& call);   // dot
int web_command(const tool_call& call);    // webb
int answers_command(const tool_call& call);  // svar
int search_command(const tool_call& call);   // sök
int forget_command(const tool_call& call);   // glöm

// The usage error of a command that takes `wanted` operands (ISO 8859-1,
// "en fil") and was given another number; -1 when the number is right.
int operands_wanted(const tool_call& call, std::size_t count, const char* wanted);

}  // namespace samtal

#endif
