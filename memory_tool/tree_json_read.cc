// Reading the memory's JSON document (tree_json.h) with the SAX parser of
// nlohmann-json, which parses with a stack of its own (one bit a level)
// and builds no document: each sentence goes into the tree as its text is
// read, and the parser's events are checked against the shape here.
#include <unistd.h>

#include <cerrno>
#include <iterator>
#include <nlohmann/json.hpp>
#include <vector>

#include "memory_tool/tree_json.h"
#include "posix/file_io.h"
#include "store/chunk.h"
#include "text/latin1.h"

namespace samtal {

namespace {

constexpr std::size_t block_size = std::size_t{1} << 20;

// Where in the document the reading is, as the parser counts it: the
// characters it has taken, and the line and the column (in characters,
// not bytes of UTF-8) of the last one, before it and once more before that
// (the parser may have looked one character ahead and put it back).
struct json_position {
  std::uint64_t taken = 0;
  std::uint64_t line = 1;
  std::uint64_t column = 0;
};

struct json_input {
  int fd = -1;
  const char* at = nullptr;  // the bytes not yet taken
  const char* end = nullptr;
  std::vector<char> block;
  bool unreadable = false;
  int error = 0;
  json_position now;
  json_position before;  // one character earlier
};

// Whether every byte has been taken; reads the next block when the one in
// hand is used up.
bool used_up(json_input& in) {
  if (in.at != in.end) return false;
  if (in.fd < 0 || in.unreadable) return true;
  in.block.resize(block_size);
  const ssize_t got = read_some(in.fd, in.block.data(), in.block.size());
  if (got < 0) {
    in.unreadable = true;
    in.error = errno;
    return true;
  }
  in.at = in.block.data();
  in.end = in.at + got;
  return got == 0;
}

void take(json_input& in) {
  const auto byte = static_cast<unsigned char>(*in.at++);
  in.before = in.now;
  ++in.now.taken;
  if (byte == '\n') {
    ++in.now.line;
    in.now.column = 0;
  } else if ((byte & 0xC0) != 0x80) {
    ++in.now.column;
  }
}

// The document's bytes as the parser reads them, one at a time; an
// iterator that is used up equals the end.
struct json_input_iterator {
  using iterator_category = std::input_iterator_tag;
  using value_type = char;
  using difference_type = std::ptrdiff_t;
  using pointer = const char*;
  using reference = const char&;

  json_input* in = nullptr;  // null: the end

  reference operator*() const { return *in->at; }
  json_input_iterator& operator++() {
    take(*in);
    return *this;
  }
  json_input_iterator operator++(int) {
    json_input_iterator was = *this;
    take(*in);
    return was;
  }
  bool operator==(const json_input_iterator& other) const {
    return (in == nullptr || used_up(*in)) == (other.in == nullptr || used_up(*other.in));
  }
  bool operator!=(const json_input_iterator& other) const { return !(*this == other); }
};

// A sentence whose object is open: its replies are built in a list of its
// own until its text is known, and hung from its last chunk at its end.
struct open_sentence {
  link replies = no_node;
  node_ref last_reply = no_node;  // the first chunk of its latest reply
  node_ref last_chunk = no_node;  // no_node until its text is read
  bool has_replies = false;
};

// What the parser may give next.
enum class expecting {
  document,   // the list of the top-level sentences
  sentence,   // a sentence of the open list, or the list's end
  key,        // a key of the open sentence, or its end
  text,       // the string of "text"
  replies,    // the list of "svar"
  nothing,    // the document is whole
};

std::string in_quotes(const std::string& utf8) {
  std::string latin1;
  append_latin1_transliterated(utf8, latin1);
  return "\"" + latin1 + "\"";
}

struct tree_builder {
  using json = nlohmann::json;

  json_input* in = nullptr;
  json_error* error = nullptr;
  // The root's list, then one a level: the sentences open.
  std::vector<open_sentence> open{open_sentence{}};
  expecting next = expecting::document;
  std::string latin1;

  bool refuse(std::string message, const json_position& at) {
    error->line = at.line;
    error->column = at.column;
    error->message = std::move(message);
    return false;
  }
  bool refuse(std::string message) { return refuse(std::move(message), in->now); }

  // The fault of a value of the wrong kind, told by what was expected.
  bool unexpected(const char* what, const json_position& at) {
    switch (next) {
      case expecting::document:
        return refuse(std::string("dokumentet ska vara en lista av meningar, inte ") + what, at);
      case expecting::sentence:
        return refuse(std::string("en mening ska vara ett objekt med \"text\", inte ") + what,
                      at);
      case expecting::text:
        return refuse(std::string("\"text\" ska vara en str\xE4ng, inte ") + what, at);
      case expecting::replies:
        return refuse(std::string("\"svar\" ska vara en lista av meningar, inte ") + what, at);
      case expecting::key:
      case expecting::nothing:
        break;
    }
    return refuse(std::string("ov\xE4ntat ") + what, at);
  }

  bool null() { return unexpected("null", in->now); }
  bool boolean(bool) { return unexpected("ett sanningsv\xE4rde", in->now); }
  // A number ends where the parser has read one character beyond it.
  bool number_integer(json::number_integer_t) { return unexpected("ett tal", in->before); }
  bool number_unsigned(json::number_unsigned_t) { return unexpected("ett tal", in->before); }
  bool number_float(json::number_float_t, const json::string_t&) {
    return unexpected("ett tal", in->before);
  }
  bool binary(json::binary_t&) { return unexpected("bin\xE4rdata", in->now); }

  bool string(json::string_t& utf8) {
    if (next != expecting::text) return unexpected("en str\xE4ng", in->now);
    latin1.clear();
    std::size_t at = 0;
    if (!append_latin1_of_utf8(utf8, latin1, at)) {
      char32_t code = 0;
      decode_utf8(utf8, at, code);
      return refuse(beyond_latin1_message(code));
    }
    if (latin1.empty()) return refuse("tom mening");
    if (latin1.find('\0') != std::string::npos) {
      return refuse("\\u0000 g\xE5r inte: en mening kan inte inneh\xE5lla NUL");
    }
    // The sentence goes at the end of its list, after the sentences before
    // it, which are whole by now.
    open_sentence& list = open[open.size() - 2];
    link* end = list.last_reply == no_node ? &list.replies : &node_at(list.last_reply)->sibling;
    link* last = add_sentence(end, latin1);
    list.last_reply = *end;
    open.back().last_chunk = *last;
    next = expecting::key;
    return true;
  }

  bool start_object(std::size_t) {
    if (next != expecting::sentence) return unexpected("ett objekt", in->now);
    open.emplace_back();
    next = expecting::key;
    return true;
  }

  bool key(json::string_t& name) {
    open_sentence& sentence = open.back();
    if (name == "text") {
      if (sentence.last_chunk != no_node) {
        return refuse("nyckeln \"text\" st\xE5r tv\xE5 g\xE5nger");
      }
      next = expecting::text;
    } else if (name == "svar") {
      if (sentence.has_replies) return refuse("nyckeln \"svar\" st\xE5r tv\xE5 g\xE5nger");
      next = expecting::replies;
    } else {
      return refuse("ok\xE4nd nyckel " + in_quotes(name) +
                    " (k\xE4nda \xE4r \"text\" och \"svar\")");
    }
    return true;
  }

  bool end_object() {
    const open_sentence sentence = open.back();
    if (sentence.last_chunk == no_node) return refuse("meningen har ingen \"text\"");
    node_at(sentence.last_chunk)->reply = sentence.replies;
    open.pop_back();
    next = expecting::sentence;
    return true;
  }

  bool start_array(std::size_t) {
    if (next == expecting::replies) {
      open.back().has_replies = true;
    } else if (next != expecting::document) {
      return unexpected("en lista", in->now);
    }
    next = expecting::sentence;
    return true;
  }

  bool end_array() {
    next = open.size() == 1 ? expecting::nothing : expecting::key;
    return true;
  }

  bool parse_error(std::size_t taken, const std::string&,
                   const nlohmann::detail::exception& fault) {
    const json_position& at = taken + 1 == in->now.taken ? in->before : in->now;
    return refuse(syntax_fault(fault.what()), at);
  }

  // The parser's English account of what is not JSON, told in Swedish.
  static std::string syntax_fault(const std::string& what) {
    const auto has = [&what](const char* words) { return what.find(words) != std::string::npos; };
    if (has("control character U+")) {
      const std::size_t at = what.find("U+");
      return "styrtecknet " + what.substr(at, 6) +
             " st\xE5r som det \xE4r i en str\xE4ng; skriv det som escape-sekvens "
             "(\\n, \\t, \\u00XX ...)";
    }
    if (has("ill-formed UTF-8")) return "byte som inte \xE4r UTF-8";
    if (has("missing closing quote")) return "str\xE4ngen tar inte slut";
    if (has("forbidden character after backslash")) {
      return "ok\xE4nd escape-sekvens (k\xE4nda \xE4r \\\", \\\\, \\/, \\b, \\f, \\n, \\r, \\t "
             "och \\uXXXX)";
    }
    if (has("must be followed by 4 hex digits")) {
      return "\\u ska f\xF6ljas av fyra hexadecimala siffror";
    }
    if (has("surrogate")) return "halvt surrogatpar";
    if (has("invalid number")) return "felaktigt tal";
    if (has("invalid literal")) return "ok\xE4nt ord (JSON har true, false och null)";
    if (has("invalid BOM")) return "felaktig byte-order-mark";
    if (has("unexpected end of input")) return "dokumentet tar slut f\xF6r tidigt";
    if (has("expected end of input")) return "mer efter dokumentets slut";
    if (has("unexpected")) return "tecken som inte h\xF6r hemma h\xE4r";
    return "inte JSON";
  }
};

}  // namespace

bool read_tree_json(const json_source& source, link* root, json_error& error) {
  json_input in;
  in.fd = source.fd;
  if (source.fd < 0) {
    in.at = source.bytes.data();
    in.end = in.at + source.bytes.size();
  }
  tree_builder builder;
  builder.in = &in;
  builder.error = &error;
  const bool read = nlohmann::json::sax_parse(json_input_iterator{&in}, json_input_iterator{},
                                              &builder);
  if (in.unreadable) {
    error.unreadable = true;
    errno = in.error;
    return false;
  }
  if (!read) return false;
  *root = builder.open.front().replies;
  return true;
}

}  // namespace samtal
