// samtal-minne lär: a text of dialogues taught to a memory file, the exact
// bytes of the memory it gives, and what it says.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "memory_file/record_format.h"
#include "tests/program_texts.h"
#include "tests/run_program.h"
#include "tests/test_memory.h"

namespace samtal {
namespace {

using testing::file_exists;
using testing::folder_entries;
using testing::read_file;
using testing::record;
using testing::run_minne;
using testing::run_samtal;
using testing::temp_folder;
using testing::write_file;
using namespace std::string_literals;

const std::string learn = "l\xC3\xA4r";  // as a UTF-8 terminal types it

// The bytes bygg makes of the tree text `text`: every sentence in chunks of
// four characters, as lär files a line.
std::string built(const temp_folder& folder, const std::string& text) {
  write_file(folder / "facit.txt", text);
  const auto run = run_minne(folder.path, {"bygg", "facit.txt", "facit.bin"});
  EXPECT_EQ(run.exit_status, 0) << run.errors;
  return read_file(folder / "facit.bin");
}

TEST(teaching, dialogues_are_filed_as_a_conversation_files_them) {
  temp_folder folder;
  // The program's first conversation: "hej", answered by "hej hej".
  ASSERT_EQ(run_samtal(folder.path, "2\nhej\nhej hej\nhej\navsluta\nminne\n")
                .exit_status,
            0);
  const std::string before = read_file(folder / "minne.bin");
  const std::string text =
      // An opening the memory knows, in CR LF lines; then empty lines, one
      // with a carriage return only.
      "hej\r\ntjena\r\n\r\n\n\n"
      // The quit word ends a dialogue and is not learnt.
      "god morgon\ngod morgon p\xC3\xA5 dig\navsluta\n"
      // The same opening again; a line with nothing before a NUL is skipped
      // within the dialogue, and a NUL ends a line's text.
      "hej\nhej hej\n\0 dolt\nhur m\xC3\xA5r du?\0 dolt\n\n"
      // A last line without a line break, with a carriage return that is
      // then part of it.
      "sist\r"s;
  write_file(folder / "dialoger.txt", text);
  const auto run = run_minne(folder.path, {learn, "dialoger.txt", "minne.bin"});
  EXPECT_EQ(run.errors,
            "samtal-minne: l\xE4rde 8 rader i 4 dialoger, 5 nya meningar\n");
  EXPECT_EQ(run.output, "");
  EXPECT_EQ(run.exit_status, 0);
  const std::string expected =
      "hej\n"
      "  hej hej\n"
      "    hur m\xC3\xA5r du?\n"
      "  tjena\n"
      "god morgon\n"
      "  god morgon p\xC3\xA5 dig\n"
      "sist\\r\n";
  EXPECT_EQ(read_file(folder / "minne.bin"), built(folder, expected));
  EXPECT_EQ(run_minne(folder.path, {"visa", "minne.bin"}).output, expected);
  // The file replaced is kept, as every save keeps it.
  EXPECT_EQ(read_file(folder / "minne.bin~"), before);

  // The memory talks as it learnt: "god morgon" is answered as taught.
  const auto talk = run_samtal(folder.path, "1 minne\n2\ngod morgon\navsluta\nny\n");
  EXPECT_NE(talk.output.find(">god morgon p\xE5 dig"), std::string::npos)
      << talk.output;
}

TEST(teaching, counts_in_the_singular_for_one) {
  const struct {
    std::string text;
    std::string said;
  } cases[] = {
      {"hej\n", "l\xE4rde 1 rad i 1 dialog, 1 ny mening"},
      {"hej\nhej\n", "l\xE4rde 2 rader i 1 dialog, 2 nya meningar"},
      {"a\n\nb\n\na\n", "l\xE4rde 3 rader i 3 dialoger, 2 nya meningar"},
      {"", "l\xE4rde 0 rader i 0 dialoger, 0 nya meningar"},
      {"\n\navsluta\n\0\n"s, "l\xE4rde 0 rader i 0 dialoger, 0 nya meningar"},
  };
  for (const auto& c : cases) {
    temp_folder folder;
    const auto run = run_minne(folder.path, {learn, "-", "minne.bin"}, c.text);
    EXPECT_EQ(run.errors, "samtal-minne: " + c.said + "\n") << c.text;
    EXPECT_EQ(run.exit_status, 0);
    // A missing file is an empty memory; the file is written all the same.
    EXPECT_TRUE(file_exists(folder / "minne.bin"));
  }
}

TEST(teaching, text_is_utf8_unless_asked_for_in_iso_8859_1) {
  temp_folder folder;
  const auto latin1 = run_minne(folder.path, {learn, "--latin1", "-", "a.bin"},
                                "bl\xE5\n  \\x41\n");
  EXPECT_EQ(latin1.exit_status, 0);
  // No escapes and no indentation: the bytes are the sentences.
  EXPECT_EQ(read_file(folder / "a.bin"),
            record(first_key, "bl\xE5") +
                record(reply_key(first_key), "  \\x") +
                record(next_key(reply_key(first_key)), "41"));
  // The command's name may be typed in ISO 8859-1 as well.
  const auto utf8 = run_minne(folder.path, {"l\xE4r", "-", "b.bin"},
                              "bl\xC3\xA5\n  \\x41\n");
  EXPECT_EQ(utf8.exit_status, 0);
  EXPECT_EQ(read_file(folder / "b.bin"), read_file(folder / "a.bin"));
}

// A character with no ISO 8859-1 form is written as a conversation writes
// a typed one, and counted; --strikt refuses it. (The forms chosen here are
// the same in every locale.)
TEST(teaching, characters_beyond_iso_8859_1_are_written_as_a_conversation_writes_them) {
  const struct {
    std::string text;
    std::string stored;  // the sentences, ISO 8859-1, one a line
    std::string said;
  } cases[] = {
      {"hej\n5 \xE2\x82\xAC\n", "hej\n5 EUR\n",
       "l\xE4rde 2 rader i 1 dialog, 2 nya meningar; 1 tecken utanf\xF6r ISO 8859-1 "
       "ersattes som i ett samtal"},
      {"\xE2\x80\x9D" "bl\xC3\xA5\xE2\x80\x9D sa hon\xE2\x80\xA6\n\n\xE2\x98\x83\n",
       "\"bl\xE5\" sa hon...\n?\n",
       "l\xE4rde 2 rader i 2 dialoger, 2 nya meningar; 4 tecken utanf\xF6r ISO 8859-1 "
       "ersattes som i ett samtal"},
      {"bl\xC3\xA5\n", "bl\xE5\n", "l\xE4rde 1 rad i 1 dialog, 1 ny mening"},
  };
  for (const auto& c : cases) {
    temp_folder folder;
    const auto run = run_minne(folder.path, {learn, "-", "minne.bin"}, c.text);
    EXPECT_EQ(run.errors, "samtal-minne: " + c.said + "\n") << c.text;
    EXPECT_EQ(run.exit_status, 0);
    // The sentences stored, without their indentation.
    const auto stored = run_minne(folder.path, {"visa", "--latin1", "minne.bin"});
    std::string sentences;
    for (std::size_t from = 0; from < stored.output.size();) {
      const std::size_t start = stored.output.find_first_not_of(' ', from);
      const std::size_t end = stored.output.find('\n', start);
      sentences += stored.output.substr(start, end + 1 - start);
      from = end + 1;
    }
    EXPECT_EQ(sentences, c.stored) << c.text;
  }
}

TEST(teaching, a_text_that_cannot_be_memory_is_refused_and_nothing_written) {
  std::string long_text;
  for (int i = 1; i < 100'000; ++i) long_text += "rad " + std::to_string(i) + "\n";
  const struct {
    std::string text;
    std::vector<std::string> options;
    std::string error;
  } cases[] = {
      {"hej\n5 \xE2\x82\xAC\n", {"--strikt"},
       "t.txt: rad 2: tecknet U+20AC finns inte i ISO 8859-1 och kan inte st\xE5 i "
       "ett minne; inget skrevs"},
      {"hej\n\nbl\xE5\n", {},
       "t.txt: rad 3: byten 0xE5 \xE4r inte UTF-8 (en text i ISO 8859-1 l\xE4ses "
       "med --latin1); inget skrevs"},
      {"hej\n\nbl\xE5\n", {"--strikt"},
       "t.txt: rad 3: byten 0xE5 \xE4r inte UTF-8 (en text i ISO 8859-1 l\xE4ses "
       "med --latin1); inget skrevs"},
      // Far beyond the first part read: the line is counted through them all.
      {long_text + "bl\xE5\n", {},
       "t.txt: rad 100000: byten 0xE5 \xE4r inte UTF-8 (en text i ISO 8859-1 l\xE4ses "
       "med --latin1); inget skrevs"},
  };
  for (const auto& c : cases) {
    temp_folder folder;
    write_file(folder / "t.txt", c.text);
    write_file(folder / "minne.bin", record(first_key, "gml"));
    std::vector<std::string> arguments{learn};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    arguments.insert(arguments.end(), {"t.txt", "minne.bin"});
    const auto run = run_minne(folder.path, arguments);
    EXPECT_EQ(run.errors, "samtal-minne: " + c.error + "\n");
    EXPECT_EQ(run.exit_status, 2);
    EXPECT_EQ(read_file(folder / "minne.bin"), record(first_key, "gml"));
    EXPECT_EQ(folder_entries(folder.path),
              (std::vector<std::string>{"minne.bin", "t.txt"}));
  }
}

TEST(teaching, files_that_cannot_be_read_or_written) {
  temp_folder folder;
  ASSERT_EQ(::mkdir((folder / "mapp").c_str(), 0755), 0);
  write_file(folder / "t.txt", "hej\n");
  const struct {
    std::vector<std::string> arguments;
    std::string error;
  } cases[] = {
      {{learn, "saknas.txt", "minne.bin"},
       "kan inte l\xE4sa saknas.txt: filen finns inte"},
      {{learn, "t.txt", "mapp"}, "kan inte spara mapp: inte en vanlig fil"},
      {{learn, "t.txt", "saknas/minne.bin"},
       "kan inte spara saknas/minne.bin: mappen finns inte"},
      {{learn, "t.txt"},
       "l\xE4r tar en text och en fil\nSkriv samtal-minne --help f\xF6r hj\xE4lp."},
      {{learn, "--djup", "1", "t.txt", "m.bin"},
       "ok\xE4nt val --djup\nSkriv samtal-minne --help f\xF6r hj\xE4lp."},
  };
  for (const auto& c : cases) {
    const auto run = run_minne(folder.path, c.arguments);
    EXPECT_EQ(run.errors, "samtal-minne: " + c.error + "\n") << c.error;
    EXPECT_EQ(run.exit_status, 2) << c.error;
  }
  EXPECT_EQ(folder_entries(folder.path),
            (std::vector<std::string>{"mapp", "t.txt"}));
}

TEST(teaching, a_memory_beyond_the_format_limit_is_read_and_written_with_its_trailer) {
  temp_folder folder;
  // Forty top-level sentences: the last lies beyond the format's limit, and
  // the file holds a trailer that keeps its place.
  std::string list;
  for (int i = 10; i < 50; ++i) list += "mening" + std::to_string(i) + "\n";
  const std::string forty = built(folder, list);
  ASSERT_EQ(forty.substr(forty.size() - 4), "sam1");
  write_file(folder / "lista.bin", forty);
  const auto run = run_minne(folder.path, {learn, "-", "lista.bin"},
                             "mening49\nja\n\nmening50\n");
  EXPECT_EQ(run.exit_status, 0) << run.errors;
  EXPECT_EQ(run.errors, "samtal-minne: l\xE4rde 3 rader i 2 dialoger, 2 nya meningar\n");
  EXPECT_EQ(read_file(folder / "lista.bin"),
            built(folder, list + "  ja\nmening50\n"));
}

}  // namespace
}  // namespace samtal
