// Replacing what a file name holds so that a failure never destroys the old
// contents: the new bytes go to a temporary file in the folder of the file
// being replaced, which is flushed to disk and then renamed over it, so the
// name holds either the old file or the new one, whole.
//
// Names are resolved by the system, relative to the opened folder, so any
// name within the system's limits can be replaced. Symbolic links are
// followed only as the system follows them, with its protections (a link
// that fs.protected_symlinks forbids to follow is not followed, and the
// replacement fails): a link that may be followed replaces the file it leads
// to, and one that leads to no file yet creates it there. An existing file
// keeps its permission bits (and its owner, where the process may set it).
//
// A name that leads to something other than a regular file (a device, a
// FIFO, a terminal), or that leads through an open descriptor
// (/proc/self/fd/N, /dev/stdout), cannot be replaced and is written through
// a descriptor on it instead: the program's own output where that is the
// same file, so that its texts and the memory share one offset; otherwise
// one opened on it, a regular file at its end. Opening never waits: a FIFO
// without a reader fails at once.
//
// While a replacement is in progress, writes beyond the file-size limit or
// to a pipe nobody reads fail rather than end the process, and SIGINT,
// SIGTERM or SIGHUP remove the temporary file before they end it (see
// save_signals.h). One replacement is in progress at a time.
#ifndef SAMTAL_MEMORY_FILE_FILE_REPLACEMENT_H
#define SAMTAL_MEMORY_FILE_FILE_REPLACEMENT_H

#include <sys/stat.h>

#include <string>

namespace samtal {

struct file_replacement {
  int folder = -1;        // the folder that holds the file being replaced;
                          // -1 unless a replacement is in progress
  std::string target;     // the file's name there
  std::string temporary;  // the new contents' name there; empty when the
                          // target is written directly
  int fd = -1;            // where the new contents are written
  // The target was created, empty, by this replacement (through a link that
  // led to no file), and is removed again should the replacement fail.
  bool created = false;
  struct stat created_file {};
  int temporary_entry = -1;  // their entries in the list of files that a
  int created_entry = -1;    // signal removes
};

// Opens the way to new contents for `name`; false, with nothing changed, when
// the file cannot be written.
bool begin_replacement(file_replacement& file, const std::string& name);

// Makes the written contents the file's: flushes them to disk and renames
// the temporary file over the target. False, with the old file unchanged and
// no temporary file left, when any step fails.
bool finish_replacement(file_replacement& file);

// Drops the new contents, removes the temporary file and a target this
// replacement created; does nothing once the replacement has finished or
// been abandoned.
void abandon_replacement(file_replacement& file);

}  // namespace samtal

#endif
