// Saving the whole store to a memory file and loading one into it. The user's
// messages are appended to `messages`; none ends with a line break.
#ifndef SAMTAL_MEMORY_FILE_MEMORY_FILE_H
#define SAMTAL_MEMORY_FILE_MEMORY_FILE_H

#include <string>

namespace samtal {

// Appends ".bin" to `name` and writes every node from memory_root to that
// file, replacing it whole or not at all. 1 when written, 0 when not.
int save_memory(std::string& name, std::string& messages);

// Appends ".bin" to `name` and appends the file's top-level list to the end
// of the one in memory. 1 once the file is open, whatever it holds; 0 when it
// cannot be opened.
int load_memory(std::string& name, std::string& messages);

}  // namespace samtal

#endif
