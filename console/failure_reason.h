// Why a file could not be read or written, told as a user needs it: the
// system's error worded in Swedish together with the part of the path at
// fault (the folder that is not there, the folder that may not be written,
// the name that is too long), found by looking at the path's folders one by
// one as they are now.
#ifndef SAMTAL_CONSOLE_FAILURE_REASON_H
#define SAMTAL_CONSOLE_FAILURE_REASON_H

#include <string>

namespace samtal {

enum class file_use { reading, writing };

// The reason the file `path` (in the locale's encoding, as typed) could not
// be used as `use` says, the system having said `error` (an errno value; 0
// for a shortage of memory). In the locale's encoding, names included with
// their control characters escaped; no line break and no parentheses.
std::string failure_reason(int error, const std::string& path, file_use use);

}  // namespace samtal

#endif
