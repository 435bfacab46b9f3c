// The real samtal-minne writing memories as JSON (visa --json) and building
// them from it (bygg --json): the exact document, the exact bytes built
// back, what JSON cannot carry, and documents refused.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "memory_file/record_format.h"
#include "tests/run_program.h"
#include "tests/test_memory.h"

namespace samtal {
namespace {

using testing::file_exists;
using testing::folder_entries;
using testing::program_run;
using testing::read_file;
using testing::record;
using testing::run_samtal;
using testing::temp_folder;
using testing::write_file;

// File names in `arguments` are relative to `folder`; `input` is the program's standard input,
// empty unless given.
program_run minne(const temp_folder& folder, const std::vector<std::string>& arguments,
                  std::string_view input = {}) {
  return testing::run_minne(folder.path, arguments, input);
}

// Each case lets samtal save a memory, has visa turn it into JSON and bygg turn that back, and
// compares the files byte for byte. The saved file is the reference, so the longer cases are
// checked too, though their documents are not written out.
TEST(memory_json, the_document_builds_back_every_byte_the_program_saved) {
  const struct {
    const char* what;
    std::string script;
    std::string json;  // the document, where it is short enough to give
  } cases[] = {
      {"the first conversation", "2\nhej\nhej hej\nhej\navsluta\nminne\n",
       "[{\"text\":\"hej\",\"svar\":[\n{\"text\":\"hej hej\"}]}]\n"},
      {"an empty memory", "3 minne 4", "[]\n"},
      {"control bytes, quotes, backslashes and letters",
       std::string("2\ntab\there \"q\" \\\n\x01\x1F\x7F\x85\x9F\x08\x0C\r\xA0\xE5\xFF\n"
                   "avsluta\nminne\n"),
       "[{\"text\":\"tab\\there \\\"q\\\" \\\\\",\"svar\":[\n"
       "{\"text\":\"\\u0001\\u001f\\u007f\\u0085\\u009f\\b\\f\\r\xC2\xA0\xC3\xA5\xC3\xBF\"}]}]\n"},
      {"long lines and a longer conversation",
       "2\n" + std::string(60, 'a') + "\n" + std::string(37, 'b') +
           "\nfem\nsex\nsju\n\xE5tta\nnio\ntio\nelva\ntolv\n" + std::string(60, 'a') +
           "\nsvar\navsluta\nminne\n",
       ""},
      {"a conversation beyond the format's limit",
       [] {
         std::string script = "2\n";
         // Eighty different lines of equal length, 'rad 10' to 'rad 89'.
         for (int i = 10; i < 90; ++i) script += "rad " + std::to_string(i) + "\n";
         return script + "avsluta\nminne\n";
       }(),
       ""},
  };
  for (const auto& c : cases) {
    temp_folder folder;
    ASSERT_EQ(run_samtal(folder.path, c.script).exit_status, 0) << c.what;
    // Read before the builds, because the last of them writes over minne.bin itself.
    const std::string original = read_file(folder / "minne.bin");
    const auto shown = minne(folder, {"visa", "--json", "minne.bin"});
    EXPECT_EQ(shown.exit_status, 0) << c.what;
    EXPECT_EQ(shown.errors, "") << c.what;
    // An empty `json` means that the document is not compared; even an empty memory has one, '[]'.
    if (!c.json.empty()) {
      EXPECT_EQ(shown.output, c.json) << c.what;
    }
    write_file(folder / "minne.json", shown.output);
    const auto built = minne(folder, {"bygg", "--json", "minne.json", "kopia.bin"});
    EXPECT_EQ(built.exit_status, 0) << c.what;
    EXPECT_EQ(built.errors, "") << c.what;
    EXPECT_EQ(read_file(folder / "kopia.bin"), original) << c.what;
    // And from standard input, over the original itself.
    const auto piped = minne(folder, {"bygg", "--json", "-", "minne.bin"}, shown.output);
    EXPECT_EQ(piped.exit_status, 0) << c.what;
    EXPECT_EQ(read_file(folder / "minne.bin"), original) << c.what;
  }
}

// What JSON cannot carry is what the text cannot, told in the same words.
TEST(memory_json, what_json_cannot_carry_is_named_as_visa_names_it) {
  temp_folder folder;
  // The keys place the records: sibling_key steps along the top-level list, reply_key goes down
  // from a sentence. The second text is given with its length, since a plain literal would end at
  // the NUL and lose the bytes after it.
  const double k = first_key;
  // 'abcde' in one five-byte chunk with the reply 'ja'; a chunk with bytes
  // after its NUL; a sentence with no text, whose reply is lost with it.
  write_file(folder / "minne.bin",
             record(k, "abcde") + record(sibling_key(k), std::string("nu\0lt", 5)) +
                 record(sibling_key(sibling_key(k)), "") +
                 record(reply_key(sibling_key(sibling_key(k))), "borta") +
                 record(reply_key(k), "ja"));
  const auto text = minne(folder, {"visa", "minne.bin"});
  const auto json = minne(folder, {"visa", "--json", "minne.bin"});
  EXPECT_EQ(json.output,
            "[{\"text\":\"abcde\",\"svar\":[\n{\"text\":\"ja\"}]},\n{\"text\":\"nu\"}]\n");
  // A loss gives only a warning, so the exit status stays 0.
  EXPECT_EQ(json.exit_status, 0);
  // Rows follow the order abcde, ja, nu and the sentence without text, hence 1, 3 and 4. The two
  // lost nodes are that last sentence and its reply 'borta'.
  const std::string lines =
      "  1 mening \xE4r delad i andra bitar \xE4n fyra tecken; bygg delar den i bitar om "
      "fyra (f\xF6rsta vid rad 1)\n"
      "  1 bit har byte efter sitt NUL; bygg tar inte med dem (f\xF6rsta vid rad 3)\n"
      "  1 mening utan text \xE4r inte med, och inte heller det som st\xE5r under den "
      "(f\xF6rsta vid rad 4)\n"
      "  2 noder f\xF6rsvinner d\xE4rmed\n";
  // The literal is split after \xE5 because a hex escape takes in every hex digit that follows,
  // and the d and a of 'dant' are such digits.
  EXPECT_EQ(text.errors,
            "samtal-minne: varning: minne.bin h\xE5ller s\xE5" "dant som texten inte b\xE4r, "
            "s\xE5 bygg ger inte tillbaka samma fil:\n" + lines);
  EXPECT_EQ(json.errors,
            "samtal-minne: varning: minne.bin h\xE5ller s\xE5" "dant som JSON inte b\xE4r, "
            "s\xE5 bygg --json ger inte tillbaka samma fil:\n" + lines);
}

TEST(memory_json, a_bad_document_is_refused_and_nothing_is_written) {
  const struct {
    std::string json;
    // Where the reader noticed the fault, counted from 1; column 0 means that nothing was read. In
    // the second case the brace after the stray comma is character 17 of row 2. A fault can show
    // later than its cause: a missing "text" at the closing brace, character 12, and the lone E5
    // byte, character 13, at the quote after it, 14.
    int line, column;
    std::string message;
  } cases[] = {
      {"", 1, 0, "dokumentet tar slut f\xF6r tidigt"},
      {"[{\"text\":\"hej\"},\n {\"text\":\"hej\", }]", 2, 17,
       "tecken som inte h\xF6r hemma h\xE4r"},
      {"[{\"text\":\"hej\"}]\n[]", 2, 1, "mer efter dokumentets slut"},
      {"hej\n", 1, 1, "ok\xE4nt ord (JSON har true, false och null)"},
      {"{\"text\":\"hej\"}", 1, 1,
       "dokumentet ska vara en lista av meningar, inte ett objekt"},
      {"[{\"text\":\"hej\",\n  \"svar\":[{\"tekst\":\"ja\"}]}]", 2, 18,
       "ok\xE4nd nyckel \"tekst\" (k\xE4nda \xE4r \"text\" och \"svar\")"},
      {"[{\"text\":\"5 \xE2\x82\xAC\"}]", 1, 14,
       "tecknet U+20AC finns inte i ISO 8859-1 och kan inte st\xE5 i ett minne"},
      {"[{\"text\":\"bl\xE5\"}]", 1, 14, "byte som inte \xE4r UTF-8"},
      {"[{\"svar\":[]}]", 1, 12, "meningen har ingen \"text\""},
  };
  for (const auto& c : cases) {
    temp_folder folder;
    write_file(folder / "t.json", c.json);
    // An older memory to aim at: a refusal must leave it as it was, just as it must not create
    // ny.bin.
    write_file(folder / "gammal.bin", record(first_key, "gml"));
    const std::string message = ": rad " + std::to_string(c.line) + ", kolumn " +
                                std::to_string(c.column) + ": " + c.message +
                                "; inget skrevs\n";
    for (const char* target : {"ny.bin", "gammal.bin"}) {
      const auto named = minne(folder, {"bygg", "--json", "t.json", target});
      EXPECT_EQ(named.errors, "samtal-minne: t.json" + message) << c.json;
      EXPECT_EQ(named.exit_status, 2) << c.json;
      EXPECT_EQ(named.output, "");
      const auto piped = minne(folder, {"bygg", "--json", "-", target}, c.json);
      EXPECT_EQ(piped.errors, "samtal-minne: -" + message) << c.json;
      EXPECT_EQ(piped.exit_status, 2) << c.json;
    }
    // The whole listing is compared, so that a new target, a backup or a temporary file left
    // behind would show.
    EXPECT_EQ(folder_entries(folder.path), (std::vector<std::string>{"gammal.bin", "t.json"}))
        << c.json;
    EXPECT_EQ(read_file(folder / "gammal.bin"), record(first_key, "gml"));
  }
}

TEST(memory_json, json_is_always_utf8) {
  temp_folder folder;
  // The options come in either order, and neither minne.bin nor m.json exists, so the conflict has
  // to be reported ahead of any missing file.
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"visa", "--json", "--latin1", "minne.bin"},
        std::vector<std::string>{"bygg", "--latin1", "--json", "m.json", "minne.bin"}}) {
    const auto run = minne(folder, arguments);
    EXPECT_EQ(run.errors,
              "samtal-minne: JSON \xE4r alltid UTF-8: --json tar inte --latin1\n"
              "Skriv samtal-minne --help f\xF6r hj\xE4lp.\n");
    EXPECT_EQ(run.exit_status, 2);
  }
  EXPECT_FALSE(file_exists(folder / "minne.bin"));
}

}  // namespace
}  // namespace samtal
