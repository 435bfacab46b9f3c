// Reading the console: menu numbers, file names and conversation lines, each
// by its own rule, all from one buffered stream of standard input. An entry
// ends where its rule says and whatever follows stays unread for the next
// read, so entries may share a line. The end of the input ends the read that
// meets it, which does not ask for more; a later read tries again, which at
// a terminal waits for more (so one Ctrl-D ends one read) and elsewhere
// meets the end at once.
//
// At a terminal the stream is fed by the line editor one line at a time,
// each line with its line feed and as typed, in the locale's encoding, so the
// rules work on the same bytes as on a pipe; a conversation's line is made
// ISO 8859-1 once it is read, while a word stays as typed. There a number or
// a word that has to wait for a further line, the ones before holding only
// white space, shows its prompt again first, so that the prompt never
// vanishes; a conversation's line is waited for without one.
//
// A SIGHUP or SIGTERM that the program notes (posix/noted_signals.h) ends
// every read from then on, and a noted SIGINT ends the next read, before
// anything is read, as soon as they come while a read waits. A read from a
// terminal that has gone away is told apart from the end of the input.
#ifndef SAMTAL_CONSOLE_CONSOLE_INPUT_H
#define SAMTAL_CONSOLE_CONSOLE_INPUT_H

#include <cstddef>
#include <string>
#include <string_view>

#include "console/console_output.h"
#include "console/terminal.h"

namespace samtal {

// How the read under way met the end of the input.
enum class input_end {
  none,           // it has not
  closed,         // the end of a pipe or a file, or Ctrl-D at a terminal
  interrupted,    // Ctrl-C at a terminal, where it ends the read
  signalled,      // a noted SIGHUP or SIGTERM: the program is to end
  terminal_gone,  // the terminal gives no more input: hung up, or failing
};

struct console_input {
  int fd = 0;              // -1: only `buffer` is read
  std::string buffer;      // holds the input not yet read from `pos` on
  std::size_t pos = 0;
  // Flushed whenever reading has to wait for more input, so that every
  // prompt is visible before the program waits.
  console_output* shown_before_waiting = nullptr;
  // Set when fd is a terminal: lines come from the line editor, which shows
  // the end of `shown_before_waiting` after its last line feed as the prompt.
  console_terminal* terminal = nullptr;
  terminal_entry reading = terminal_entry::line;  // the read under way
  std::string offered;  // at a terminal, what stands typed when it waits
  bool waited = false;  // the read under way has waited for a line
  input_end ended = input_end::none;  // and how it met the end of the input
};

// An input made of `text` alone.
console_input memory_input(std::string text);

enum class number_read { number, not_a_number, ended };

// A menu number. White space, line breaks included, is skipped; an optional
// sign and at least one digit make a number, which takes all its digits and
// leaves the character after them unread; a value outside the range of int
// is not a number. Anything else consumes the whole run of characters up to
// the next white space and is not a number.
number_read read_number(console_input& in, int& number);

// A word: white space, line breaks included, is skipped, and the word runs
// up to the next white space, which stays unread; a NUL ends its text. False
// when the input ends before a word. At a terminal the word is read as
// `entry` (a file name by default), with `offered` (a name, in the locale's
// encoding) standing typed whenever the read waits for a line.
bool read_word(console_input& in, std::string& word,
               terminal_entry entry = terminal_entry::word,
               std::string_view offered = {});

// A file name: at a full terminal, the rest of the line typed with the
// white space at its ends dropped (spaces inside kept) and a ".bin" at its
// end too, so that "mitt.bin" names the same memory as "mitt"; a line of
// white space alone is skipped as read_word skips it. Elsewhere a word, as
// read_word reads it. False when the input ends before a name.
bool read_name(console_input& in, std::string& name, terminal_entry entry = terminal_entry::word,
               std::string_view offered = {});

// A line: every byte up to the line feed, which is consumed and dropped
// together with a carriage return directly before it. A last line without a
// line feed is a line too. A NUL ends the line's text (the rest of the line
// is dropped). At a UTF-8 terminal the line is then made ISO 8859-1. False
// when the input has ended.
bool read_line(console_input& in, std::string& line);

}  // namespace samtal

#endif
