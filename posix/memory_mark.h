// A mark that a running program leaves on a memory file it has loaded or
// saved, so that another program that loads the same file can tell: a read
// lock of the open file description (F_OFD_SETLK) on one byte far beyond
// the end of any memory file. Such a lock is the kernel's alone: it blocks
// no read, no write, no rename and no other read lock, leaves nothing in
// the folder, and goes with the descriptor, at the latest when its process
// ends however it ends (SIGKILL included). It belongs to the file, not to
// its name: a save that replaces the file leaves the mark on the file
// replaced (NAME~), and the program marks the new one.
#ifndef SAMTAL_POSIX_MEMORY_MARK_H
#define SAMTAL_POSIX_MEMORY_MARK_H

#include <sys/stat.h>

#include <string>

namespace samtal {

// Opens `path` for reading and marks the file there, when it is a regular
// file and the file `expected` is (the same device and inode); the
// descriptor that holds the mark, or -1 (nothing marked).
int mark_memory_file(const std::string& path, const struct stat& expected);

// Whether another open file description, in this process or another, holds
// the mark on the file that `fd` (which holds a mark) is open on.
bool marked_elsewhere(int fd);

}  // namespace samtal

#endif
