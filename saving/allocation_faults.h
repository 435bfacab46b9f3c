// A save that runs out of memory, made to happen on purpose for tests.
//
// Built with SAMTAL_ALLOCATION_FAULTS (the CMake option of that name, off by
// default), every allocation made while a save is writing its file is
// counted, from 1 for each save, and the one whose number the environment
// variable SAMTAL_FAIL_SAVE_ALLOCATION gives throws std::bad_alloc, as an
// allocation does when memory runs out. Built without it, the calls below do
// nothing and the program reads no environment variable.
#ifndef SAMTAL_SAVING_ALLOCATION_FAULTS_H
#define SAMTAL_SAVING_ALLOCATION_FAULTS_H

namespace samtal {

#ifdef SAMTAL_ALLOCATION_FAULTS
void begin_save_allocations();
void end_save_allocations();
#else
inline void begin_save_allocations() {}
inline void end_save_allocations() {}
#endif

}  // namespace samtal

#endif
