// samtal-minne förena: memories joined sentence by sentence, and the exact
// bytes of the memory it gives.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "memory_file/record_format.h"
#include "tests/run_program.h"
#include "tests/test_memory.h"

namespace samtal {
namespace {

using testing::folder_entries;
using testing::read_file;
using testing::record;
using testing::run_minne;
using testing::run_samtal;
using testing::temp_folder;
using testing::write_file;

// The argument goes in as UTF-8, while the messages expected back on standard error are Latin-1,
// with \xF6 for the same letter.
const std::string join = "f\xC3\xB6rena";  // as a UTF-8 terminal types it

// Builds the memory file `name` from the tree text `text` with bygg, and
// returns its bytes.
std::string build(const temp_folder& folder, const std::string& name,
                  const std::string& text) {
  // The text file stays in the folder beside the memory, so a test that lists the folder must
  // count it: building a.bin also leaves a.bin.txt.
  write_file(folder / (name + ".txt"), text);
  const auto run = run_minne(folder.path, {"bygg", name + ".txt", name});
  // EXPECT and not ASSERT, since a gtest ASSERT returns without a value and cannot stand in a
  // function that returns a string.
  EXPECT_EQ(run.exit_status, 0) << run.errors;
  return read_file(folder / name);
}

// The expected memory is written as a tree text and built with bygg, so the comparison covers
// keys, chunks and record order as well as the sentences. It holds only as long as bygg and the
// join lay out equal trees alike.
TEST(joining, memories_are_joined_sentence_by_sentence_at_every_level) {
  const struct {
    const char* what;
    std::vector<std::string> inputs;  // tree texts
    std::string joined;
    // The sentences are those of the result, and those in common are the ones that vanished on the
    // way. In the first case 5 and 7 sentences go in and 9 come out, so 3 are in common. Repeats
    // inside a single input count too: in the second case 9 become 6.
    std::string said;  // the summary: memories, sentences, sentences in common
  } cases[] = {
      {"shared sentences at three levels",
       {"hej\n  hej hej\n    bra\n  tjena\ngod morgon\n",
        "god kv\xC3\xA4ll\nhej\n  tjena\n    l\xC3\xA4get?\n  hall\xC3\xA5\n"
        "god morgon\n  morgon!\n"},
       "hej\n  hej hej\n    bra\n  tjena\n    l\xC3\xA4get?\n  hall\xC3\xA5\n"
       "god morgon\n  morgon!\ngod kv\xC3\xA4ll\n",
       "f\xF6renade 2 minnen: 9 meningar, 3 gemensamma"},
      {"equal sentences in one list become one, at the place of the first",
       {"a\n  x\n    1\nb\na\n  y\n  x\n    2\n    1\n"},
       "a\n  x\n    1\n    2\n  y\nb\n", "f\xF6renade 1 minne: 6 meningar, 3 gemensamma"},
      {"three inputs, a sentence and its prefix apart",
       {"hej\n", "hej hej\n  hej\n", "hej\n  hej hej\nhej hej\n  ja\n"},
       "hej\n  hej hej\nhej hej\n  hej\n  ja\n",
       "f\xF6renade 3 minnen: 5 meningar, 2 gemensamma"},
      {"an empty memory and one input", {"", "hej\n  du\n", ""}, "hej\n  du\n",
       "f\xF6renade 3 minnen: 2 meningar, 0 gemensamma"},
      {"a list long enough for the index",
       {"a\nb\nc\nd\ne\nf\ng\nh\ni\nj\nk\n  1\n",
        "k\n  2\nj\nl\na\n  3\nm\nl\n  4\n"},
       "a\n  3\nb\nc\nd\ne\nf\ng\nh\ni\nj\nk\n  1\n  2\nl\n  4\nm\n",
       "f\xF6renade 2 minnen: 17 meningar, 4 gemensamma"},
  };
  for (const auto& c : cases) {
    temp_folder folder;
    std::vector<std::string> arguments{join};
    // The order of the inputs matters: sentences of an earlier memory stand before the new ones of
    // a later memory, as "god kväll" does by coming last in the first case though it opens its own
    // file.
    for (std::size_t i = 0; i < c.inputs.size(); ++i) {
      const std::string name = "in" + std::to_string(i) + ".bin";
      build(folder, name, c.inputs[i]);
      arguments.push_back(name);
    }
    arguments.push_back("ut.bin");
    const auto run = run_minne(folder.path, arguments);
    // The summary goes to standard error even when the join succeeds, and standard output stays
    // empty.
    EXPECT_EQ(run.errors, "samtal-minne: " + c.said + "\n") << c.what;
    EXPECT_EQ(run.output, "") << c.what;
    EXPECT_EQ(run.exit_status, 0) << c.what;
    EXPECT_EQ(read_file(folder / "ut.bin"), build(folder, "facit.bin", c.joined))
        << c.what;
  }
}

// Sentences are matched by their text and not by their chunks: "tjen" and "a" in b.bin equal the
// single "tjena" in a.bin. The reply "nej" hangs from the second chunk in b.bin, but moves to the
// list under the one chunk that is kept, after "ja". The new sentence keeps even the bytes after
// its NUL, which is why its string is given a length of 4.
TEST(joining, a_sentence_keeps_the_chunks_of_its_first_appearance) {
  temp_folder folder;
  const double k = first_key;
  // "tjena" in one chunk of five with the reply "ja"; "hej" cut in two
  // short chunks.
  write_file(folder / "a.bin", record(k, "tjena") + record(sibling_key(k), "he") +
                                   record(next_key(sibling_key(k)), "j") +
                                   record(reply_key(k), "ja"));
  // "tjena" in chunks of four with the reply "nej", and a new sentence of
  // five-byte chunk with bytes after its NUL.
  write_file(folder / "b.bin", record(k, "tjen") +
                                   record(sibling_key(k), std::string("x\0yz", 4)) +
                                   record(next_key(k), "a") +
                                   record(reply_key(next_key(k)), "nej"));
  const auto run = run_minne(folder.path, {join, "a.bin", "b.bin", "ut.bin"});
  EXPECT_EQ(run.exit_status, 0) << run.errors;
  const double hej = sibling_key(k);
  EXPECT_EQ(read_file(folder / "ut.bin"),
            record(k, "tjena") + record(hej, "he") +
                record(sibling_key(hej), std::string("x\0yz", 4)) +
                record(next_key(hej), "j") + record(reply_key(k), "ja") +
                record(sibling_key(reply_key(k)), "nej"));
}

TEST(joining, a_memory_loaded_twice_by_the_program_joins_back_into_one) {
  temp_folder folder;
  ASSERT_EQ(run_samtal(folder.path,
                       "2\nhej\nhej hej\nhej\nhur m\xE5r du?\nbra\navsluta\nminne\n")
                .exit_status,
            0);
  // Loading at the menu adds to the memory already there without merging, so the saved file holds
  // every sentence twice. The size checked below confirms this before the join is tried.
  ASSERT_EQ(run_samtal(folder.path, "1 minne 1 minne 3 dubbel 4").exit_status, 0);
  const std::string once = read_file(folder / "minne.bin");
  ASSERT_EQ(read_file(folder / "dubbel.bin").size(), 2 * once.size());
  // One input is enough, since equal sentences within one list are merged as well.
  const auto run = run_minne(folder.path, {join, "dubbel.bin", "ett.bin"});
  EXPECT_EQ(run.exit_status, 0) << run.errors;
  EXPECT_EQ(read_file(folder / "ett.bin"), once);
  // And the one file joined with itself is itself.
  EXPECT_EQ(run_minne(folder.path, {join, "minne.bin", "minne.bin", "tva.bin"})
                .exit_status,
            0);
  EXPECT_EQ(read_file(folder / "tva.bin"), once);
}

// b.bin is both the first input and the output, so it must be read before it is replaced. Being
// first, it also sets the order: its "ja" comes before the "du" of a.bin.
TEST(joining, into_one_of_its_inputs) {
  temp_folder folder;
  build(folder, "a.bin", "hej\n  du\n");
  // Its bytes are kept here because the join overwrites the file, and the backup is compared with
  // them.
  const std::string b = build(folder, "b.bin", "hej\n  ja\nnej\n");
  const auto run = run_minne(folder.path, {join, "b.bin", "a.bin", "b.bin"});
  EXPECT_EQ(run.exit_status, 0) << run.errors;
  EXPECT_EQ(read_file(folder / "b.bin"),
            build(folder, "facit.bin", "hej\n  ja\n  du\nnej\n"));
  // The file replaced is kept, as every save keeps it.
  EXPECT_EQ(read_file(folder / "b.bin~"), b);
}

TEST(joining, memories_beyond_the_format_limit_are_read_and_written_with_their_trailers) {
  temp_folder folder;
  std::string first, second, joined;
  for (int i = 10; i < 50; ++i) {
    // The first memory holds numbers 10 to 49 and the second 30 to 69. Adding 20 leaves the parity
    // alone, so the loop below can work out the second memory's reply from its own number.
    first += "mening" + std::to_string(i) + "\n  svar\n";
    second += "mening" + std::to_string(i + 20) + "\n  svar" +
              std::to_string(i % 2) + "\n";
  }
  for (int i = 10; i < 70; ++i) {
    joined += "mening" + std::to_string(i) + "\n";
    // Numbers 30 to 49 are in both memories and get both replies, "svar" first. That makes 60
    // sentences with 80 replies, 140 in all; of the 160 read, only the 20 shared top sentences are
    // in common, as "svar" equals neither "svar0" nor "svar1".
    if (i < 50) joined += "  svar\n";
    if (i >= 30) joined += "  svar" + std::to_string(i % 2) + "\n";
  }
  const std::string a = build(folder, "a.bin", first);
  // Makes sure the input really ends in a trailer; a smaller memory without one would leave the
  // case untested.
  ASSERT_EQ(a.substr(a.size() - 4), "sam1");
  build(folder, "b.bin", second);
  const auto run = run_minne(folder.path, {join, "a.bin", "b.bin", "ut.bin"});
  EXPECT_EQ(run.exit_status, 0) << run.errors;
  EXPECT_EQ(run.errors, "samtal-minne: f\xF6renade 2 minnen: 140 meningar, 20 gemensamma\n");
  EXPECT_EQ(read_file(folder / "ut.bin"), build(folder, "facit.bin", joined));
}

TEST(joining, inputs_that_cannot_be_read_and_outputs_that_cannot_be_written) {
  temp_folder folder;
  build(folder, "a.bin", "hej\n");
  // An output that already exists, so that a failed join can be seen to leave it alone.
  write_file(folder / "ut.bin", record(first_key, "gml"));
  const struct {
    std::vector<std::string> arguments;
    std::string error;
  } cases[] = {
      {{join, "a.bin", "saknas.bin", "ut.bin"},
       "kan inte l\xE4sa saknas.bin: filen finns inte"},
      {{join, "a.bin", "saknas/ut.bin"}, "kan inte spara saknas/ut.bin: mappen finns inte"},
      {{join, "a.bin"},
       "f\xF6rena tar en eller flera filer och filen att skriva\n"
       "Skriv samtal-minne --help f\xF6r hj\xE4lp."},
      {{join, "--latin1", "a.bin", "ut.bin"},
       "ok\xE4nt val --latin1\nSkriv samtal-minne --help f\xF6r hj\xE4lp."},
  };
  // The cases share one folder, as none of them may change it.
  for (const auto& c : cases) {
    const auto run = run_minne(folder.path, c.arguments);
    EXPECT_EQ(run.errors, "samtal-minne: " + c.error + "\n") << c.error;
    EXPECT_EQ(run.exit_status, 2) << c.error;
  }
  EXPECT_EQ(read_file(folder / "ut.bin"), record(first_key, "gml"));
  // No backup ut.bin~, temporary file or new folder may remain either; a.bin.txt is the tree text
  // left by build.
  EXPECT_EQ(folder_entries(folder.path),
            (std::vector<std::string>{"a.bin", "a.bin.txt", "ut.bin"}));
}

}  // namespace
}  // namespace samtal
