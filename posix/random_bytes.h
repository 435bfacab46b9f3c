// Bytes nobody can predict: for names no one can guess ahead of a save and
// for the secret of the lookup index's hash.
#ifndef SAMTAL_POSIX_RANDOM_BYTES_H
#define SAMTAL_POSIX_RANDOM_BYTES_H

#include <cstddef>

namespace samtal {

// Fills `size` bytes at `data` from the system's random source or, where it
// cannot be read, from the clock, the process id, the place of the program
// in memory and a count of calls, which still differ from call to call and
// from run to run.
void unpredictable_bytes(void* data, std::size_t size);

}  // namespace samtal

#endif
