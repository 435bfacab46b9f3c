#include "posix/noted_signals.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>

namespace samtal {
namespace {

// Each noted signal is kept, with the order in which they came, until it is
// taken; a wait for input meets one that came before it at once.
TEST(noted_signals, noted_signals_are_kept_in_the_order_they_came) {
  struct sigaction term_before {}, hang_up_before {};
  ASSERT_TRUE(start_noting(SIGTERM, term_before));
  ASSERT_TRUE(start_noting(SIGHUP, hang_up_before));
  int pipe_ends[2];
  ASSERT_EQ(::pipe(pipe_ends), 0);

  EXPECT_EQ(first_noted({SIGHUP, SIGTERM}), 0);
  ::raise(SIGTERM);
  ::raise(SIGHUP);
  EXPECT_EQ(first_noted({SIGHUP, SIGTERM}), SIGTERM);
  EXPECT_EQ(first_noted({SIGHUP}), SIGHUP);
  EXPECT_FALSE(wait_for_input(pipe_ends[0], {SIGHUP}));
  EXPECT_TRUE(take_noted(SIGTERM));
  EXPECT_FALSE(was_noted(SIGTERM));
  EXPECT_FALSE(take_noted(SIGTERM));
  EXPECT_EQ(first_noted({SIGHUP, SIGTERM}), SIGHUP);
  EXPECT_TRUE(take_noted(SIGHUP));

  ASSERT_EQ(::write(pipe_ends[1], "x", 1), 1);
  EXPECT_TRUE(wait_for_input(pipe_ends[0], {SIGHUP, SIGTERM}));
  stop_noting(SIGHUP, hang_up_before);
  stop_noting(SIGTERM, term_before);
  ::close(pipe_ends[0]);
  ::close(pipe_ends[1]);
}

// A wait for input that nothing will end but a signal ends when the signal
// comes; one held back comes once released.
TEST(noted_signals, a_signal_ends_a_wait_and_a_held_one_comes_once_released) {
  struct sigaction before {};
  ASSERT_TRUE(start_noting(SIGTERM, before));
  int pipe_ends[2];
  ASSERT_EQ(::pipe(pipe_ends), 0);
  const pthread_t waiting = ::pthread_self();
  std::thread sender([waiting] { ::pthread_kill(waiting, SIGTERM); });
  EXPECT_FALSE(wait_for_input(pipe_ends[0], {SIGTERM}));
  sender.join();
  EXPECT_TRUE(take_noted(SIGTERM));

  const held_signals held = hold_signals({SIGTERM});
  ::raise(SIGTERM);
  EXPECT_FALSE(was_noted(SIGTERM));
  release_signals(held);
  EXPECT_TRUE(take_noted(SIGTERM));
  stop_noting(SIGTERM, before);
  ::close(pipe_ends[0]);
  ::close(pipe_ends[1]);
}

// A signal the process ignores stays ignored; end_by_signal ends the
// process by the signal, held back or noted as it may be.
TEST(noted_signals, an_ignored_signal_stays_ignored_and_a_noted_one_can_end_the_process) {
  struct sigaction ignore {}, before {}, noting_before {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  ASSERT_EQ(::sigaction(SIGHUP, &ignore, &before), 0);
  EXPECT_FALSE(start_noting(SIGHUP, noting_before));
  ::raise(SIGHUP);
  EXPECT_FALSE(was_noted(SIGHUP));
  ::sigaction(SIGHUP, &before, nullptr);

  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    struct sigaction child_before {};
    start_noting(SIGTERM, child_before);
    hold_signals({SIGTERM});
    end_by_signal(SIGTERM);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
}

}  // namespace
}  // namespace samtal
