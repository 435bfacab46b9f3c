#include "memory_tool/ordered_parts.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

#include "posix/processors.h"
#include "posix/side_thread.h"

namespace samtal {

namespace {

constexpr unsigned most_threads = 4;

// A part's output is handed on in blocks of this much, and kept up to
// `most_kept` while it waits for its turn; no part is taken while the parts
// keep more than `most_kept_in_all`.
constexpr std::size_t block = std::size_t{64} << 10;
constexpr std::size_t most_kept = std::size_t{4} << 20;
constexpr std::size_t most_kept_in_all = 8 * most_kept;

unsigned threads_to_use() { return std::clamp(processors_to_run_on(), 1u, most_threads); }

}  // namespace

struct ordered_state {
  const ordered_work* work = nullptr;
  text_output* out = nullptr;
  std::size_t parts = 0;
  std::vector<part_flow> flows;
  std::unique_ptr<bool[]> finished;

  std::mutex lock;
  std::condition_variable turn;
  std::size_t taken = 0;               // parts taken by a thread
  std::atomic<std::size_t> first{0};   // the first part not yet handed on whole
  std::atomic<bool> stopped{false};    // the output failed or memory ran out
  std::atomic<std::size_t> kept{0};    // output of parts waiting for their turn
  bool out_of_memory = false;
};

namespace {

// Hands on all `flow` holds; only the thread of the first part not yet
// handed on, or one holding the lock once that part is done, does.
void hand_on_all(ordered_state& state, part_flow& flow) {
  text_output& out = *state.out;
  out.text += flow.text;
  flow.text.clear();
  hand_on_when_full(out);
  if (out.failed) state.stopped = true;
  if (flow.kept != 0) {
    state.kept -= flow.kept;
    flow.kept = 0;
  }
}

// Counts what a part that is not first keeps.
void count_kept(ordered_state& state, part_flow& flow) {
  state.kept += flow.text.size() - flow.kept;
  flow.kept = flow.text.size();
}

// With the lock held: hands on every part that is done, in order, from the
// first not yet handed on.
void hand_on_done(ordered_state& state) {
  std::size_t first = state.first;
  while (first < state.parts && state.finished[first]) {
    hand_on_all(state, state.flows[first]);
    std::string().swap(state.flows[first].text);
    state.work->done(state.work->job, first);
    state.first = ++first;
  }
  state.turn.notify_all();
}

void work_parts(ordered_state& state) {
  for (;;) {
    std::size_t part = 0;
    {
      std::unique_lock<std::mutex> held(state.lock);
      state.turn.wait(held, [&] {
        return state.taken == state.parts || state.stopped ||
               state.kept < most_kept_in_all;
      });
      if (state.taken == state.parts || state.stopped) return;
      part = state.taken++;
    }
    try {
      state.work->work(state.work->job, part, state.flows[part]);
    } catch (const std::bad_alloc&) {
      std::lock_guard<std::mutex> held(state.lock);
      state.out_of_memory = true;
      state.stopped = true;
      state.turn.notify_all();
      return;
    }
    std::lock_guard<std::mutex> held(state.lock);
    state.finished[part] = true;
    if (state.first == part) {
      hand_on_done(state);
    } else {
      count_kept(state, state.flows[part]);
    }
  }
}

void work_beside(void* state) { work_parts(*static_cast<ordered_state*>(state)); }

}  // namespace

bool hand_on_made(part_flow& flow) {
  ordered_state& state = *flow.state;
  if (state.stopped) return false;
  if (state.first != flow.part) {
    // Counted a block at a time.
    if (flow.text.size() - flow.kept < block) return true;
    std::unique_lock<std::mutex> held(state.lock);
    count_kept(state, flow);
    if (flow.text.size() < most_kept) return true;
    state.turn.wait(held, [&] { return state.first == flow.part || state.stopped; });
    if (state.stopped) return false;
  } else if (flow.text.size() < block) {
    return true;
  }
  const bool counted = flow.kept != 0;
  hand_on_all(state, flow);
  if (counted) {
    std::lock_guard<std::mutex> held(state.lock);
    state.turn.notify_all();
  }
  return !state.stopped;
}

void work_in_order(const ordered_work& work, std::size_t parts, text_output& out) {
  ordered_state state;
  state.work = &work;
  state.out = &out;
  state.parts = parts;
  state.flows.resize(parts);
  state.finished = std::make_unique<bool[]>(parts);
  for (std::size_t i = 0; i < parts; ++i) {
    state.flows[i].state = &state;
    state.flows[i].part = i;
  }
  side_thread sides[most_threads];
  const unsigned threads = parts < 2 ? 1 : std::min<unsigned>(threads_to_use(), parts);
  for (unsigned t = 1; t < threads; ++t) start_side_thread(sides[t], work_beside, &state);
  work_parts(state);
  for (unsigned t = 1; t < threads; ++t) {
    if (sides[t].started) join_side_thread(sides[t]);
  }
  if (state.out_of_memory) throw std::bad_alloc();
}

std::size_t parts_to_cut() { return threads_to_use() > 1 ? 256 : 1; }

}  // namespace samtal
