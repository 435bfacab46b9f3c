// A terminal that has gone away: its window closed, its connection dropped.
// On Linux a read from it then returns 0, as Ctrl-D at the start of a line
// does; the terminal itself tells the two apart, for its settings can no
// longer be read (EIO), as a write to it fails with EIO.
#ifndef SAMTAL_POSIX_HUNG_UP_H
#define SAMTAL_POSIX_HUNG_UP_H

namespace samtal {

// True when `fd` is a terminal that has hung up; false for a terminal that
// is still there and for anything that is not a terminal.
bool hung_up(int fd);

}  // namespace samtal

#endif
