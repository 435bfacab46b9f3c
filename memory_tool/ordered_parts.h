// Parts of one piece of work done side by side, on the caller's thread and
// up to three more, and their output handed on in the parts' order, so that
// it is what doing them one after the other gives. Parts are taken in
// order; a part's output is handed on as it is made while every part
// before it has been handed on whole, and kept until then otherwise, up to
// a bound, past which its thread waits for its turn. No part is taken
// while the parts waiting for their turn keep more than a few of those
// bounds, so the output kept is bounded too.
#ifndef SAMTAL_MEMORY_TOOL_ORDERED_PARTS_H
#define SAMTAL_MEMORY_TOOL_ORDERED_PARTS_H

#include <cstddef>
#include <string>

#include "memory_tool/text_output.h"

namespace samtal {

struct ordered_state;

// What one part has made and not yet handed on, ISO 8859-1 or bytes as they
// go out, as text_output's text.
struct part_flow {
  std::string text;
  ordered_state* state = nullptr;
  std::size_t part = 0;
  std::size_t kept = 0;  // of the text, counted as kept waiting for its turn
};

// To be called as a part makes its output: hands it on, or waits its turn
// to, when there is enough of it. False once the output has failed or the
// work has stopped (a part may then stop too).
bool hand_on_made(part_flow& flow);

// The work: work(job, part, flow) does part `part`, its output appended to
// flow.text; done(job, part) is called for each part in order once it is
// done and its output has been handed on (on whichever thread, one at a
// time), to gather what the parts found.
struct ordered_work {
  void (*work)(void* job, std::size_t part, part_flow& flow) = nullptr;
  void (*done)(void* job, std::size_t part) = nullptr;
  void* job = nullptr;
};

// Does parts 0 to `parts` - 1 and hands their output on to `out` in order
// (finish_output is the caller's). Where a part runs out of memory, the
// others stop and std::bad_alloc is thrown here.
void work_in_order(const ordered_work& work, std::size_t parts, text_output& out);

// The same for a job with work(part, flow) and done(part).
template <class Job>
void work_in_order(Job& job, std::size_t parts, text_output& out) {
  ordered_work erased;
  erased.work = [](void* j, std::size_t part, part_flow& flow) {
    static_cast<Job*>(j)->work(part, flow);
  };
  erased.done = [](void* j, std::size_t part) { static_cast<Job*>(j)->done(part); };
  erased.job = &job;
  const ordered_work& work = erased;
  work_in_order(work, parts, out);
}

// The parts a tree is cut into for work side by side: many more than the
// threads, so that they share the work out evenly; 1 where there is one
// processor to run on.
std::size_t parts_to_cut();

}  // namespace samtal

#endif
