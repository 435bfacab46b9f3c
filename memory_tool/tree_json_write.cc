// Writing the memory's JSON document (tree_json.h), in parts side by side
// (tree_plan.h, ordered_parts.h).
#include <vector>

#include "memory_tool/ordered_parts.h"
#include "memory_tool/shown_sentences.h"
#include "memory_tool/tree_json.h"
#include "memory_tool/tree_plan.h"
#include "text/control_escape.h"
#include "text/latin1.h"

namespace samtal {

void escape_json(std::string_view text, std::string& out) {
  static constexpr char hex_digits[] = "0123456789abcdef";
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (!is_control_byte(byte) && c != '"' && c != '\\') {
      out += c;
      continue;
    }
    out += '\\';
    switch (c) {
      case '"': out += '"'; break;
      case '\\': out += '\\'; break;
      case '\b': out += 'b'; break;
      case '\f': out += 'f'; break;
      case '\n': out += 'n'; break;
      case '\r': out += 'r'; break;
      case '\t': out += 't'; break;
      default:
        out += "u00";
        out += hex_digits[byte >> 4];
        out += hex_digits[byte & 0xF];
    }
  }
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
void open_sentence(const std::string& text, bool has_replies, std::string& out) {
  out += "{\"text\":\"";
  escape_json(text, out);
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

  void hand(std::string& made, part_flow& flow) const {
    if (utf8) {
      append_utf8_of_latin1(made, flow.text);
    } else {
      flow.text += made;
    }
    made.clear();
  }

  void work(std::size_t part, part_flow& flow) {
    const tree_step& step = (*steps)[part];
    part_found& here = found[part];
    std::string made;
    if (step.kind == step_kind::enter) {
      const sentence_ref s = entered_sentence(step);
      std::string text;
      gather_sentence_text(s.first, text);
      note_gaps(s, here.lines = 1, here.gaps);
      separate(list_begun[part], step.depth, made);
      open_sentence(text, true, made);
    } else if (step.kind == step_kind::leave) {
      made = "]}";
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
        open_sentence(shown.text, has_replies, made);
        if (has_replies) ++open;
        begun = !has_replies;
        hand(made, flow);
        if (!hand_on_made(flow)) return;
      }
      for (; open > 0; --open) made += "]}";
      here.lines = shown.line;
    }
    hand(made, flow);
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
