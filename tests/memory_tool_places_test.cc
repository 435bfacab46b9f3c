// The real samtal-minne asked what Samtal would answer at a place of a
// dialogue (svar), where a sentence is learnt (sök), and made to forget
// (glöm): the exact output, messages and exit statuses, and the exact bytes
// of the memory left, which must be the bytes bygg makes of its text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/run_program.h"
#include "tests/test_memory.h"

namespace samtal {
namespace {

using testing::file_exists;
using testing::find_on_path;
using testing::folder_entries;
using testing::program_run;
using testing::read_file;
using testing::run_command;
using testing::temp_folder;
using testing::write_file;

program_run minne(const temp_folder& folder, const std::vector<std::string>& arguments,
                  const std::vector<std::string>& environment = {}) {
  return run_command(folder.path, SAMTAL_MINNE_PROGRAM, arguments, {}, environment);
}

// The file bygg makes of the memory's text `text` (UTF-8).
std::string built(const temp_folder& folder, const std::string& text) {
  write_file(folder / "bygg.txt", text);
  EXPECT_EQ(minne(folder, {"bygg", "bygg.txt", "byggd.bin"}).exit_status, 0);
  return read_file(folder / "byggd.bin");
}

// "hej" is learnt at three places: as an opening, three turns down, and as
// the answer to "god morgon".
constexpr const char memory[] =
    "hej\n"
    "  hej hej\n"
    "  tjena\n"
    "    hur m\xC3\xA5r du?\n"
    "      bra, tack!\n"
    "      inte s\xC3\xA5 bra\n"
    "    hej\n"
    "god morgon\n"
    "  hej\n"
    "    tjena\n";

TEST(memory_tool_places, svar_gives_the_replies_at_a_place_with_their_chances) {
  temp_folder folder;
  write_file(folder / "minne.bin", built(folder, memory));
  const std::string not_known = "; d\xE4r \xE4r de h\xE4r l\xE4rda:\n";
  const struct {
    std::vector<std::string> path;
    std::string output;
    std::string errors;
    int status;
  } cases[] = {
      {{},
       "1 av 2: 'hej' (6 meningar under)\n1 av 2: 'god morgon' (2 meningar under)\n", "", 0},
      {{"hej"}, "1 av 2: 'hej hej' (0 meningar under)\n1 av 2: 'tjena' (4 meningar under)\n",
       "", 0},
      // Three turns deep: the user's opening, Samtal's reply, the user's.
      {{"hej", "tjena", "hur m\xE5r du?"},
       "1 av 2: 'bra, tack!' (0 meningar under)\n1 av 2: 'inte s\xE5 bra' (0 meningar under)\n",
       "", 0},
      {{"god morgon", "hej"}, "1 av 1: 'tjena' (0 meningar under)\n", "", 0},
      {{"hej", "tjena", "hur m\xE5r du?", "bra, tack!"}, "",
       "samtal-minne: inget svar \xE4r l\xE4rt efter 'hej' 'tjena' 'hur m\xE5r du?' "
       "'bra, tack!'; samtal svarar \">?\"\n",
       0},
      {{"hej", "god morgon"}, "",
       "samtal-minne: 'god morgon' \xE4r inte l\xE4rd efter 'hej'" + not_known +
           "  'hej hej'\n  'tjena'\n",
       1},
      {{"Hej"}, "",
       "samtal-minne: 'Hej' \xE4r ingen \xF6ppning minnet k\xE4nner" + not_known +
           "  'hej'\n  'god morgon'\n",
       1},
      {{"hej", "tjena", "hej", "mer"}, "",
       "samtal-minne: 'mer' \xE4r inte l\xE4rd efter 'hej' 'tjena' 'hej'; d\xE4r \xE4r "
       "inget l\xE4rt\n",
       1},
      {{"god morgon", "hej", "nej"}, "",
       "samtal-minne: 'nej' \xE4r inte l\xE4rd efter 'god morgon' 'hej'; d\xE4r \xE4r en "
       "mening l\xE4rd:\n  'tjena'\n",
       1},
  };
  for (const auto& c : cases) {
    std::vector<std::string> arguments{"svar", "minne.bin"};
    arguments.insert(arguments.end(), c.path.begin(), c.path.end());
    const auto run = minne(folder, arguments);
    EXPECT_EQ(run.output, c.output) << arguments.size();
    EXPECT_EQ(run.errors, c.errors) << arguments.size();
    EXPECT_EQ(run.exit_status, c.status) << arguments.size();
  }
  // An empty memory knows no opening.
  write_file(folder / "tom.bin", "");
  const auto empty = minne(folder, {"svar", "tom.bin"});
  EXPECT_EQ(empty.output, "");
  EXPECT_EQ(empty.errors, "samtal-minne: minnet k\xE4nner ingen \xF6ppning\n");
  EXPECT_EQ(empty.exit_status, 0);
}

TEST(memory_tool_places, sok_gives_every_place_a_sentence_is_learnt) {
  temp_folder folder;
  write_file(folder / "minne.bin", built(folder, memory));
  const struct {
    std::vector<std::string> arguments;
    std::string output;
    int status;
  } cases[] = {
      {{"s\xF6k", "minne.bin", "hej"},
       "'hej'\n'hej' 'hej hej'\n'hej' 'tjena' 'hej'\n'god morgon' 'hej'\n", 0},
      {{"sok", "--exakt", "minne.bin", "hej"},
       "'hej'\n'hej' 'tjena' 'hej'\n'god morgon' 'hej'\n", 0},
      {{"s\xC3\xB6k", "minne.bin", "HUR M\xC5R"}, "'hej' 'tjena' 'hur m\xE5r du?'\n", 0},
      {{"sok", "minne.bin", "TJENA"}, "'hej' 'tjena'\n'god morgon' 'hej' 'tjena'\n", 0},
      {{"sok", "minne.bin", "saknas"}, "", 1},
      {{"sok", "--exakt", "minne.bin", "tjen"}, "", 1},
  };
  for (const auto& c : cases) {
    const auto run = minne(folder, c.arguments);
    EXPECT_EQ(run.output, c.output) << c.arguments.back();
    EXPECT_EQ(run.errors, "") << c.arguments.back();
    EXPECT_EQ(run.exit_status, c.status) << c.arguments.back();
  }
  // Under an equal sentence that comes later in its list, which no lookup
  // reaches, a match is counted but has no path.
  write_file(folder / "dubbel.bin", built(folder, "hej\n  ja\nhej\n  nej\n"));
  const auto hidden = minne(folder, {"sok", "dubbel.bin", "nej"});
  EXPECT_EQ(hidden.output, "");
  EXPECT_EQ(hidden.errors,
            "samtal-minne: 1 st\xE4lle till ligger under en mening som en lika mening "
            "f\xF6re den i samma lista skymmer; ingen v\xE4g n\xE5r dit (f\xF6rena sl\xE5r ihop "
            "lika meningar)\n");
  EXPECT_EQ(hidden.exit_status, 1);
}

TEST(memory_tool_places, glom_forgets_a_sentence_and_all_below_it) {
  const std::string whole = memory;
  const struct {
    std::vector<std::string> arguments;  // after "glöm"; the file is minne.bin
    const char* start;  // the memory before, when not the one above
    std::string left;   // its text after
    std::string gone;   // what glöm says went
  } cases[] = {
      // Three turns down: three sentences of three chunks each.
      {{"minne.bin", "hej", "tjena", "hur m\xE5r du?"}, nullptr,
       "hej\n  hej hej\n  tjena\n    hej\ngod morgon\n  hej\n    tjena\n",
       "3 meningar (9 noder)"},
      // A sentence learnt at two places, forgotten at one.
      {{"minne.bin", "god morgon", "hej"}, nullptr, whole.substr(0, whole.find("  hej\n    tjena")),
       "2 meningar (3 noder)"},
      // The first and the later of a list, and a reply list's only sentence.
      {{"minne.bin", "hej"}, nullptr, "god morgon\n  hej\n    tjena\n",
       "7 meningar (15 noder)"},
      {{"minne.bin", "god morgon"}, nullptr, whole.substr(0, whole.find("god morgon")),
       "3 meningar (6 noder)"},
      // The only opening: nothing is left.
      {{"minne.bin", "hej"}, "hej\n  d\xC3\xA5\n", "", "2 meningar (2 noder)"},
      // Everywhere, in each of its spellings.
      {{"--\xF6verallt", "minne.bin", "hej"}, nullptr, "god morgon\n",
       "9 meningar (18 noder) p\xE5 2 st\xE4llen"},
      {{"minne.bin", "--\xC3\xB6verallt", "tjena"}, nullptr, "hej\n  hej hej\ngod morgon\n  hej\n",
       "6 meningar (14 noder) p\xE5 2 st\xE4llen"},
      {{"--overallt", "minne.bin", "hej hej"}, nullptr, whole.substr(0, 4) + whole.substr(14),
       "1 mening (2 noder) p\xE5 1 st\xE4lle"},
  };
  for (const auto& c : cases) {
    temp_folder folder;
    const std::string before = built(folder, c.start ? c.start : memory);
    write_file(folder / "minne.bin", before);
    std::vector<std::string> arguments{"gl\xF6m"};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    // A trial says the same and changes nothing.
    std::vector<std::string> trial = arguments;
    trial.insert(trial.begin() + 1, "--prova");
    const auto tried = minne(folder, trial);
    EXPECT_EQ(tried.output, "skulle gl\xF6mma " + c.gone + "; inget skrevs\n")
        << c.arguments.back();
    EXPECT_EQ(tried.exit_status, 0);
    EXPECT_EQ(read_file(folder / "minne.bin"), before);
    EXPECT_FALSE(file_exists(folder / "minne.bin~"));

    const auto run = minne(folder, arguments);
    EXPECT_EQ(run.output, "gl\xF6mde " + c.gone + "\n") << c.arguments.back();
    EXPECT_EQ(run.errors, "") << c.arguments.back();
    EXPECT_EQ(run.exit_status, 0) << c.arguments.back();
    EXPECT_EQ(read_file(folder / "minne.bin"), built(folder, c.left)) << c.arguments.back();
    EXPECT_EQ(read_file(folder / "minne.bin~"), before) << c.arguments.back();
  }
}

TEST(memory_tool_places, glom_of_what_is_not_there_writes_nothing) {
  const struct {
    std::vector<std::string> arguments;
    std::string errors;
  } cases[] = {
      {{"minne.bin", "hej", "nej"},
       "samtal-minne: 'nej' \xE4r inte l\xE4rd efter 'hej'; d\xE4r \xE4r de h\xE4r l\xE4rda:\n"
       "  'hej hej'\n  'tjena'\n"},
      {{"--overallt", "minne.bin", "nej"},
       "samtal-minne: 'nej' \xE4r inte l\xE4rd n\xE5gonstans; inget skrevs\n"},
  };
  for (const auto& c : cases) {
    for (const bool trial : {false, true}) {
      temp_folder folder;
      const std::string before = built(folder, memory);
      write_file(folder / "minne.bin", before);
      std::vector<std::string> arguments{"glom"};
      if (trial) arguments.push_back("--prova");
      arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
      const auto run = minne(folder, arguments);
      EXPECT_EQ(run.output, "");
      EXPECT_EQ(run.errors, c.errors);
      EXPECT_EQ(run.exit_status, 1);
      EXPECT_EQ(read_file(folder / "minne.bin"), before);
      EXPECT_EQ(folder_entries(folder.path),
                (std::vector<std::string>{"bygg.txt", "byggd.bin", "minne.bin"}));
    }
  }
}

// A memory deeper than the keys keep apart is saved with a trailer; what is
// left once a sentence of it is forgotten reads back whole, and is the file
// bygg makes of the text left.
TEST(memory_tool_places, forgetting_across_the_formats_limit) {
  temp_folder folder;
  std::string text;
  for (int i = 10; i < 50; ++i) {
    text += "rad " + std::to_string(i) + "\n  svar " + std::to_string(i) + "\n";
  }
  const std::string before = built(folder, text);
  ASSERT_EQ(before.substr(before.size() - 4), "sam1");  // the trailer's footer
  const struct {
    std::vector<std::string> path;
    std::string forgotten;  // its lines in the text
  } cases[] = {
      {{"rad 11"}, "rad 11\n  svar 11\n"},
      {{"rad 30", "svar 30"}, "  svar 30\n"},
      {{"rad 49"}, "rad 49\n  svar 49\n"},
  };
  for (const auto& c : cases) {
    write_file(folder / "minne.bin", before);
    std::vector<std::string> arguments{"glom", "minne.bin"};
    arguments.insert(arguments.end(), c.path.begin(), c.path.end());
    ASSERT_EQ(minne(folder, arguments).exit_status, 0) << c.forgotten;
    std::string left = text;
    left.erase(left.find(c.forgotten), c.forgotten.size());
    const std::string after = read_file(folder / "minne.bin");
    EXPECT_EQ(after, built(folder, left)) << c.forgotten;
    EXPECT_EQ(after.substr(after.size() - 4), "sam1") << c.forgotten;
    EXPECT_EQ(minne(folder, {"kontrollera", "minne.bin"}).exit_status, 0) << c.forgotten;
    EXPECT_EQ(minne(folder, {"visa", "minne.bin"}).output, left) << c.forgotten;
  }
}

// Every path sök prints, given back through a shell to svar and to glöm,
// finds the very place it was found at: sentences with quotes, blanks at
// either end, shell characters, control bytes and letters beyond ASCII, in
// the C locale (ISO 8859-1 bytes) and in a UTF-8 one.
// A sentence that begins with "--" is given after a lone "--", which ends
// the options.
TEST(memory_tool_places, a_sentence_like_an_option_is_given_after_a_lone_double_dash) {
  temp_folder folder;
  write_file(folder / "minne.bin", built(folder, "--x\n  --y\n"));
  const auto answered = minne(folder, {"svar", "minne.bin", "--", "--x"});
  EXPECT_EQ(answered.output, "1 av 1: '--y' (0 meningar under)\n");
  EXPECT_EQ(answered.exit_status, 0);
  const auto taken_for_an_option = minne(folder, {"svar", "minne.bin", "--x"});
  EXPECT_EQ(taken_for_an_option.exit_status, 2);
  const auto forgotten = minne(folder, {"gl\xC3\xB6m", "--prova", "minne.bin", "--", "--x", "--y"});
  EXPECT_EQ(forgotten.exit_status, 0);
}

TEST(memory_tool_places, sok_paths_given_back_to_svar_and_glom_find_the_same_places) {
  const std::string bash = find_on_path("bash");
  if (bash.empty()) GTEST_SKIP() << "bash is not installed";
  // Each sentence with "x" in it has a reply that tells it from the others.
  const std::vector<std::string> sentences = {
      "x",      "it's x",        "\\x20x\\x20",    "x $HOME * ? [a] `ls` ; | &",
      "x\\tflik", "x \\\\ \\\\n",  "\"x\" \\\\'",  "bl\xC3\xA5 x \xC3\xB6",
      "x\\x85\\x7f\\x01", "-x", "x'\\t'",
  };
  std::string text;
  for (std::size_t i = 0; i < sentences.size(); ++i) {
    text += sentences[i] + "\n  svar " + std::to_string(i) + "\n";
  }
  // "x" learnt at a second place too.
  text += "annat\n  x\n    svar " + std::to_string(sentences.size()) + "\n";
  for (const std::string locale : {"C", "C.UTF-8"}) {
    temp_folder folder;
    const std::string before = built(folder, text);
    write_file(folder / "minne.bin", before);
    const std::vector<std::string> environment{"LC_ALL=" + locale};
    const auto found = minne(folder, {"sok", "minne.bin", "X"}, environment);
    ASSERT_EQ(found.exit_status, 0) << locale;
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < found.output.size();) {
      const std::size_t end = found.output.find('\n', at);
      lines.push_back(found.output.substr(at, end - at));
      at = end + 1;
    }
    ASSERT_EQ(lines.size(), sentences.size() + 1) << locale << '\n' << found.output;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const auto asked =
          run_command(folder.path, bash, {"-c", "exec \"$0\" svar minne.bin " + lines[i],
                                          SAMTAL_MINNE_PROGRAM},
                      {}, environment);
      EXPECT_EQ(asked.output, "1 av 1: 'svar " + std::to_string(i) + "' (0 meningar under)\n")
          << locale << ": " << lines[i] << '\n' << asked.errors;
      EXPECT_EQ(asked.exit_status, 0) << locale << ": " << lines[i];
      const auto forgot =
          run_command(folder.path, bash, {"-c", "exec \"$0\" glom minne.bin " + lines[i],
                                          SAMTAL_MINNE_PROGRAM},
                      {}, environment);
      EXPECT_EQ(forgot.exit_status, 0) << locale << ": " << lines[i] << '\n' << forgot.errors;
      std::string left = text;
      const std::string reply = "svar " + std::to_string(i) + "\n";
      if (i < sentences.size()) {
        const std::string lines_of = sentences[i] + "\n  " + reply;
        left.erase(left.find(lines_of), lines_of.size());
      } else {
        left.erase(left.find("  x\n    " + reply));
      }
      EXPECT_EQ(read_file(folder / "minne.bin"), built(folder, left)) << locale << ": " << lines[i];
      write_file(folder / "minne.bin", before);
    }
  }
}

}  // namespace
}  // namespace samtal
