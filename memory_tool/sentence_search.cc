#include "memory_tool/sentence_search.h"

#include <mutex>

#include "memory_tool/ordered_parts.h"
#include "memory_tool/shell_quote.h"
#include "store/chunk.h"
#include "store/sentence.h"
#include "text/latin1_case.h"

namespace samtal {

namespace {

// Sentences before the one at hand that are compared with it one by one;
// beyond them the list's lookup index finds the earliest equal one. The
// indexes are one cache for the whole store, so parts searched side by
// side use them one at a time.
constexpr std::size_t compared_one_by_one = 64;
std::mutex index_in_use;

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
      std::lock_guard<std::mutex> held(index_in_use);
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

// Whether the sentence at `first` is `text`, compared chunk by chunk.
bool is_text(const node* first, std::string_view text) {
  for (const node* c = first; c != nullptr; c = node_at(c->next)) {
    std::size_t size = 0;
    while (size < node_text_size && c->text[size] != '\0') ++size;
    if (size > text.size() || text.compare(0, size, c->text, size) != 0) return false;
    text.remove_prefix(size);
  }
  return text.empty();
}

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
bool take(sentence_search& search, const node* first, std::size_t depth) {
  make_room(search, depth);
  search.firsts[depth] = first;
  search.reached[depth] = -1;
  search.gathered[depth] = false;
  bool matches = false;
  if (search.query.whole) {
    matches = is_text(first, search.wanted);
  } else {
    gather_small(first, search.compared);
    matches = search.compared.find(search.wanted) != std::string::npos;
  }
  if (!matches) return false;
  for (std::size_t d = 0; d <= depth; ++d) {
    if (!search.gathered[d]) gather_sentence_text(search.firsts[d], search.texts[d]);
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
  search.alone = nullptr;
  search.above = 0;
}

}  // namespace

void start_search(sentence_search& search, link* root, const search_query& query) {
  set_query(search, root, query);
  start_run(search.walk, {step_kind::run, 0, *root, to_list_end});
}

void start_search(sentence_search& search, link* root, const search_query& query,
                  const std::vector<node_ref>& path_above, const tree_step& run,
                  node_ref alone) {
  set_query(search, root, query);
  search.above = static_cast<std::uint32_t>(path_above.size());
  make_room(search, path_above.size());
  for (std::size_t d = 0; d < path_above.size(); ++d) {
    search.firsts[d] = node_at(path_above[d]);
  }
  if (alone != no_node) {
    search.alone = node_at(alone);
    search.walk = run_walk();
  } else {
    start_run(search.walk, run);
  }
}

bool next_match(sentence_search& search) {
  if (search.alone != nullptr) {
    const node* alone = search.alone;
    search.alone = nullptr;
    return take(search, alone, search.above);
  }
  for (sentence_ref s; next_in_run(search.walk, s);) {
    if (take(search, s.first, search.above + s.depth)) return true;
  }
  return false;
}

bool next_match(sentence_search& search, std::vector<std::string>& path) {
  if (!next_match(search)) return false;
  path.assign(search.texts.begin(),
              search.texts.begin() + static_cast<std::ptrdiff_t>(search.found_depth) + 1);
  return true;
}

namespace {

struct search_in_parts {
  link* root = nullptr;
  const search_query* query = nullptr;
  bool utf8 = false;
  const std::vector<tree_step>* steps = nullptr;
  std::vector<std::vector<node_ref>> above;  // each step's entered sentences
  std::vector<search_found> found_in;
  search_found found;

  void plan_paths() {
    std::vector<node_ref> entered;
    above.resize(steps->size());
    for (std::size_t i = 0; i < steps->size(); ++i) {
      const tree_step& step = (*steps)[i];
      if (step.kind == step_kind::leave) entered.pop_back();
      above[i] = entered;
      if (step.kind == step_kind::enter) entered.push_back(step.first);
    }
  }

  void work(std::size_t part, part_flow& flow) {
    const tree_step& step = (*steps)[part];
    if (step.kind == step_kind::leave) return;
    sentence_search search;
    start_search(search, root, *query, above[part], step,
                 step.kind == step_kind::enter ? step.first : no_node);
    search_found& here = found_in[part];
    for (; next_match(search); ++here.places) {
      append_path_line(search.texts, search.found_depth + 1, utf8, flow.text);
      flow.text += '\n';
      if (!hand_on_made(flow)) break;
    }
    here.hidden = search.hidden;
  }

  void done(std::size_t part) {
    found.places += found_in[part].places;
    found.hidden += found_in[part].hidden;
  }
};

}  // namespace

search_found write_matches(link* root, const search_query& query, bool utf8, text_output& out) {
  const std::vector<tree_step> steps = plan_tree(*root, parts_to_cut());
  search_in_parts job;
  job.root = root;
  job.query = &query;
  job.utf8 = utf8;
  job.steps = &steps;
  job.found_in.resize(steps.size());
  job.plan_paths();
  work_in_order(job, steps.size(), out);
  finish_output(out);
  return job.found;
}

}  // namespace samtal
