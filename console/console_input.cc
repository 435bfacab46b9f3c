/*
 * Turns a byte source into numbers, words, names and lines by way of one buffer and a position in
 * it. Each read function first calls start_read, which resets the state of the read, and then
 * walks the input through peek. peek calls fill only when the buffer is used up, and fill takes a
 * line from the line editor or a block from the descriptor. Once `ended` is set, fill refuses
 * until the next start_read, so a read can peek past its end repeatedly without waiting again.
 */
#include "console/console_input.h"

#include <poll.h>

#include <climits>
#include <csignal>
#include <cstring>

#include "console/terminal_input.h"
#include "memory_file/memory_name.h"
#include "posix/file_io.h"
#include "posix/hung_up.h"
#include "posix/noted_signals.h"
#include "text/latin1.h"

namespace samtal {

namespace {

constexpr std::size_t read_size = std::size_t{1} << 16;

// White space as "%d" and "%s" know it.
bool is_space(int c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' ||
         c == '\r';
}

bool is_digit(int c) { return c >= '0' && c <= '9'; }

bool input_waiting(int fd) {
  // The zero timeout makes this a probe that never blocks.
  pollfd p{fd, POLLIN, 0};
  return ::poll(&p, 1, 0) > 0;
}

// At a terminal, the next line from the line editor.
bool fill_from_terminal(console_input& in) {
  console_output& shown = *in.shown_before_waiting;
  if (in.waited && in.reading != terminal_entry::line) {
    shown.pending += in.terminal->prompt;
  }
  in.waited = true;
  in.pos = 0;
  switch (read_at_terminal(*in.terminal, shown, in.reading, in.offered, in.buffer)) {
    case terminal_read::line:
      return true;
    case terminal_read::ended:
      in.ended = input_end::closed;
      break;
    case terminal_read::interrupted:
      in.ended = input_end::interrupted;
      break;
    case terminal_read::signalled:
      in.ended = input_end::signalled;
      break;
    case terminal_read::gone:
      in.ended = input_end::terminal_gone;
      break;
  }
  // An empty buffer with pos 0 keeps peek's test for used-up input true.
  in.buffer.clear();
  return false;
}

// A noted signal that ends the read under way: true, with in.ended set.
bool ended_by_signal(console_input& in) {
  // Tested before SIGINT, so that ending the program wins when both are noted.
  if (first_noted({SIGHUP, SIGTERM}) != 0) {
    in.ended = input_end::signalled;
  } else if (take_noted(SIGINT)) {
    in.ended = input_end::interrupted;
  } else {
    return false;
  }
  // Input already buffered is dropped too, so what was typed ahead does not answer the next
  // prompt.
  in.buffer.clear();
  in.pos = 0;
  return true;
}

// Reads more input into the buffer; false at the end of the input, which
// ends the read under way.
bool fill(console_input& in) {
  // A memory input ends with its buffer, and `ended` then stays none.
  if (in.fd < 0 || in.ended != input_end::none) return false;
  if (in.terminal != nullptr) return fill_from_terminal(in);
  console_output* out = in.shown_before_waiting;
  // Output is flushed only when the read would wait, so piped input that is ready does not cost a
  // write for every prompt.
  if (out != nullptr && !out->pending.empty() && !input_waiting(in.fd)) {
    flush_output(*out);
  }
  in.buffer.clear();
  in.pos = 0;
  if (!wait_for_input(in.fd, {SIGHUP, SIGTERM, SIGINT})) {
    // A wait that fails with no signal noted counts as the end of the input.
    if (!ended_by_signal(in)) in.ended = input_end::closed;
    return false;
  }
  in.buffer.resize(read_size);
  const ssize_t n = read_some(in.fd, in.buffer.data(), read_size);
  if (n <= 0) {
    in.buffer.clear();
    in.ended = hung_up(in.fd) ? input_end::terminal_gone : input_end::closed;
    return false;
  }
  in.buffer.resize(static_cast<std::size_t>(n));
  return true;
}

// The next character, left unread, or EOF.
int peek(console_input& in) {
  if (in.pos == in.buffer.size() && !fill(in)) return EOF;
  // The cast keeps bytes above 127 positive; as a signed char, 0xFF would equal EOF.
  return static_cast<unsigned char>(in.buffer[in.pos]);
}

void skip_space(console_input& in) {
  while (is_space(peek(in))) ++in.pos;
}

// Begins a read for `entry`; false when a noted signal ends it at once.
bool start_read(console_input& in, terminal_entry entry,
                std::string_view offered = {}) {
  in.reading = entry;
  in.offered = offered;
  in.waited = false;
  in.ended = input_end::none;
  // The buffer is left alone unless a signal is noted, so the rest of an earlier line is read
  // first.
  return !ended_by_signal(in);
}

void cut_at_nul(std::string& text) {
  const auto nul = text.find('\0');
  if (nul != std::string::npos) text.resize(nul);
}

}  // namespace

console_input memory_input(std::string text) {
  console_input in;
  in.fd = -1;
  in.buffer = std::move(text);
  return in;
}

number_read read_number(console_input& in, int& number) {
  if (!start_read(in, terminal_entry::number)) return number_read::ended;
  skip_space(in);
  int c = peek(in);
  if (c == EOF) return number_read::ended;

  const bool negative = c == '-';
  if (c == '-' || c == '+') {
    ++in.pos;
    c = peek(in);
  }
  if (!is_digit(c)) {
    // Takes the whole run, so that "abc" is refused once and not once for each letter. After a
    // number the rest stays: "12abc" gives 12 and leaves "abc".
    while (c != EOF && !is_space(c)) {
      ++in.pos;
      c = peek(in);
    }
    return number_read::not_a_number;
  }

  // Large enough to tell every value outside int, and never overflowing.
  const long long limit = static_cast<long long>(INT_MAX) + 2;
  long long value = 0;
  for (; is_digit(c); ++in.pos, c = peek(in)) {
    // Digits past the limit are consumed but not added. The limit is 2147483649, so value stays
    // below 21474836490, and a value that has reached the limit is out of range with either sign.
    // 2147483648 is still exact, which lets "-2147483648" through as INT_MIN.
    if (value < limit) value = value * 10 + (c - '0');
  }
  if (negative) value = -value;
  if (value < INT_MIN || value > INT_MAX) return number_read::not_a_number;
  number = static_cast<int>(value);
  return number_read::number;
}

bool read_word(console_input& in, std::string& word, terminal_entry entry,
               std::string_view offered) {
  if (!start_read(in, entry, offered)) return false;
  skip_space(in);
  if (peek(in) == EOF) return false;
  // Cleared only once a word is certain, so a failed read leaves the caller's text as it was.
  word.clear();
  for (int c = peek(in); c != EOF && !is_space(c); c = peek(in)) {
    word += static_cast<char>(c);
    ++in.pos;
  }
  cut_at_nul(word);
  return true;
}

bool read_name(console_input& in, std::string& name, terminal_entry entry,
               std::string_view offered) {
  if (in.terminal == nullptr) return read_word(in, name, entry, offered);
  if (!start_read(in, entry, offered)) return false;
  skip_space(in);
  if (peek(in) == EOF) return false;
  // The line editor hands over one line at a time: the rest of it is here.
  const std::size_t feed = in.buffer.find('\n', in.pos);
  const std::size_t end = feed == std::string::npos ? in.buffer.size() : feed;
  name.assign(in.buffer, in.pos, end - in.pos);
  // Unlike read_word, this consumes the line feed, as the name owns the whole line.
  in.pos = feed == std::string::npos ? end : feed + 1;
  while (!name.empty() && is_space(static_cast<unsigned char>(name.back()))) name.pop_back();
  cut_at_nul(name);
  // Needs the white space gone first, or "mitt.bin " would keep its suffix. A name that is only
  // ".bin" is kept whole.
  if (name.size() > memory_file_suffix.size() && name.ends_with(memory_file_suffix)) {
    name.resize(name.size() - memory_file_suffix.size());
  }
  return true;
}

bool read_line(console_input& in, std::string& line) {
  if (!start_read(in, terminal_entry::line)) return false;
  if (peek(in) == EOF) return false;
  line.clear();
  bool ended_by_feed = false;
  while (peek(in) != EOF) {
    const char* start = in.buffer.data() + in.pos;
    const std::size_t left = in.buffer.size() - in.pos;
    const void* feed = std::memchr(start, '\n', left);
    if (feed != nullptr) {
      const auto size =
          static_cast<std::size_t>(static_cast<const char*>(feed) - start);
      line.append(start, size);
      in.pos += size + 1;
      ended_by_feed = true;
      break;
    }
    // No line feed in this block: keep the piece and let peek fetch the next one.
    line.append(start, left);
    in.pos += left;
  }
  // Checked on the joined line, since the carriage return may have come in an earlier block than
  // the line feed.
  if (ended_by_feed && !line.empty() && line.back() == '\r') line.pop_back();
  cut_at_nul(line);
  if (in.terminal != nullptr && in.terminal->utf8) {
    std::string latin1;
    append_latin1_transliterated(line, latin1);
    line = std::move(latin1);
  }
  return true;
}

}  // namespace samtal
