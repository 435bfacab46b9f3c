// Replacing what a file name holds so that a failure never destroys the old
// contents: the new bytes go to a temporary file in the same folder, which is
// flushed to disk and then renamed over the name, so the name holds either
// the old file or the new one, whole.
//
// A name that is a symbolic link replaces the file it leads to. An existing
// file keeps its permission bits (and its owner, where the process may set
// it). A name that leads to something other than a regular file (a device, a
// pipe) is written directly, as it cannot be replaced.
#ifndef SAMTAL_MEMORY_FILE_FILE_REPLACEMENT_H
#define SAMTAL_MEMORY_FILE_FILE_REPLACEMENT_H

#include <string>

namespace samtal {

struct file_replacement {
  std::string target;     // the file the name leads to
  std::string temporary;  // empty when the target is written directly
  int fd = -1;            // where the new contents are written
};

// Opens the way to new contents for `name`; false, with nothing changed, when
// the file cannot be written.
bool begin_replacement(file_replacement& file, const std::string& name);

// Makes the written contents the file's: flushes them to disk and renames
// the temporary file over the target. False, with the old file unchanged and
// no temporary file left, when any step fails.
bool finish_replacement(file_replacement& file);

// Drops the new contents and removes the temporary file.
void abandon_replacement(file_replacement& file);

}  // namespace samtal

#endif
