/*
 * Appends the program's own lines to the pending output and leaves the flushing to the caller.
 * With a terminal set, a line is built apart first, so that it can be escaped before it joins that
 * output.
 */
#include "console/conversation_output.h"

#include <string>
#include <string_view>

#include "store/sentence.h"
#include "text/control_escape.h"

namespace samtal {

namespace {

// What the program's sentence follows, and its line when it knows no reply.
constexpr const char sentence_prompt[] = ">";
constexpr const char no_reply[] = ">?";
constexpr const char conversation_hint[] =
    "(Skriv avsluta f\xF6r att sluta prata.)";
constexpr const char bold_on[] = "\x1B[1m";
constexpr const char bold_off[] = "\x1B[0m";

// The bold codes are added around the escaped text: passed through escape_controls, they would be
// shown instead of acting on the terminal.
void append_program_line(const console_terminal& t, std::string_view printed,
                         std::string& out) {
  if (t.bold) out += bold_on;
  escape_controls(printed, out);
  if (t.bold) out += bold_off;
}

}  // namespace

link* show_sentence(console_output& out, link* at) {
  if (out.terminal == nullptr) {
    out.pending += sentence_prompt;
    return print_sentence(at, out.pending);
  }
  std::string printed = sentence_prompt;
  // The caller files the next line heard as a reply at this link.
  link* last = print_sentence(at, printed);
  append_program_line(*out.terminal, printed, out.pending);
  return last;
}

void show_no_reply(console_output& out) {
  if (out.terminal == nullptr) {
    out.pending += no_reply;
  } else {
    append_program_line(*out.terminal, no_reply, out.pending);
  }
  // Added after the escaping, so the break stays a real one.
  out.pending += '\n';
}

void show_conversation_hint(console_output& out) {
  if (out.terminal != nullptr && out.terminal->full) out.pending += conversation_hint;
}

}  // namespace samtal
