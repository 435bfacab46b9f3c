#include "memory_tool/sentence_search.h"

#include "memory_tool/shell_quote.h"
#include "store/chunk.h"
#include "store/sentence.h"
#include "text/latin1_case.h"

namespace samtal {

namespace {

// Sentences before the one at hand that are compared with it one by one;
// beyond them the list's lookup index finds the earliest equal one.
constexpr std::size_t compared_one_by_one = 64;

// Whether the sentence at `depth` is the earliest of its list with its text.
bool is_earliest(sentence_search& search, std::size_t depth) {
  link* list = depth == 0 ? search.root
                          : &node_at(last_chunk(search.firsts[depth - 1]))->reply;
  const node_ref wanted = search.firsts[depth];
  const std::string& text = search.texts[depth];
  std::size_t before = 0;
  for (link* l = list; *l != wanted; l = &node_at(*l)->sibling) {
    if (++before > compared_one_by_one) {
      link* found = find_sentence(list, text);
      return found != nullptr && *found == last_chunk(wanted);
    }
    if (match_sentence(l, text) != nullptr) return false;
  }
  return true;
}

bool reached(sentence_search& search, std::size_t depth) {
  for (std::size_t d = 0; d <= depth; ++d) {
    if (search.reached[d] < 0) search.reached[d] = is_earliest(search, d) ? 1 : 0;
    if (search.reached[d] == 0) return false;
  }
  return true;
}

void make_room(sentence_search& search, std::size_t depth) {
  if (search.texts.size() > depth) return;
  search.firsts.resize(depth + 1);
  search.texts.resize(depth + 1);
  search.gathered.resize(depth + 1);
  search.reached.resize(depth + 1, -1);
}

// ISO 8859-1 bytes with their letters small, a table of all 256.
struct small_letters {
  unsigned char of[256];
  small_letters() {
    for (int b = 0; b < 256; ++b) of[b] = small_letter(static_cast<unsigned char>(b));
  }
};
const small_letters letters;

// Sets `out` to the text of the sentence at `first` with its letters small.
void gather_small(const node* first, std::string& out) {
  out.clear();
  for (const node* c = first; c != nullptr; c = node_at(c->next)) {
    const std::size_t at = out.size();
    out.resize(at + node_text_size);
    std::size_t size = 0;
    for (; size < node_text_size && c->text[size] != '\0'; ++size) {
      out[at + size] = static_cast<char>(letters.of[static_cast<unsigned char>(c->text[size])]);
    }
    out.resize(at + size);
  }
}

// Takes the sentence at `first` as the one at `depth`; true when it is a
// match that a path reaches. The texts of the sentences on the way are
// gathered only for a match.
bool take(sentence_search& search, const sentence_ref& sentence) {
  const std::size_t depth = sentence.depth;
  const node* first = sentence.first;
  make_room(search, depth);
  search.firsts[depth] = sentence.first_ref;
  search.reached[depth] = -1;
  search.gathered[depth] = false;
  bool matches = false;
  if (search.query.whole) {
    link at = sentence.first_ref;
    matches = match_sentence(&at, search.wanted) != nullptr;
  } else {
    gather_small(first, search.compared);
    matches = search.compared.find(search.wanted) != std::string::npos;
  }
  if (!matches) return false;
  for (std::size_t d = 0; d <= depth; ++d) {
    if (!search.gathered[d]) gather_sentence_text(node_at(search.firsts[d]), search.texts[d]);
    search.gathered[d] = true;
  }
  if (!reached(search, depth)) {
    ++search.hidden;
    return false;
  }
  search.found_depth = depth;
  return true;
}

void set_query(sentence_search& search, link* root, const search_query& query) {
  search.root = root;
  search.query = query;
  search.wanted.clear();
  if (query.whole) {
    search.wanted = query.text;
  } else {
    append_small_letters(query.text, search.wanted);
  }
  search.firsts.clear();
  search.texts.clear();
  search.gathered.clear();
  search.reached.clear();
  search.hidden = 0;
}

}  // namespace

void start_search(sentence_search& search, link* root, const search_query& query) {
  set_query(search, root, query);
  start_sentences(search.walk, *root);
}

bool next_match(sentence_search& search) {
  for (sentence_ref s; next_sentence(search.walk, s);) {
    if (take(search, s)) return true;
  }
  return false;
}

bool next_match(sentence_search& search, std::vector<std::string>& path) {
  if (!next_match(search)) return false;
  path.assign(search.texts.begin(),
              search.texts.begin() + static_cast<std::ptrdiff_t>(search.found_depth) + 1);
  return true;
}

search_found write_matches(link* root, const search_query& query, bool utf8, text_output& out) {
  search_found found;
  sentence_search search;
  start_search(search, root, query);
  for (; !out.failed && next_match(search); ++found.places) {
    append_path_line(search.texts, search.found_depth + 1, utf8, out.text);
    out.text += '\n';
    hand_on_when_full(out);
  }
  found.hidden = search.hidden;
  finish_output(out);
  return found;
}

}  // namespace samtal
