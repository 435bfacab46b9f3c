#include "memory_file/reading_in_parts.h"

#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "memory_file/record_cursors.h"
#include "memory_file/record_format.h"
#include "memory_file/record_placement.h"
#include "memory_file/shape_placement.h"
#include "memory_file/waiting_tests.h"
#include "posix/side_thread.h"
#include "store/node.h"

namespace samtal {

namespace {
std::uint64_t split_from = records_worth_splitting;
}  // namespace

std::uint64_t least_records_to_split() { return split_from; }
void split_readings_from(std::uint64_t records) { split_from = records; }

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

// The processors this process may run on.
unsigned processors_to_run_on() {
  cpu_set_t allowed;
  if (::sched_getaffinity(0, sizeof allowed, &allowed) == 0) {
    return static_cast<unsigned>(CPU_COUNT(&allowed));
  }
  const long online = ::sysconf(_SC_NPROCESSORS_ONLN);
  return online > 0 ? static_cast<unsigned>(online) : 1;
}

// How many parts `records` records are read in.
unsigned part_count(std::uint64_t records, std::uint64_t least_to_split) {
  if (records < least_to_split || records < 2) return 1;
  if (!worth_threads(records)) {
    return static_cast<unsigned>(std::min<std::uint64_t>(2 + records % 3, records));
  }
  return std::clamp(processors_to_run_on(), 1u, most_parts);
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
  std::size_t most_roots = 0;        // after these it gives up
  bool gave_up = false;              // with the key of the root it did not start
  double gave_up_key = 0.0;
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
    if (part.roots.size() == part.most_roots) {
      part.gave_up = true;
      part.gave_up_key = key;
      break;
    }
    part.roots.push_back({key});
    key = place_records_from(&part.roots.back().made, key, place, part.below, part.top);
  }
  part.next_node = place.input.next_node;
}

// How many roots a later part of `part_records` records, of a reading of
// `records`, places before it gives up: a part of many small trees, each of
// which hangs from the nodes before it (the sentences of a long list, after
// the list itself), gains nothing from being read apart, and its roots would
// cost memory; the reading of the whole then goes on from there. A small
// reading (split for a test) gives up after a handful, or never.
std::size_t most_roots_of(std::uint64_t part_records, std::uint64_t records) {
  if (!worth_threads(records)) return records % 4 == 0 ? 1 + records % 7 : records;
  return static_cast<std::size_t>(std::max<std::uint64_t>(64, part_records / 64));
}

// Zero-fills again the nodes from `from` on that parts `j` on wrote to.
template <class Part>
void clear_written_nodes(node_ref from, Part* parts, unsigned j, unsigned count) {
  for (; j < count; ++j) {
    const node_ref written = std::max(from, parts[j].first_node);
    if (parts[j].next_node > written) {
      std::memset(static_cast<void*>(node_arena + written), 0,
                  static_cast<std::size_t>(parts[j].next_node - written) * sizeof(node));
    }
  }
}

// Hands out again the nodes from `from` on, where of those of parts `j` on
// only the ones their placing took were written to.
void hand_back_nodes(node_ref from, key_part* parts, unsigned j, unsigned count) {
  clear_written_nodes(from, parts, j, count);
  return_untouched_nodes(from);
}

// Where the record announced by `key` goes among the nodes left before it:
// by the last record before it, when that still makes its three tests
// (`top_tests`), or by the nodes below.
taken_test place_of(double key, waiting_tests<false>::cursor& below, const stack_top& top,
                    bool& top_tests) {
  if (top_tests) {
    top_tests = false;
    for (const link_kind kind : {link_kind::sibling, link_kind::next, link_kind::reply}) {
      if (key == derived_key(top.key, kind)) {
        if (kind != link_kind::reply) below.push(top.made, kind, top.key);
        return {true, top.made, kind};
      }
    }
  }
  return below.take(key);
}

// What placing a part's roots came to.
enum class roots_placed {
  whole,    // every record of the part placed, the reading goes on after it
  ended,    // the reading ended within it
  gave_up,  // the reading of the whole goes on from where it gave up
};

// Places the roots of `part` by the nodes left before it (`below`, and the
// last record before it, `top`, which makes its three tests on the first
// root); then the nodes it leaves go on top. Where the reading ends within
// it, `left` is what read_node gives back and the nodes from `ended_at` on
// are not used; where it gave up, `top_tests` tells how the record it gave
// up at is placed.
roots_placed place_roots(const key_part& part, waiting_tests<false>::cursor& below,
                         stack_top& top, bool& top_tests, double& left, node_ref& ended_at) {
  for (const part_root& root : part.roots) {
    if (root.made == no_node) break;
    const taken_test taken = place_of(root.key, below, top, top_tests);
    if (!taken.found) {
      // The reading ends here, before this root's records.
      left = root.key;
      ended_at = root.made;
      return roots_placed::ended;
    }
    *child_link(node_arena[taken.made], taken.kind) = root.made;
  }
  if (part.gave_up) return roots_placed::gave_up;
  if (part.roots.empty() || !part.whole()) {
    left = 0.0;
    ended_at = part.next_node;
    return roots_placed::ended;
  }
  for (std::size_t p = 0; p < part.below.stack.count; ++p) {
    const auto& waiting = part.below.stack.entries[p];
    below.push(waiting.made, waiting.made_test, part.below.stack.key_at(p));
  }
  top = part.top;
  top_tests = true;
  return roots_placed::whole;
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
  // Only as many as are used: each holds the stacks of a placing.
  const std::unique_ptr<key_part[]> owned(new key_part[count]);
  key_part* const parts = owned.get();
  for (unsigned j = 0; j < count; ++j) {
    key_part& part = parts[j];
    const std::uint64_t start = part_start(records, count, j);
    const std::uint64_t end = j + 1 == count ? records : part_start(records, count, j + 1);
    // The first part starts after the first key, which has been read.
    part.reader.source = part_of_source(reader.source, j == 0 ? key_size : start * record_size,
                                        j + 1 == count ? size : end * record_size);
    part.first_node = static_cast<node_ref>(first + start);
    part.nodes_end = static_cast<node_ref>(first + end);
    part.most_roots = most_roots_of(end - start, records);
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
  bool top_tests = true;
  for (unsigned j = 1; j < count; ++j) {
    node_ref ended_at = no_node;
    switch (place_roots(parts[j], first_part.below, first_part.top, top_tests, left, ended_at)) {
      case roots_placed::whole:
        continue;
      case roots_placed::ended:
        hand_back_nodes(ended_at, parts, j, count);
        return left;
      case roots_placed::gave_up:
        break;
    }
    // The rest is read as one, from the record part j gave up at, with the
    // nodes left before it.
    const node_ref from = parts[j].next_node;
    clear_written_nodes(from, parts, j + 1, count);
    const taken_test taken =
        place_of(parts[j].gave_up_key, first_part.below, first_part.top, top_tests);
    if (!taken.found) {
      return_untouched_nodes(from);
      return parts[j].gave_up_key;
    }
    record_reader rest;
    rest.source = part_of_source(reader.source, (from - first) * record_size + key_size, size);
    key_placement place{input_cursor(rest)};
    place.input.give_nodes(from, static_cast<node_ref>(first + records));
    stack_top top;
    left = place_records_from(child_link(node_arena[taken.made], taken.kind),
                              parts[j].gave_up_key, place, first_part.below, top);
    return_untouched_nodes(place.input.next_node);
    return left;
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
  std::size_t most_roots = 0;       // after these it gives up
  bool placed = false;              // every record taken up to `stopped_at`
  std::uint64_t stopped_at = 0;     // the first record not taken: end_record, unless it gave up
  std::uint64_t failed_record = 0;  // when not placed
  node_ref next_node = no_node;     // when placed: the first node not taken
  bool out_of_memory = false;
};

void place_part(shaped_part& part) {
  shape_placement place{input_cursor(part.reader)};
  place.input.give_nodes(part.first_node, part.nodes_end);
  part.next_node = part.first_node;
  std::uint64_t i = part.first_record;
  part.placed = place_shaped_roots(part.shape, i, part.end_record, place, part.waiting, part.roots,
                                   part.most_roots);
  part.stopped_at = i;
  part.failed_record = part.first_record + (place.entered == 0 ? 0 : place.entered - 1);
  part.next_node = place.input.next_node;
}

// read_shaped_nodes in parts; false, with `out_of_memory`, where a part ran
// out of memory, and nothing is then known of the shape.
bool read_shaped_in_parts(record_reader& reader, link* at, double key,
                          const unsigned char* shape, std::uint64_t records, node_ref first,
                          unsigned count, std::uint64_t& failed_record, bool& out_of_memory) {
  const std::unique_ptr<shaped_part[]> owned(new shaped_part[count]);
  shaped_part* const parts = owned.get();
  for (unsigned j = 0; j < count; ++j) {
    shaped_part& part = parts[j];
    part.first_record = part_start(records, count, j);
    part.end_record = j + 1 == count ? records : part_start(records, count, j + 1);
    part.reader.source = part_of_source(reader.source, part.first_record * record_size,
                                        part.end_record * record_size);
    part.shape = shape;
    part.first_node = static_cast<node_ref>(first + part.first_record);
    part.nodes_end = static_cast<node_ref>(first + part.end_record);
    part.most_roots = most_roots_of(part.end_record - part.first_record, records);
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
    if (part.stopped_at != part.end_record) {
      // It gave up: the rest is read as one, from there, by the links left
      // before it.
      clear_written_nodes(static_cast<node_ref>(first + part.stopped_at), parts, j + 1, count);
      record_reader rest;
      rest.source = part_of_source(reader.source, part.stopped_at * record_size,
                                   records * record_size);
      shape_placement place{input_cursor(rest)};
      place.input.give_nodes(static_cast<node_ref>(first + part.stopped_at),
                             static_cast<node_ref>(first + records));
      std::uint64_t i = part.stopped_at;
      const bool placed = place_shaped_records(shape, i, records, waiting, place) && i == records;
      failed_record = part.stopped_at + (place.entered == 0 ? 0 : place.entered - 1);
      return placed && waiting.empty();
    }
    waiting.make_room(part.waiting.count);
    for (std::size_t p = 0; p < part.waiting.count; ++p) {
      waiting.push(part.waiting.entries[p], part.waiting.key_at(p));
    }
  }
  return waiting.empty();
}

}  // namespace

bool read_shaped_records(record_reader& reader, link* at, double key,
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
  return read_shaped_nodes(reader, at, key, shape, records, failed_record);
}

}  // namespace samtal
