#include "memory_tool/sentence_search.h"

#include "store/chunk.h"
#include "store/sentence.h"
#include "text/latin1_case.h"

namespace samtal {

namespace {

// Sentences before the one at hand that are compared with it one by one;
// beyond them the list's lookup index finds the earliest equal one.
constexpr std::size_t compared_one_by_one = 64;

node_ref ref_of(const node* n) { return static_cast<node_ref>(n - node_arena); }

node_ref last_chunk(const node* first) {
  node_ref last = ref_of(first);
  while (node_at(last)->next != no_node) last = node_at(last)->next;
  return last;
}

// Whether the sentence at `depth` is the earliest of its list with its text.
bool is_earliest(sentence_search& search, std::size_t depth) {
  link* list = depth == 0 ? search.root
                          : &node_at(last_chunk(search.firsts[depth - 1]))->reply;
  const node_ref wanted = ref_of(search.firsts[depth]);
  const std::string& text = search.texts[depth];
  std::size_t before = 0;
  for (link* l = list; *l != wanted; l = &node_at(*l)->sibling) {
    if (++before > compared_one_by_one) {
      link* found = find_sentence(list, text);
      return found != nullptr && *found == last_chunk(search.firsts[depth]);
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

}  // namespace

void start_search(sentence_search& search, link* root, const search_query& query) {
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
  search.reached.clear();
  search.hidden = 0;
  start_sentences(search.walk, *root);
}

bool next_match(sentence_search& search, std::vector<std::string>& path) {
  for (sentence_ref s; next_sentence(search.walk, s);) {
    const std::size_t depth = s.depth;
    if (search.texts.size() <= depth) {
      search.firsts.resize(depth + 1);
      search.texts.resize(depth + 1);
      search.reached.resize(depth + 1);
    }
    search.firsts[depth] = s.first;
    search.reached[depth] = -1;
    std::string& text = search.texts[depth];
    gather_sentence_text(s.first, text);
    bool matches = false;
    if (search.query.whole) {
      matches = text == search.wanted;
    } else {
      search.compared.clear();
      append_small_letters(text, search.compared);
      matches = search.compared.find(search.wanted) != std::string::npos;
    }
    if (!matches) continue;
    if (!reached(search, depth)) {
      ++search.hidden;
      continue;
    }
    path.assign(search.texts.begin(), search.texts.begin() + static_cast<std::ptrdiff_t>(depth) + 1);
    return true;
  }
  return false;
}

}  // namespace samtal
