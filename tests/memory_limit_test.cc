// The program under a limit of address space (ulimit -v): a memory file
// loads at every limit above the smallest at which it loads, and at one not
// far above what its nodes take.
#include <gtest/gtest.h>

#include <string>

#include "memory_file/record_format.h"
#include "store/sentence.h"
#include "tests/memory_file_fixtures.h"
#include "tests/run_program.h"
#include "tests/test_memory.h"

namespace samtal {
namespace {

using testing::run_command;
using testing::temp_folder;

// Runs `samtal stor` in `folder` with its address space limited to `kib`
// KiB; true when the memory loaded ("Slut på minne!" not said).
bool loads_within(const temp_folder& folder, int kib) {
  const auto run = run_command(
      folder.path, "/bin/sh",
      {"-c", "ulimit -v " + std::to_string(kib) + " && exec \"$0\" stor < /dev/null", SAMTAL_PROGRAM});
  EXPECT_EQ(run.exit_status, 0) << kib << " KiB: " << run.errors;
  return run.output.find("Slut p\xE5 minne!") == std::string::npos;
}

TEST(memory_limit, a_memory_loads_at_every_limit_above_the_first_that_works) {
  temp_folder folder;
  // Where a checker stands between the program and the system (a sanitizer,
  // valgrind), the program does not run with its address space limited.
  const auto probe = run_command(
      folder.path, "/bin/sh", {"-c", "ulimit -v 40000 && exec \"$0\" --version", SAMTAL_PROGRAM});
  if (probe.exit_status != 0) GTEST_SKIP() << "the program does not run with its address space limited here";

  // 4.5M nodes, 90 MB of them: more than half of 168 MB, so that an arena
  // that reserved its address space by halving what the system allowed
  // would need 168 MB for them.
  constexpr int sentences = 1'500'000;
  testing::forget_memory();
  link* at = &memory_root;
  for (int i = 0; i < sentences; ++i) {
    link* last = add_sentence(at, "abcdefgh");
    add_sentence(&node_at(*last)->reply, "r");
    at = &node_at(*at)->sibling;
  }
  testing::write_file(folder / "stor.bin", testing::saved_bytes(memory_root));
  testing::forget_memory();
  constexpr int node_kib = 3 * sentences * 20 / 1024;

  int first_success = 0;
  for (int kib = node_kib / 2; kib <= node_kib + 160'000; kib += 6'000) {
    const bool loaded = loads_within(folder, kib);
    if (loaded && first_success == 0) first_success = kib;
    EXPECT_TRUE(loaded || first_success == 0)
        << "fails at " << kib << " KiB after loading at " << first_success << " KiB";
  }
  ASSERT_NE(first_success, 0);
  // What the program itself and the reading hold beside the nodes is some
  // tens of MiB.
  EXPECT_LT(first_success, node_kib + 80'000);
}

}  // namespace
}  // namespace samtal
