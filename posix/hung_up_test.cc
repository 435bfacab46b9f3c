#include "posix/hung_up.h"

#include <gtest/gtest.h>
#include <pty.h>
#include <unistd.h>

namespace samtal {
namespace {

// A terminal whose other end has gone is hung up; one still there is not,
// and neither is a pipe.
TEST(hung_up, only_a_terminal_that_went_away_has_hung_up) {
  int master = -1, terminal = -1;
  ASSERT_EQ(::openpty(&master, &terminal, nullptr, nullptr, nullptr), 0);
  EXPECT_FALSE(hung_up(terminal));
  ::close(master);
  EXPECT_TRUE(hung_up(terminal));
  char byte = 0;
  EXPECT_LE(::read(terminal, &byte, 1), 0);  // as at the end of the input
  ::close(terminal);

  int pipe_ends[2];
  ASSERT_EQ(::pipe(pipe_ends), 0);
  ::close(pipe_ends[1]);
  EXPECT_EQ(::read(pipe_ends[0], &byte, 1), 0);
  EXPECT_FALSE(hung_up(pipe_ends[0]));
  ::close(pipe_ends[0]);
}

}  // namespace
}  // namespace samtal
