// Writing the memory's JSON document (tree_json.h), in parts side by side
// (tree_plan.h, ordered_parts.h).
#include <vector>

#include "memory_tool/ordered_parts.h"
#include "memory_tool/shown_sentences.h"
#include "memory_tool/tree_json.h"
#include "memory_tool/tree_plan.h"

namespace samtal {

void escape_json(std::string_view text, std::string& out) { append_json_text(text, false, out); }

void append_json_text(std::string_view text, bool utf8, std::string& out) {
  static constexpr char hex_digits[] = "0123456789abcdef";
  // Room for the longest the text can be: each byte an escape of six.
  const std::size_t at = out.size();
  out.resize(at + 6 * text.size());
  char* made = out.data() + at;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7F && c != '"' && c != '\\') {
      *made++ = c;
      continue;
    }
    if (byte >= 0xA0) {
      if (utf8) {
        *made++ = static_cast<char>(0xC0 | (byte >> 6));
        *made++ = static_cast<char>(0x80 | (byte & 0x3F));
      } else {
        *made++ = c;
      }
      continue;
    }
    *made++ = '\\';
    switch (c) {
      case '"': *made++ = '"'; break;
      case '\\': *made++ = '\\'; break;
      case '\b': *made++ = 'b'; break;
      case '\f': *made++ = 'f'; break;
      case '\n': *made++ = 'n'; break;
      case '\r': *made++ = 'r'; break;
      case '\t': *made++ = 't'; break;
      default:
        *made++ = 'u';
        *made++ = '0';
        *made++ = '0';
        *made++ = hex_digits[byte >> 4];
        *made++ = hex_digits[byte & 0xF];
    }
  }
  out.resize(static_cast<std::size_t>(made - out.data()));
}

namespace {

// What comes before a sentence's object: nothing before the first of the
// document, a line break before the first of a reply list, and a comma and
// a line break between two of a list.
void separate(bool list_begun, std::uint32_t depth, std::string& out) {
  if (list_begun) {
    out += ",\n";
  } else if (depth != 0) {
    out += '\n';
  }
}

// A sentence's object up to its end or, where it has replies, into its
// reply list.
void open_sentence(const std::string& text, bool has_replies, bool utf8, std::string& out) {
  out += "{\"text\":\"";
  append_json_text(text, utf8, out);
  out += '"';
  out += has_replies ? ",\"svar\":[" : "}";
}

// Whether a run shows a sentence of its own list: one with text.
bool shows_one(const tree_step& run) {
  std::uint64_t seen = 0;
  for (const node* s = node_at(run.first); s != nullptr && seen < run.count;
       s = node_at(s->sibling), ++seen) {
    for (const node* c = s; c != nullptr; c = node_at(c->next)) {
      if (c->text[0] != '\0') return true;
    }
  }
  return false;
}

struct json_in_parts {
  const std::vector<tree_step>* steps = nullptr;
  bool utf8 = false;
  // Whether the list of each step has had a sentence before the step.
  std::vector<bool> list_begun;
  struct part_found {
    text_gaps gaps;
    std::uint64_t lines = 0;
  };
  std::vector<part_found> found;
  std::uint64_t lines = 0;
  text_gaps* gaps = nullptr;

  void begin_lists() {
    std::vector<bool> begun_at_depth;
    list_begun.resize(steps->size());
    for (std::size_t i = 0; i < steps->size(); ++i) {
      const tree_step& step = (*steps)[i];
      if (begun_at_depth.size() <= step.depth + 1) begun_at_depth.resize(step.depth + 2);
      list_begun[i] = begun_at_depth[step.depth];
      if (step.kind == step_kind::enter) {
        begun_at_depth[step.depth] = true;
        begun_at_depth[step.depth + 1] = false;
      } else if (step.kind == step_kind::run && !list_begun[i]) {
        begun_at_depth[step.depth] = shows_one(step);
      }
    }
  }

  void work(std::size_t part, part_flow& flow) {
    const tree_step& step = (*steps)[part];
    part_found& here = found[part];
    std::string& made = flow.text;
    if (step.kind == step_kind::enter) {
      const sentence_ref s = entered_sentence(step);
      std::string text;
      gather_sentence_text(s.first, text);
      note_gaps(s, here.lines = 1, here.gaps);
      separate(list_begun[part], step.depth, made);
      open_sentence(text, true, utf8, made);
    } else if (step.kind == step_kind::leave) {
      made += "]}";
    } else {
      // The reply lists open within the run, which is the depth of the
      // list the next sentence goes to, from the run's own; and whether
      // that list has had a sentence.
      std::uint32_t open = 0;
      bool begun = list_begun[part];
      shown_sentences shown;
      start_shown(shown, step);
      sentence_ref s;
      while (next_shown(shown, here.gaps, s)) {
        for (; open > s.depth; --open) {
          made += "]}";
          begun = true;
        }
        separate(begun, step.depth + s.depth, made);
        const bool has_replies = s.last->reply != no_node;
        open_sentence(shown.text, has_replies, utf8, made);
        if (has_replies) ++open;
        begun = !has_replies;
        if (!hand_on_made(flow)) return;
      }
      for (; open > 0; --open) made += "]}";
      here.lines = shown.line;
    }
    hand_on_made(flow);
  }

  void done(std::size_t part) {
    add_gaps(found[part].gaps, lines, *gaps);
    lines += found[part].lines;
  }
};

}  // namespace

void write_tree_json(node_ref first, text_output& out, text_gaps& gaps) {
  const std::vector<tree_step> steps = plan_tree(first, parts_to_cut());
  json_in_parts job;
  job.steps = &steps;
  job.found.resize(steps.size());
  job.gaps = &gaps;
  job.begin_lists();
  job.utf8 = out.utf8 && !out.kept;
  const bool utf8 = out.utf8;
  out.utf8 = false;
  out.text += '[';
  work_in_order(job, steps.size(), out);
  if (!out.failed) out.text += "]\n";
  finish_output(out);
  out.utf8 = utf8;
}

}  // namespace samtal
