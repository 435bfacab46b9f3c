/*
 * Checks the report's wording by comparing whole strings, so that a line too many, a lost line
 * break or a wrong noun form fails. A table sets one kind of gap at a time and renders it both
 * ways, for the text written and for the file replaced. A second loop covers the records a load
 * skips, whose count comes from the loaded file and not from the gaps.
 */
#include "memory_tool/gap_report.h"

#include <gtest/gtest.h>

namespace samtal {
namespace {

TEST(gap_report, counts_are_singular_for_one_and_plural_otherwise) {
  const struct {
    std::uint64_t count;
    text_gap text_gaps::*gap;  // null: the nodes left out
    // Without the two leading spaces and the line break, which the comparison adds.
    std::string written, replaced;
  } cases[] = {
      {1, &text_gaps::rechunked,
       "1 mening \xE4r delad i andra bitar \xE4n fyra tecken; bygg delar den i "
       "bitar om fyra (f\xF6rsta vid rad 7)",
       "1 mening \xE4r nu delad i bitar om fyra tecken"},
      {2, &text_gaps::rechunked,
       "2 meningar \xE4r delade i andra bitar \xE4n fyra tecken; bygg delar dem i "
       "bitar om fyra (f\xF6rsta vid rad 7)",
       "2 meningar \xE4r nu delade i bitar om fyra tecken"},
      {1, &text_gaps::hidden_bytes,
       "1 bit har byte efter sitt NUL; bygg tar inte med dem (f\xF6rsta vid rad 7)",
       "1 bits byte efter NUL \xE4r borta"},
      {3, &text_gaps::hidden_bytes,
       "3 bitar har byte efter sitt NUL; bygg tar inte med dem (f\xF6rsta vid rad 7)",
       "3 bitars byte efter NUL \xE4r borta"},
      {1, &text_gaps::empty_sentences,
       "1 mening utan text \xE4r inte med, och inte heller det som st\xE5r under "
       "den (f\xF6rsta vid rad 7)",
       "1 mening utan text \xE4r borta med allt under den"},
      {1, &text_gaps::later_siblings,
       "1 syskonl\xE4nk fr\xE5n en senare bit i en mening \xE4r inte med (f\xF6rsta "
       "vid rad 7)",
       "1 syskonl\xE4nk fr\xE5n en senare bit \xE4r borta"},
      {2, &text_gaps::earlier_replies,
       "2 svarsl\xE4nkar fr\xE5n en tidigare bit i en mening \xE4r inte med "
       "(f\xF6rsta vid rad 7)",
       "2 svarsl\xE4nkar fr\xE5n tidigare bitar \xE4r borta"},
      {1, nullptr, "1 nod f\xF6rsvinner d\xE4rmed", "1 nod \xE4r borta"},
      {2, nullptr, "2 noder f\xF6rsvinner d\xE4rmed", "2 noder \xE4r borta"},
  };
  // Default-made and shared by the cases: it must add no line of its own, or the comparisons fail.
  const loaded_file file;
  for (const auto& c : cases) {
    text_gaps gaps;
    if (c.gap != nullptr) {
      // The 7 shows up as "rad 7" in the written text only; the replaced wording must leave it
      // out.
      gaps.*c.gap = {c.count, 7};
    } else {
      // A bare count with no line number, so neither wording names a line.
      gaps.nodes_left_out = c.count;
    }
    std::string written, replaced;
    write_gap_report(gaps, file, gap_report_for::text_written, written);
    write_gap_report(gaps, file, gap_report_for::file_replaced, replaced);
    EXPECT_EQ(written, "  " + c.written + "\n");
    EXPECT_EQ(replaced, "  " + c.replaced + "\n");
  }
  for (const std::uint64_t ignored : {1, 2}) {
    loaded_file skipped;
    // No record is placed in a tree here, so the count of records is also the count ignored.
    skipped.records = ignored;
    std::string written;
    write_gap_report(text_gaps(), skipped, gap_report_for::text_written, written);
    EXPECT_EQ(written, ignored == 1
                           ? "  1 post som en laddning hoppar \xF6ver \xE4r inte med\n"
                           : "  2 poster som en laddning hoppar \xF6ver \xE4r inte med\n");
  }
}

}  // namespace
}  // namespace samtal
