#include "memory_file/record_reader.h"

#include <algorithm>
#include <cstring>
#include <unistd.h>
#include <new>
#include <vector>

#include "memory_file/record_format.h"
#include "memory_file/record_placement.h"
#include "memory_file/shape_placement.h"
#include "posix/side_thread.h"

namespace samtal {

namespace {

// Makes at least one more byte available at `data`; false at the end.
bool refill(record_reader& reader) {
  if (!reader.source.next(reader.source, reader.data, reader.size)) return false;
  reader.pos = 0;
  return true;
}

// Where a placing stands in the reader's input: the unread bytes of its
// block, and the nodes taken ahead for the records in it. A placing keeps it
// in a variable of its own, apart from the reader, so that it can stay in
// registers while the nodes are written (what reads past the end of a
// block takes it and gives it back by value, so that its address is never
// taken); `reader->pos` is brought up to date at the end of a block and of
// the placing.
struct input_cursor {
  record_reader* reader;
  const unsigned char* next;  // the next unread byte of the block
  const unsigned char* end;   // the end of what the block holds
  // Each whole record from `next` up to here has a node taken ahead for it,
  // numbered from next_node on.
  const unsigned char* ready_end;
  node_ref next_node = no_node;  // the next of the nodes taken ahead
  node_ref nodes_end = no_node;
  bool given_nodes = false;  // nodes were given for every record; take no more
  node* arena = node_arena;

  explicit input_cursor(record_reader& r)
      : reader(&r), next(r.data + r.pos), end(r.data + r.size), ready_end(next) {}

  // The common case: the next record_size bytes are in the block, and a
  // node is taken ahead for them.
  bool record_ready() const { return next != ready_end; }

  // How many records are ready.
  std::size_t records_ready() const {
    return static_cast<std::size_t>(ready_end - next) / record_size;
  }

  // The node of the ready record at `next`.
  node_ref take_ready_node() { return next_node++; }

  // Takes the nodes `from` to `to` for the records to come, one a record in
  // their order, and no others.
  void give_nodes(node_ref from, node_ref to) {
    next_node = from;
    nodes_end = to;
    given_nodes = true;
    arena = node_arena;
    mark_ready();
  }

  // The next node, taken ahead with the others the block's records need;
  // no_node when none can be had.
  node_ref take_node() {
    if (next_node == nodes_end) {
      if (given_nodes) return no_node;
      constexpr std::uint64_t most_ahead = std::uint64_t{1} << 16;
      const auto whole = static_cast<std::uint64_t>(end - next) / record_size;
      std::uint64_t taken = 0;
      const node_ref first = new_nodes(std::min(whole + 1, most_ahead), taken);
      if (first == no_node) return no_node;
      next_node = first;
      nodes_end = static_cast<node_ref>(first + taken);
      arena = node_arena;
    }
    const node_ref taken = next_node++;
    mark_ready();
    return taken;
  }

  void mark_ready() {
    const auto whole = static_cast<std::size_t>(end - next) / record_size;
    const std::size_t nodes = nodes_end - next_node;
    ready_end = next + record_size * std::min(whole, nodes);
  }

  // Reads up to `count` bytes through the reader, past the block's end.
  std::size_t read_across(void* out, std::size_t count) {
    reader->pos = static_cast<std::size_t>(next - reader->data);
    const std::size_t n = read_bytes(*reader, out, count);
    next = reader->data + reader->pos;
    end = reader->data + reader->size;
    mark_ready();
    return n;
  }

  // Brings the reader up to date and hands the nodes taken ahead and not
  // used out again.
  void finish() {
    reader->pos = static_cast<std::size_t>(next - reader->data);
    if (next_node != nodes_end) return_untouched_nodes(next_node);
  }
};

// What a placing's record that is not ready (input_cursor::record_ready)
// made, and where the input then stands.
template <class Made>
struct taken_across {
  input_cursor input;
  Made made;
};

// The record at `input` taken at the empty link `at`, its node taken first,
// and the key after it read, across the block's end where it must be.
[[gnu::noinline]] taken_across<entered_record> enter_across(input_cursor input, link* at) {
  const node_ref made = input.take_node();
  if (made == no_node) return {input, {made, false, 0.0}};
  *at = made;
  input.read_across(input.arena[made].text, node_text_size);
  unsigned char key[key_size];
  if (input.read_across(key, key_size) != key_size) return {input, {made, false, 0.0}};
  const double lookahead = decode_key(key);
  return {input, {made, is_lookahead_key(lookahead), lookahead}};
}

// The record at `input`, read across the block's end where it must be, taken
// at the empty link `at` when its key is `key` (or any key, `any_key`); not
// taken otherwise, or when no node can be had.
[[gnu::noinline]] taken_across<shaped_record<node_ref>> enter_shaped_across(
    input_cursor input, link* at, double key, bool any_key) {
  unsigned char record[record_size];
  if (input.read_across(record, record_size) != record_size) return {input, {false, no_node, 0.0}};
  const double read_key = decode_key(record);
  if (!any_key && read_key != key) return {input, {false, no_node, 0.0}};
  const node_ref made = input.take_node();
  if (made == no_node) return {input, {false, no_node, 0.0}};
  std::memcpy(input.arena[made].text, record + key_size, node_text_size);
  *at = made;
  return {input, {true, made, read_key}};
}

// Placing records by their keys, building a node for each.
struct key_placement {
  using place_type = link*;  // the empty link a record goes to
  static constexpr bool places_repeat = false;  // a node a record

  input_cursor input;

  // Takes the record just announced at the empty link `at` and reads the
  // key after it.
  entered_record enter(link* at) {
    if (!input.record_ready()) {
      const taken_across<entered_record> across = enter_across(input, at);
      input = across.input;
      return across.made;
    }
    return enter_ready(at);
  }

  // enter where the text and the next key are both in the block, and the
  // node taken ahead.
  entered_record enter_ready(link* at) {
    const node_ref made = input.take_ready_node();
    *at = made;
    std::memcpy(input.arena[made].text, input.next, node_text_size);
    const double lookahead = decode_key(input.next + node_text_size);
    input.next += record_size;
    return {made, is_lookahead_key(lookahead), lookahead};
  }

  std::size_t records_ready() const { return input.records_ready(); }

  link* child(node_ref made, link_kind kind) const {
    return child_link(input.arena[made], kind);
  }
};

// Placing records by a shape, building a node for each, and checking each
// record's key against the one its place gives it: one pass over the
// records does both.
struct shape_placement {
  input_cursor input;
  std::uint64_t entered = 0;  // records taken, the one whose key failed too

  // Takes the next record at the empty link `at`, where its key must be
  // `key`.
  shaped_record<node_ref> enter(link* at, double key) {
    if (!input.record_ready()) {
      ++entered;
      const taken_across<shaped_record<node_ref>> across =
          enter_shaped_across(input, at, key, false);
      input = across.input;
      return across.made;
    }
    return enter_ready(at, key);
  }

  // Takes the next record at the empty link `at`, whatever its key.
  shaped_record<node_ref> enter_root(link* at) {
    if (!input.record_ready()) {
      ++entered;
      const taken_across<shaped_record<node_ref>> across =
          enter_shaped_across(input, at, 0.0, true);
      input = across.input;
      return across.made;
    }
    return enter_ready(at, decode_key(input.next));
  }

  std::size_t records_ready() const { return input.records_ready(); }

  // enter where the whole record is in the block, and its node taken.
  shaped_record<node_ref> enter_ready(link* at, double key) {
    ++entered;
    const unsigned char* record = input.next;
    input.next += record_size;
    const double read_key = decode_key(record);
    if (read_key != key) return {false, no_node, 0.0};
    const node_ref made = input.take_ready_node();
    std::memcpy(input.arena[made].text, record + key_size, node_text_size);
    *at = made;
    return {true, made, read_key};
  }

  link* child(node_ref made, link_kind kind) const {
    return child_link(input.arena[made], kind);
  }
};

}  // namespace

namespace {
std::uint64_t split_from = records_worth_splitting;
}  // namespace

std::uint64_t least_records_to_split() { return split_from; }
void split_readings_from(std::uint64_t records) { split_from = records; }

record_reader memory_reader(const void* data, std::size_t size) {
  record_reader reader;
  reader.source = memory_source(data, size);
  return reader;
}

record_reader file_reader(int fd) {
  record_reader reader;
  reader.source = file_source(fd);
  return reader;
}

bool input_size(const record_reader& reader, std::uint64_t& size) {
  return reader.source.size(reader.source, size);
}

bool read_input_at(record_reader& reader, std::uint64_t offset, void* out,
                   std::size_t count) {
  if (!reader.source.seek(reader.source, offset)) return false;
  reader.data = nullptr;
  reader.size = 0;
  reader.pos = 0;
  return read_bytes(reader, out, count) == count;
}

bool rewind_input(record_reader& reader) {
  reader.data = nullptr;
  reader.size = 0;
  reader.pos = 0;
  return reader.source.seek(reader.source, 0);
}

std::size_t read_bytes(record_reader& reader, void* out, std::size_t count) {
  auto* to = static_cast<unsigned char*>(out);
  std::size_t done = 0;
  while (done < count) {
    if (reader.pos == reader.size && !refill(reader)) break;
    const std::size_t n = std::min(count - done, reader.size - reader.pos);
    std::memcpy(to + done, reader.data + reader.pos, n);
    reader.pos += n;
    done += n;
  }
  return done;
}

bool read_key(record_reader& reader, double& key) {
  unsigned char bytes[key_size];
  if (read_bytes(reader, bytes, key_size) != key_size) return false;
  key = decode_key(bytes);
  return true;
}

double read_node(record_reader& reader, link* at, double key) {
  key_placement place{input_cursor(reader)};
  const double lookahead = place_records(at, key, place);
  place.input.finish();
  return lookahead;
}

namespace {

// Reading a large input in parts side by side, each part on a thread of its
// own. The records of the first part are placed as read_node places them,
// and the nodes still waiting when it ends are kept. Every later part is
// placed on its own, as if it were read after nothing: a record that none
// of its own nodes takes starts a tree of its own (a root), whose place lies
// in the parts before. Then, part after part, the roots go in their order
// where the nodes left by the parts before take them, which is where
// read_node would have put them: a record handed back below all the nodes of
// its own part meets the nodes of the parts before just as a reading of the
// whole would, and every record is placed among the nodes of its own part
// first. The nodes a part leaves waiting at its end then go on top of those
// left before. Each record has the node it has in a reading of the whole,
// the record's number after the first node's.

inline constexpr unsigned most_parts = 4;

// Whether a reading of `records` records gains by threads of its own: a
// small one (split for a test) reads its parts one after the other.
bool worth_threads(std::uint64_t records) { return records >= records_worth_splitting; }

// How many parts `records` records are read in.
unsigned part_count(std::uint64_t records, std::uint64_t least_to_split) {
  if (records < least_to_split || records < 2) return 1;
  if (!worth_threads(records)) {
    return static_cast<unsigned>(std::min<std::uint64_t>(2 + records % 3, records));
  }
  const long processors = ::sysconf(_SC_NPROCESSORS_ONLN);
  return static_cast<unsigned>(std::clamp<long>(processors, 1, most_parts));
}

// The first record of part `j` of `parts`.
std::uint64_t part_start(std::uint64_t records, unsigned parts, unsigned j) {
  return records / parts * j;
}

// Runs place(part) for parts 1 to `count` - 1 beside the caller's own work,
// on threads where they are worth it (the rest, and all where no thread can
// be had, after it); waits for them all before it returns.
template <class Part>
struct parts_beside {
  Part* parts;
  unsigned count;
  bool threads;
  side_thread sides[most_parts];
  bool started[most_parts] = {};

  parts_beside(Part* all, unsigned how_many, bool on_threads)
      : parts(all), count(how_many), threads(on_threads) {}
  parts_beside(const parts_beside&) = delete;
  parts_beside& operator=(const parts_beside&) = delete;

  static void run(void* given) {
    auto& part = *static_cast<Part*>(given);
    try {
      place_part(part);
    } catch (const std::bad_alloc&) {
      part.out_of_memory = true;
    }
  }

  void start() {
    for (unsigned j = 1; j < count; ++j) {
      started[j] = threads && start_side_thread(sides[j], run, &parts[j]);
    }
  }

  // After the caller's own work.
  void finish() {
    for (unsigned j = 1; j < count; ++j) {
      if (!started[j]) run(&parts[j]);
    }
    join();
  }

  void join() {
    for (unsigned j = 1; j < count; ++j) {
      if (started[j]) join_side_thread(sides[j]);
      started[j] = false;
    }
  }

  ~parts_beside() { join(); }
};

// A root of a later part: the key that announced it and what was made of it
// (no_node when nothing).
struct part_root {
  double key;
  link made = no_node;
};

// A part of a reading by keys, and what placing it left.
struct key_part {
  record_reader reader;
  node_ref first_node = no_node;  // its records' nodes, one a record
  node_ref nodes_end = no_node;
  waiting_tests<key_placement::places_repeat> waiting;
  waiting_tests<key_placement::places_repeat>::cursor below = waiting.start();
  stack_top top{no_node, 0.0, 0.0};  // its last record
  std::vector<part_root> roots;      // a later part's
  node_ref next_node = no_node;      // when placed: the first node not taken
  bool out_of_memory = false;

  // Whether every record of the part was taken, so that the reading goes on
  // after it.
  bool whole() const { return next_node == nodes_end; }
};

// A later part: roots, one after another, each tree ending where a
// lookahead fits none of its nodes, which then all go, and that lookahead
// announces the next root.
void place_part(key_part& part) {
  part.next_node = part.first_node;
  double key = 0.0;
  if (!read_key(part.reader, key) || !is_lookahead_key(key)) return;
  key_placement place{input_cursor(part.reader)};
  place.input.give_nodes(part.first_node, part.nodes_end);
  while (key != 0.0) {
    part.roots.push_back({key});
    key = place_records_from(&part.roots.back().made, key, place, part.below, part.top);
  }
  part.next_node = place.input.next_node;
}

// Hands out again the nodes from `from` on, where of those of parts `j` on
// only the ones their placing took were written to.
void hand_back_nodes(node_ref from, key_part* parts, unsigned j, unsigned count) {
  for (; j < count; ++j) {
    const node_ref written = std::max(from, parts[j].first_node);
    if (parts[j].next_node > written) {
      std::memset(static_cast<void*>(node_arena + written), 0,
                  static_cast<std::size_t>(parts[j].next_node - written) * sizeof(node));
    }
  }
  return_untouched_nodes(from);
}

// Places the roots of `part` by the nodes left before it (`below`, and the
// last record before it, `top`, which makes its three tests on the first
// root); then the nodes it leaves go on top. Where the reading ends within
// it, false, with `left` what read_node gives back and the nodes from
// `ended_at` on not used.
bool place_roots(const key_part& part, waiting_tests<false>::cursor& below, stack_top& top,
                 double& left, node_ref& ended_at) {
  bool first_root = true;
  for (const part_root& root : part.roots) {
    if (root.made == no_node) break;
    taken_test taken{false, no_node, link_kind::reply};
    if (first_root) {
      first_root = false;
      for (const link_kind kind : {link_kind::sibling, link_kind::next, link_kind::reply}) {
        if (root.key == derived_key(top.key, kind)) {
          if (kind != link_kind::reply) below.push(top.made, kind, top.key);
          taken = {true, top.made, kind};
          break;
        }
      }
    }
    if (!taken.found) taken = below.take(root.key);
    if (!taken.found) {
      // The reading ends here, before this root's records.
      left = root.key;
      ended_at = root.made;
      return false;
    }
    *child_link(node_arena[taken.made], taken.kind) = root.made;
  }
  if (part.roots.empty() || !part.whole()) {
    left = 0.0;
    ended_at = part.next_node;
    return false;
  }
  for (std::size_t p = 0; p < part.below.stack.count; ++p) {
    const auto& waiting = part.below.stack.entries[p];
    below.push(waiting.made, waiting.made_test, part.below.stack.key_at(p));
  }
  top = part.top;
  return true;
}

}  // namespace

double read_records(record_reader& reader, link* at, double key, std::uint64_t least_to_split) {
  std::uint64_t size = 0;
  if (!input_size(reader, size) || size < key_size) return read_node(reader, at, key);
  // The records with a whole key, each of which can make a node.
  const std::uint64_t records = (size - key_size) / record_size + 1;
  const unsigned count = part_count(records, least_to_split);
  if (count < 2) return read_node(reader, at, key);
  std::uint64_t taken = 0;
  const node_ref first = new_nodes(records, taken);
  if (taken != records) {
    return_untouched_nodes(first);
    return read_node(reader, at, key);
  }
  key_part parts[most_parts];
  for (unsigned j = 0; j < count; ++j) {
    key_part& part = parts[j];
    const std::uint64_t start = part_start(records, count, j);
    const std::uint64_t end = j + 1 == count ? records : part_start(records, count, j + 1);
    // The first part starts after the first key, which has been read.
    part.reader.source = part_of_source(reader.source, j == 0 ? key_size : start * record_size,
                                        j + 1 == count ? size : end * record_size);
    part.first_node = static_cast<node_ref>(first + start);
    part.nodes_end = static_cast<node_ref>(first + end);
  }

  key_part& first_part = parts[0];
  double left = 0.0;
  {
    parts_beside<key_part> beside{parts, count, worth_threads(records)};
    beside.start();
    key_placement place{input_cursor(first_part.reader)};
    place.input.give_nodes(first_part.first_node, first_part.nodes_end);
    left = place_records_from(at, key, place, first_part.below, first_part.top);
    first_part.next_node = place.input.next_node;
    beside.finish();
  }
  for (unsigned j = 1; j < count; ++j) {
    if (parts[j].out_of_memory) {
      // Read it all as one, which needs less.
      *at = no_node;
      give_back_nodes(first);
      if (!rewind_input(reader) || !read_key(reader, key)) return 0.0;
      return read_node(reader, at, key);
    }
  }
  if (left != 0.0 || !first_part.whole()) {
    // The reading ended within the first part.
    hand_back_nodes(first_part.next_node, parts, 1, count);
    return left;
  }
  for (unsigned j = 1; j < count; ++j) {
    node_ref ended_at = no_node;
    if (!place_roots(parts[j], first_part.below, first_part.top, left, ended_at)) {
      hand_back_nodes(ended_at, parts, j, count);
      return left;
    }
  }
  return 0.0;
}

namespace {

// A part of a reading by a shape, read as a reading by keys is: a later
// part's records fill the links of its own records first, and a record that
// none of them waits for (a root) fills, in its turn, the link on top of
// those the parts before it left, whose key it must have.
struct shaped_part {
  record_reader reader;
  const unsigned char* shape = nullptr;
  std::uint64_t first_record = 0, end_record = 0;
  node_ref first_node = no_node, nodes_end = no_node;
  pending_stack<link*> memory;
  pending_stack<link*>::cursor waiting = memory.start();  // the links left waiting
  std::vector<shaped_root> roots;
  bool placed = false;  // every record taken
  std::uint64_t failed_record = 0;  // when not placed
  bool out_of_memory = false;
};

void place_part(shaped_part& part) {
  shape_placement place{input_cursor(part.reader)};
  place.input.give_nodes(part.first_node, part.nodes_end);
  std::uint64_t i = part.first_record;
  part.placed = place_shaped_roots(part.shape, i, part.end_record, place, part.waiting, part.roots);
  part.failed_record = part.first_record + (place.entered == 0 ? 0 : place.entered - 1);
}

// read_shaped_nodes in parts; false, with `out_of_memory`, where a part ran
// out of memory, and nothing is then known of the shape.
bool read_shaped_in_parts(record_reader& reader, link* at, double key,
                          const unsigned char* shape, std::uint64_t records, node_ref first,
                          unsigned count, std::uint64_t& failed_record, bool& out_of_memory) {
  shaped_part parts[most_parts];
  for (unsigned j = 0; j < count; ++j) {
    shaped_part& part = parts[j];
    part.first_record = part_start(records, count, j);
    part.end_record = j + 1 == count ? records : part_start(records, count, j + 1);
    part.reader.source = part_of_source(reader.source, part.first_record * record_size,
                                        part.end_record * record_size);
    part.shape = shape;
    part.first_node = static_cast<node_ref>(first + part.first_record);
    part.nodes_end = static_cast<node_ref>(first + part.end_record);
  }

  shaped_part& first_part = parts[0];
  auto& waiting = first_part.waiting;
  {
    parts_beside<shaped_part> beside{parts, count, worth_threads(records)};
    beside.start();
    shape_placement place{input_cursor(first_part.reader)};
    place.input.give_nodes(first_part.first_node, first_part.nodes_end);
    waiting.push(at, key);
    std::uint64_t i = 0;
    first_part.placed = place_shaped_records(shape, i, first_part.end_record, waiting, place) &&
                        i == first_part.end_record;
    first_part.failed_record = place.entered == 0 ? 0 : place.entered - 1;
    beside.finish();
  }
  out_of_memory = false;
  for (unsigned j = 1; j < count; ++j) out_of_memory |= parts[j].out_of_memory;
  if (out_of_memory) return false;
  failed_record = first_part.failed_record;
  if (!first_part.placed) return false;
  for (unsigned j = 1; j < count; ++j) {
    const shaped_part& part = parts[j];
    for (const shaped_root& root : part.roots) {
      failed_record = root.record;
      if (root.made == no_node || waiting.empty() || waiting.top_key() != root.key) return false;
      *waiting.top() = root.made;
      waiting.pop();
    }
    failed_record = part.failed_record;
    if (!part.placed) return false;
    waiting.make_room(part.waiting.count);
    for (std::size_t p = 0; p < part.waiting.count; ++p) {
      waiting.push(part.waiting.entries[p], part.waiting.key_at(p));
    }
  }
  return waiting.empty();
}

}  // namespace

bool read_shaped_nodes(record_reader& reader, link* at, double key,
                       const unsigned char* shape, std::uint64_t records,
                       std::uint64_t& failed_record, std::uint64_t least_to_split) {
  std::uint64_t size = 0;
  const unsigned count = part_count(records, least_to_split);
  if (count >= 2 && input_size(reader, size) && size >= records * record_size) {
    std::uint64_t taken = 0;
    const node_ref first = new_nodes(records, taken);
    if (taken == records) {
      link built = no_node;
      bool out_of_memory = false;
      const bool placed = read_shaped_in_parts(reader, &built, key, shape, records, first,
                                               count, failed_record, out_of_memory);
      if (placed) {
        *at = built;
        return true;
      }
      if (!out_of_memory) return false;
      // Read it all as one, which needs less.
      give_back_nodes(first);
      if (!rewind_input(reader)) return false;
    } else {
      return_untouched_nodes(first);
    }
  }
  link built = no_node;
  shape_placement place{input_cursor(reader)};
  const bool placed = place_by_shape(shape, records, &built, key, place);
  place.input.finish();
  if (!placed) {
    failed_record = place.entered - 1;
    return false;
  }
  *at = built;
  return true;
}

}  // namespace samtal
