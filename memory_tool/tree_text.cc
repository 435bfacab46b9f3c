/*
 * Turns a sentence tree into indented, escaped lines and builds such a tree again from them.
 * Writing takes the sentences from the shown_sentences walk, escapes them into the output's buffer
 * and hands that on as it fills. Reading takes ISO 8859-1 rows one at a time, so UTF-8 input goes
 * through one of the latin1_of_utf8 functions first. Between rows the reader keeps only its line
 * count, a sentence buffer and a stack of open list ends, so start_tree_text must come before the
 * first row. Reading faults end in fail, which sets the line and message and gives the false that
 * callers pass on.
 */
#include "memory_tool/tree_text.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "memory_tool/shown_sentences.h"
#include "store/sentence_walk.h"
#include "store/sentence.h"
#include "text/control_escape.h"
#include "text/latin1.h"

namespace samtal {

namespace {

constexpr char hex_digits[] = "0123456789ABCDEF";

// A byte as a message names it: 0x and two upper-case hex digits.
std::string hex_byte(unsigned char byte) {
  return {'0', 'x', hex_digits[byte >> 4], hex_digits[byte & 0xF]};
}
constexpr unsigned char comment_mark = '#';

// A control byte that may not stand raw in the text: the ones that would
// break or blur its lines. The C1 controls (0x80-0x9F) are written escaped
// but read raw as well.
bool refused_raw(unsigned char byte) { return byte < 0x20 || byte == 0x7F; }


// Gives 0 to 15, or -1 for any other character; unescape also uses -1 for a digit that lies past
// the end of the line.
int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool fail(text_error& error, std::uint64_t line, std::string message) {
  error.line = line;
  error.message = std::move(message);
  return false;
}

// Undoes escape_sentence on the part of a line after its indentation.
bool unescape(std::string_view in, std::string& out, std::uint64_t line,
              text_error& error) {
  out.clear();
  for (std::size_t i = 0; i < in.size(); ++i) {
    const auto byte = static_cast<unsigned char>(in[i]);
    // Tested before the backslash, so a raw tab is refused while the two characters \t pass. Bytes
    // 0x80-0x9F are not refused here and are copied as they are.
    if (refused_raw(byte)) {
      std::string message = "styrtecknet " + hex_byte(byte);
      message += " st\xE5r som det \xE4r; skriv det som escape-sekvens "
                 "(\\t, \\r, \\n eller \\xHH)";
      return fail(error, line, message);
    }
    if (byte != '\\') {
      out += in[i];
      continue;
    }
    // Steps onto the character after the backslash; a backslash that ends the line has none, and
    // in[i] below would read past the end.
    if (++i == in.size()) {
      return fail(error, line,
                  "ensamt \\ i slutet av raden; ett bakstreck skrivs \\\\");
    }
    switch (in[i]) {
      case '\\': out += '\\'; break;
      case 'n': out += '\n'; break;
      case 't': out += '\t'; break;
      case 'r': out += '\r'; break;
      case 'x': {
        const int high = i + 1 < in.size() ? hex_value(in[i + 1]) : -1;
        const int low = i + 2 < in.size() ? hex_value(in[i + 2]) : -1;
        if (high < 0 || low < 0) {
          return fail(error, line,
                      "\\x ska f\xF6ljas av tv\xE5 hexadecimala siffror");
        }
        if (high == 0 && low == 0) {
          return fail(error, line,
                      "\\x00 g\xE5r inte: en mening kan inte inneh\xE5lla "
                      "NUL");
        }
        // For \x4a, high is 4 and low is 10, giving 74, the letter J. The two digits are then
        // skipped, and the loop's own step passes the x.
        out += static_cast<char>(high * 16 + low);
        i += 2;
        break;
      }
      default: {
        std::string message = "ok\xE4nd escape-sekvens \\";
        // A control byte is named in words rather than copied, since the message must stay on one
        // line.
        if (is_control_byte(static_cast<unsigned char>(in[i]))) {
          message += "(styrtecken)";
        } else {
          message += in[i];
        }
        message += " (k\xE4nda \xE4r \\\\, \\n, \\t, \\r och \\xHH)";
        return fail(error, line, message);
      }
    }
  }
  return true;
}

}  // namespace

// nodes_left_out is not consulted: those nodes lie under empty sentences or unused links, which
// have counts of their own.
bool any_gap(const text_gaps& gaps) {
  return gaps.rechunked.count || gaps.hidden_bytes.count ||
         gaps.empty_sentences.count || gaps.later_siblings.count ||
         gaps.earlier_replies.count;
}

void escape_sentence(std::string_view text, std::string& out) {
  append_escaped_sentence(text, false, out);
}

void append_escaped_sentence(std::string_view text, bool utf8, std::string& out) {
  static constexpr char hex_digits[] = "0123456789abcdef";
  // Room for the longest the text can be: each byte an escape of four.
  const std::size_t at = out.size();
  // Growing once up front lets the loop write through a bare pointer, which stays valid because
  // `out` is not resized again until the end. `text` must not point into `out`, whose storage may
  // move here.
  out.resize(at + 4 * text.size());
  char* made = out.data() + at;
  const std::size_t last = text.size() - 1;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    // Blanks and "#" are escaped only by position: "#1 #2" becomes \x231 #2, its inner blank and
    // second "#" left raw.
    if (byte >= 0x20 && byte < 0x7F && byte != '\\' &&
        !((byte == ' ' || byte == comment_mark) && i == 0) && !(byte == ' ' && i == last)) {
      *made++ = static_cast<char>(byte);
    } else if (byte >= 0xA0) {
      // 0xE5 becomes the two bytes 0xC3 0xA5, still within the four reserved for each input byte.
      if (utf8) {
        *made++ = static_cast<char>(0xC0 | (byte >> 6));
        *made++ = static_cast<char>(0x80 | (byte & 0x3F));
      } else {
        *made++ = static_cast<char>(byte);
      }
    } else if (byte == '\\') {
      *made++ = '\\';
      *made++ = '\\';
    } else {
      // A control byte, or a blank or "#" where it would be mistaken.
      *made++ = '\\';
      switch (byte) {
        case '\n': *made++ = 'n'; break;
        case '\t': *made++ = 't'; break;
        case '\r': *made++ = 'r'; break;
        default:
          *made++ = 'x';
          *made++ = hex_digits[byte >> 4];
          *made++ = hex_digits[byte & 0xF];
      }
    }
  }
  // Cuts off the reserved room that was not used.
  out.resize(static_cast<std::size_t>(made - out.data()));
}

void write_tree_text(node_ref first, text_output& out, text_gaps& gaps) {
  // The lines are made in the output's encoding as they are escaped; kept
  // text stays ISO 8859-1.
  const bool utf8 = out.utf8 && !out.kept;
  const bool handed_on_utf8 = out.utf8;
  // Lowered while the lines are handed on, because they already have their final encoding; the
  // caller's setting returns only after finish_output has dealt with the rest.
  out.utf8 = false;
  shown_sentences shown;
  start_shown(shown, first);
  // A failed output is noticed before the next sentence is taken, so `gaps` then covers only the
  // part walked so far.
  for (sentence_ref s; !out.failed && next_shown(shown, gaps, s);) {
    out.text.append(indent_per_level * s.depth, ' ');
    append_escaped_sentence(shown.text, utf8, out.text);
    out.text += '\n';
    hand_on_when_full(out);
  }
  finish_output(out);
  out.utf8 = handed_on_utf8;
}

std::string beyond_latin1_message(char32_t code) {
  char number[16];
  std::snprintf(number, sizeof number, "U+%04X", static_cast<unsigned>(code));
  return std::string("tecknet ") + number +
         " finns inte i ISO 8859-1 och kan inte st\xE5 i ett minne";
}

namespace {

// The fault of the UTF-8 `utf8` at its byte `at`, on the text's line `line`.
bool utf8_fault(std::string_view utf8, std::size_t at, std::uint64_t line, text_error& error) {
  char32_t code = 0;
  // A non-zero result means a well-formed character was decoded, so the fault is that it lies
  // beyond ISO 8859-1; otherwise the byte itself is reported.
  if (decode_utf8(utf8, at, code) != 0) return fail(error, line, beyond_latin1_message(code));
  std::string message =
      "byten " + hex_byte(static_cast<unsigned char>(utf8[at]));
  message += " \xE4r inte UTF-8 (en text i ISO 8859-1 l\xE4ses med --latin1)";
  return fail(error, line, message);
}

constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";

}  // namespace

bool latin1_of_utf8_text(std::string_view utf8, std::string& latin1,
                         text_error& error, utf8_text_reading& reading) {
  if (!reading.begun && utf8.substr(0, byte_order_mark.size()) == byte_order_mark) {
    utf8.remove_prefix(byte_order_mark.size());
  }
  reading.begun = true;
  latin1.clear();
  std::size_t at = 0;
  if (append_latin1_of_utf8(utf8, latin1, at, reading.forms)) {
    reading.lines += static_cast<std::uint64_t>(std::count(utf8.begin(), utf8.end(), '\n'));
    return true;
  }
  const std::string_view before = utf8.substr(0, at);
  // `reading.lines` holds the breaks of earlier parts only. With 2 of those and 2 more before the
  // fault in this part, the line is 2 + 1 + 2 = 5.
  const auto line = reading.lines + 1 +
                    static_cast<std::uint64_t>(std::count(before.begin(), before.end(), '\n'));
  return utf8_fault(utf8, at, line, error);
}

bool latin1_of_utf8_text(std::string_view utf8, std::string& latin1,
                         text_error& error) {
  utf8_text_reading whole;
  return latin1_of_utf8_text(utf8, latin1, error, whole);
}

bool latin1_of_utf8_line(std::string_view utf8, std::uint64_t line, std::string& latin1,
                         text_error& error) {
  if (line == 1 && utf8.substr(0, byte_order_mark.size()) == byte_order_mark) {
    utf8.remove_prefix(byte_order_mark.size());
  }
  latin1.clear();
  std::size_t at = 0;
  return append_latin1_of_utf8(utf8, latin1, at) || utf8_fault(utf8, at, line, error);
}

void start_tree_text(tree_text_reader& reader, link* root) {
  reader.ends.assign(1, root);
  reader.line = 0;
}

bool read_tree_line(tree_text_reader& reader, std::string_view row, text_error& error) {
  // Comments and empty lines count too, so error lines match the text. They leave `ends` alone,
  // and the indentation carries on across them.
  const std::uint64_t line = ++reader.line;
  std::vector<link*>& ends = reader.ends;
  if (!row.empty() && row.back() == '\r') row.remove_suffix(1);
  if (row.empty() || row.front() == comment_mark) return true;

  // For a row of blanks only the search gives npos, which min turns into the row's size; the next
  // test relies on that.
  const std::size_t blanks = std::min(row.find_first_not_of(' '), row.size());
  if (blanks == row.size()) return fail(error, line, "tom mening");
  if (blanks % indent_per_level != 0) {
    return fail(error, line,
                "indraget \xE4r " + std::to_string(blanks) +
                    " blanksteg; varje niv\xE5 \xE4r tv\xE5 blanksteg");
  }
  const std::size_t depth = blanks / indent_per_level;
  // After a sentence at depth d, `ends` holds d + 2 links, so the next may be at most at d + 1.
  // After depth 1 there are three, and six blanks (depth 3) are refused as a jump from level 1 to
  // 3. Before the first sentence there is one link, and size - 2 would wrap around, hence the
  // separate message.
  if (depth >= ends.size()) {
    if (ends.size() == 1) {
      return fail(error, line,
                  "f\xF6rsta meningen ska st\xE5 utan indrag");
    }
    return fail(error, line,
                "indraget hoppar fr\xE5n niv\xE5 " +
                    std::to_string(ends.size() - 2) + " till niv\xE5 " +
                    std::to_string(depth) +
                    "; ett svar st\xE5r en niv\xE5 under meningen det "
                    "svarar p\xE5");
  }
  // Done before `ends` or the tree is touched, so a bad escape adds no sentence.
  if (!unescape(row.substr(blanks), reader.sentence, line, error)) return false;

  // Closes the lists deeper than this sentence. The sentence must be added before the links are
  // renewed, as `*at` leads to its first chunk only then: the next sibling hangs from that first
  // chunk, the replies from the last.
  ends.resize(depth + 1);
  link* at = ends[depth];
  link* last = add_sentence(at, reader.sentence);
  ends[depth] = &node_at(*at)->sibling;
  ends.push_back(&node_at(*last)->reply);
  return true;
}

bool read_tree_text(std::string_view text, link* root, text_error& error) {
  tree_text_reader reader;
  start_tree_text(reader, root);
  while (!text.empty()) {
    // Without a final line feed, `end` is npos and substr takes all that is left. A text ending in
    // a line feed gives no extra empty row.
    const std::size_t end = text.find('\n');
    if (!read_tree_line(reader, text.substr(0, end), error)) return false;
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
  }
  return true;
}

}  // namespace samtal
