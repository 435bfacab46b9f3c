// Why the system refused a file, told in Swedish (ISO 8859-1) for the
// reasons a user meets most, and in the C library's words otherwise.
#ifndef SAMTAL_MEMORY_TOOL_SYSTEM_REASON_H
#define SAMTAL_MEMORY_TOOL_SYSTEM_REASON_H

#include <string>

namespace samtal {

// The reason for the errno value `error`, no line break.
std::string system_reason(int error);

}  // namespace samtal

#endif
