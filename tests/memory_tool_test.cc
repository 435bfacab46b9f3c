// The real samtal-minne, run on memory files the real samtal wrote: the exact
// text, reports and exit statuses, and the exact bytes of the files it builds.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "memory_file/record_format.h"
#include "tests/program_texts.h"
#include "tests/run_program.h"
#include "tests/test_memory.h"

namespace samtal {
namespace {

using testing::file_exists;
using testing::find_on_path;
using testing::folder_entries;
using testing::program_run;
using testing::read_file;
using testing::record;
using testing::run_command;
using testing::run_samtal;
using testing::temp_folder;
using testing::write_file;

using namespace testing::texts;

// Runs the memory tool on small memories and compares everything it leaves behind: output, error
// text, exit status and files. A test starts in an empty folder of its own and fills it, either by
// having samtal hold a scripted conversation and save it or by writing records and text by hand.
// It then runs one or more commands there, so the files in that folder are the only state passed
// from step to step, and their order matters. Status 0 stands for done, 1 for kontrollera's
// finding that a load does not give back the whole file, and 2 for a command that was refused.
// Messages are expected in ISO 8859-1, sentences in UTF-8 unless --latin1 is given.
program_run minne(const temp_folder& folder,
                  const std::vector<std::string>& arguments,
                  std::string_view input = {}) {
  return testing::run_minne(folder.path, arguments, input);
}

// Lets the real program hold a conversation and save it as minne.bin.
std::string conversation_file(const temp_folder& folder,
                              const std::string& script) {
  // The script is typed input: menu choice 2 starts the talk, the lines up to "avsluta" are said,
  // and the last line names the file. The name is given without its ending, since samtal adds
  // ".bin" itself, so a script has to end in "minne" for the read below to find the file.
  const auto run = run_samtal(folder.path, script);
  // EXPECT rather than ASSERT, because a gtest ASSERT can only be used in a function that returns
  // void. A failed run is therefore reported, and the test goes on with whatever bytes were found.
  EXPECT_EQ(run.exit_status, 0);
  return read_file(folder / "minne.bin");
}

TEST(memory_tool, text_of_the_first_conversation) {
  temp_folder folder;
  conversation_file(folder, "2\nhej\nhej hej\nhej\navsluta\nminne\n");
  const auto run = minne(folder, {"visa", "minne.bin"});
  // Three lines were said, but the second "hej" adds no sentence: the memory holds "hej" with "hej
  // hej" as its reply, one level and so two blanks further in.
  EXPECT_EQ(run.output, "hej\n  hej hej\n");
  EXPECT_EQ(run.errors, "");
  EXPECT_EQ(run.exit_status, 0);
}

TEST(memory_tool, a_memory_read_from_a_pipe_is_the_same_memory) {
  temp_folder folder;
  conversation_file(folder, "2\nhej\nhej hej\nhej\navsluta\nminne\n");
  for (const char* command : {"visa", "kontrollera"}) {
    // sh -c takes the first argument after the command text as $0, so the tool's path reaches the
    // shell without being pasted into the command, and the quotes around "$0" keep a path with
    // blanks in one piece.
    const auto piped =
        run_command(folder.path, "/bin/sh",
                    {"-c", std::string("cat minne.bin | \"$0\" ") + command + " /dev/stdin",
                     SAMTAL_MINNE_PROGRAM});
    const auto named = minne(folder, {command, "minne.bin"});
    // The report's first line names the file as it was given.
    const auto after_name = [](const std::string& output, const std::string& name) {
      // Only kontrollera starts its output with the file's name. What visa prints starts with a
      // sentence, so it comes back unchanged and is compared whole.
      return output.starts_with(name) ? output.substr(name.size()) : output;
    };
    EXPECT_EQ(after_name(piped.output, "/dev/stdin"), after_name(named.output, "minne.bin"))
        << command;
    EXPECT_EQ(piped.errors, "") << command;
    EXPECT_EQ(piped.exit_status, 0) << command;
  }
}

// A stream is read record by record by its keys, never to its end first:
// a device with no end (a link to /dev/zero), a pipe that goes on after
// where a load stops, and the tool's own output are never waited for; what
// kontrollera counts of a pipe after where the load stops it reads and
// throws away. A memory file a command would write that is not a regular
// file is refused before anything is read.
TEST(memory_tool, streams_are_read_by_their_keys_and_never_waited_for) {
  temp_folder folder;
  // A link gives the device a name ending in .bin inside the folder, so the command meets it as it
  // would any memory file, and only the reading shows that it has no end.
  ASSERT_EQ(::symlink("/dev/zero", (folder / "noll.bin").c_str()), 0);
  write_file(folder / "t.txt", "hej\n");
  const std::string memory = conversation_file(folder, "2\nhej\nhej hej\nhej\navsluta\nminne\n");
  // A command that did wait for the end of /dev/zero or of `yes` would never return; the limit
  // turns that into a run marked as hung, which the loop checks first.
  const testing::run_limits short_run{RLIM_INFINITY, 20};
  // Records are 13 bytes: 8 of key, then 5 of text. From `yes` the first record is "y\ny\ny\ny\n"
  // as key and "y\ny\ny" as text, which visa prints with its line breaks escaped. In the counted
  // pipe, the 39 bytes of minne.bin and 40 zero bytes make 79, that is 6 whole records and 1 byte
  // of a seventh: 3 are loaded, 3 skipped and the last is cut short.
  const struct {
    const char* what;
    std::string command;  // for sh -c, "$0" the tool
    std::string output;   // its start
    std::string errors;
    int status;
  } cases[] = {
      {"kontrollera of a link to /dev/zero", "exec \"$0\" kontrollera noll.bin",
       "noll.bin: 0 meningar; inte en minnesfil (en laddning l\xE4ser 0 poster)\n", "", 1},
      {"a pipe that goes on after the load stops",
       "yes | exec \"$0\" visa --latin1 /dev/stdin", "y\\ny\\ny\n", "", 0},
      {"the rest of a pipe counted",
       "{ cat minne.bin; head -c 40 /dev/zero; } | exec \"$0\" kontrollera /dev/stdin",
       "/dev/stdin: 2 meningar; en laddning f\xE5r inte med allt: 3 poster hoppas \xF6ver och "
       "sista posten \xE4r avkortad (1 av 13 byte)\nposter: 7\n",
       "", 1},
      {"lär into its own output", "exec \"$0\" l\xE4r t.txt /dev/stdout",
       "", "samtal-minne: kan inte spara /dev/stdout: inte en vanlig fil\n", 2},
      {"förena into a device", "exec \"$0\" f\xF6rena minne.bin /dev/null", "",
       "samtal-minne: kan inte spara /dev/null: inte en vanlig fil\n", 2},
  };
  for (const auto& c : cases) {
    const auto run = run_command(folder.path, "/bin/sh", {"-c", c.command, SAMTAL_MINNE_PROGRAM},
                                 {}, short_run);
    EXPECT_FALSE(run.hung) << c.what;
    // Output and errors are compared only as far as the expected text goes, since a report has
    // more lines than a case spells out. An empty expectation therefore matches any text, so a
    // case that needs silence has to be checked in another way.
    EXPECT_EQ(run.output.substr(0, c.output.size()), c.output) << c.what;
    EXPECT_EQ(run.errors.substr(0, c.errors.size()), c.errors) << c.what;
    // Where no error is expected, the comparison above proves nothing, so the opening words of a
    // failure are searched for instead. Other text, such as a warning that the stream is not a
    // memory file, is let through.
    if (c.errors.empty()) {
      EXPECT_EQ(run.errors.find("samtal-minne: kan inte"), std::string::npos) << c.what;
    }
    EXPECT_EQ(run.exit_status, c.status) << c.what;
  }
  // The refused förena named minne.bin as its input and the others read it through cat, so its
  // bytes must be the ones samtal saved.
  EXPECT_EQ(read_file(folder / "minne.bin"), memory);
}

// visa, then bygg, gives back every byte of what the program saved.
TEST(memory_tool, text_builds_back_what_the_program_saved) {
  const struct {
    const char* what;
    std::string script;
  } cases[] = {
      {"the first conversation", "2\nhej\nhej hej\nhej\navsluta\nminne\n"},
      {"an empty memory", "3 minne 4"},
      {"bytes that need escapes and bytes that do not",
       std::string("2 med blank f\xF6re\nslut med blank \n#hash\nc1\x85\x9F\n"
                   "tab\there\nback\\slash\n\\x41 \\n\n"
                   "cr\rinne\n\x7F\x01\x1F\n\xE5\xE4\xF6\xC5\xC4\xD6\xFF\n"
                   "  \n \n\\\navsluta\nminne\n")},
      {"long lines and a longer conversation",
       "2\n" + std::string(60, 'a') + "\n" + std::string(37, 'b') +
           "\nfem\nsex\nsju\n\xE5tta\nnio\ntio\nelva\ntolv\n" +
           std::string(60, 'a') + "\nsvar\navsluta\nminne\n"},
      // Forty sentences opened by the user, each answered by the program
      // with one of the sentences before it: far beyond the format's limit,
      // saved with a trailer.
      {"a conversation beyond the format's limit", [] {
         // Lines "rad 10" to "rad 89" are eighty different sentences of equal length. Starting at
         // 10 keeps the number at two digits, so each has six characters and fills two records,
         // "rad " and the digits.
         std::string script = "2\n";
         for (int i = 10; i < 90; ++i) script += "rad " + std::to_string(i) + "\n";
         return script + "avsluta\nminne\n";
       }()},
  };
  for (const auto& c : cases) {
    temp_folder folder;
    const std::string original = conversation_file(folder, c.script);
    // The round trip can only be exact for a file that a load gives back whole, so this is settled
    // first. ASSERT leaves the whole test, not just this case.
    ASSERT_EQ(minne(folder, {"kontrollera", "minne.bin"}).exit_status, 0)
        << c.what << ": does not read back unchanged";
    // A memory beyond the limit has a trailer, which kontrollera tells of;
    // bygg says nothing of it, as a save does not.
    const std::string report = minne(folder, {"kontrollera", "minne.bin"}).output;
    // A trailer ends in the four bytes "sam1", and the report has to speak of one exactly when
    // those bytes are there. The min keeps the start of the substr within the file: with fewer
    // than four bytes, size() - 4 would wrap round to a huge number and substr would throw.
    EXPECT_EQ(original.substr(original.size() - std::min<std::size_t>(4, original.size())) == "sam1",
              report.find("\ntill\xE4gg: finns och ger varje posts plats\n") != std::string::npos)
        << c.what << '\n' << report;
    const auto shown = minne(folder, {"visa", "minne.bin"});
    EXPECT_EQ(shown.exit_status, 0) << c.what;
    EXPECT_EQ(shown.errors, "") << c.what;
    write_file(folder / "minne.txt", shown.output);
    const auto built = minne(folder, {"bygg", "minne.txt", "kopia.bin"});
    EXPECT_EQ(built.exit_status, 0) << c.what;
    EXPECT_EQ(built.errors, "") << c.what;
    EXPECT_EQ(read_file(folder / "kopia.bin"), original) << c.what;
    // And from standard input, over the original itself.
    const auto piped = minne(folder, {"bygg", "-", "minne.bin"}, shown.output);
    // Here the target already exists and holds the same memory, so bygg has to replace it, where
    // the run before made a new file. The text comes in as `input`, which "-" stands for.
    EXPECT_EQ(piped.exit_status, 0) << c.what;
    EXPECT_EQ(read_file(folder / "minne.bin"), original) << c.what;
  }
}

TEST(memory_tool, text_and_graph_are_utf8_unless_asked_for_in_iso_8859_1) {
  temp_folder folder;
  const std::string original =
      conversation_file(folder, "2\nbl\xE5 \xF6\nja\navsluta\nminne\n");
  const auto utf8 = minne(folder, {"visa", "minne.bin"});
  // The sentences come out as UTF-8 although the tool's messages in these same runs are ISO
  // 8859-1: the encoding of the text follows the option, not the locale. In the memory itself å is
  // the one byte 0xE5.
  EXPECT_EQ(utf8.output, "bl\xC3\xA5 \xC3\xB6\n  ja\n");
  const auto latin1 = minne(folder, {"visa", "--latin1", "minne.bin"});
  EXPECT_EQ(latin1.output, "bl\xE5 \xF6\n  ja\n");
  // Each reads back to the same file, the ISO 8859-1 text only as such.
  EXPECT_EQ(minne(folder, {"bygg", "-", "ur-utf8.bin"}, utf8.output).exit_status, 0);
  EXPECT_EQ(read_file(folder / "ur-utf8.bin"), original);
  EXPECT_EQ(minne(folder, {"bygg", "--latin1", "-", "ur-latin1.bin"}, latin1.output)
                .exit_status,
            0);
  EXPECT_EQ(read_file(folder / "ur-latin1.bin"), original);
  const auto refused = minne(folder, {"bygg", "-", "inte.bin"}, latin1.output);
  EXPECT_EQ(refused.exit_status, 2);
  EXPECT_NE(refused.errors.find("-: rad 1: byten 0xE5"), std::string::npos);
  EXPECT_FALSE(file_exists(folder / "inte.bin"));

  const auto graph = minne(folder, {"dot", "minne.bin"});
  // The charset line has to change together with the label bytes, since it is what Graphviz
  // decodes the labels by. A graph with only one of the two changed would show wrong letters.
  EXPECT_NE(graph.output.find("charset=\"UTF-8\""), std::string::npos);
  EXPECT_NE(graph.output.find("[label=\"bl\xC3\xA5 \xC3\xB6\"]"), std::string::npos);
  const auto latin1_graph = minne(folder, {"dot", "--latin1", "minne.bin"});
  EXPECT_NE(latin1_graph.output.find("charset=\"latin1\""), std::string::npos);
  EXPECT_NE(latin1_graph.output.find("[label=\"bl\xE5 \xF6\"]"), std::string::npos);
}

TEST(memory_tool, loading_twice_keeps_every_copy) {
  temp_folder folder;
  conversation_file(folder, "2\nhej\nhej hej\nhej\navsluta\nminne\n");
  // Choice 1 loads, 3 saves and 4 leaves; blanks separate the answers as well as line breaks do.
  // The second load puts its sentences after the first ones instead of merging equal ones.
  run_samtal(folder.path, "1 minne 1 minne 3 dubbel 4");
  const auto shown = minne(folder, {"visa", "dubbel.bin"});
  EXPECT_EQ(shown.output, "hej\n  hej hej\nhej\n  hej hej\n");
  write_file(folder / "dubbel.txt", shown.output);
  EXPECT_EQ(minne(folder, {"bygg", "dubbel.txt", "kopia.bin"}).exit_status, 0);
  // The text has two equal "hej" blocks at the top level. If bygg joined equal sentences, the way
  // a conversation finds a known line again, the copy would be shorter than the file samtal saved.
  EXPECT_EQ(read_file(folder / "kopia.bin"), read_file(folder / "dubbel.bin"));
}

TEST(memory_tool, bad_text_is_refused_and_nothing_is_written) {
  const struct {
    std::string text;
    int line;
    std::string message;
  } cases[] = {
      {"hej\n    tjena\n", 2,
       "indraget hoppar fr\xE5n niv\xE5 0 till niv\xE5 2; ett svar st\xE5r en "
       "niv\xE5 under meningen det svarar p\xE5"},
      {"  hej\n", 1, "f\xF6rsta meningen ska st\xE5 utan indrag"},
      {"hej\n   tjena\n", 2,
       "indraget \xE4r 3 blanksteg; varje niv\xE5 \xE4r tv\xE5 blanksteg"},
      {"hej\n    \n", 2, "tom mening"},
      {"# kommentar\n\n  hej\n", 3, "f\xF6rsta meningen ska st\xE5 utan indrag"},
      {"hej\n  bl\xC3\xA5\n  5 \xE2\x82\xAC\n", 3,
       "tecknet U+20AC finns inte i ISO 8859-1 och kan inte st\xE5 i ett minne"},
      {"hej\n  bl\xE5\n", 2,
       "byten 0xE5 \xE4r inte UTF-8 (en text i ISO 8859-1 l\xE4ses med --latin1)"},
      {"hej\nhej\\q\n", 2,
       "ok\xE4nd escape-sekvens \\q (k\xE4nda \xE4r \\\\, \\n, \\t, \\r och "
       "\\xHH)"},
      {"a\\x4\n", 1, "\\x ska f\xF6ljas av tv\xE5 hexadecimala siffror"},
      {"a\\xg0\n", 1, "\\x ska f\xF6ljas av tv\xE5 hexadecimala siffror"},
      {"a\\x00b\n", 1,
       "\\x00 g\xE5r inte: en mening kan inte inneh\xE5lla NUL"},
      {"slut\\", 1, "ensamt \\ i slutet av raden; ett bakstreck skrivs \\\\"},
      {"hej\n\ttjena\n", 2,
       "styrtecknet 0x09 st\xE5r som det \xE4r; skriv det som escape-sekvens "
       "(\\t, \\r, \\n eller \\xHH)"},
  };
  for (const auto& c : cases) {
    temp_folder folder;
    write_file(folder / "t.txt", c.text);
    // An old file under one of the two target names shows that a refused text leaves it alone, and
    // not only that a new file fails to appear.
    write_file(folder / "gammal.bin", record(first_key, "gml"));
    for (const char* target : {"ny.bin", "gammal.bin"}) {
      const auto run = minne(folder, {"bygg", "t.txt", target});
      EXPECT_EQ(run.errors, "samtal-minne: t.txt: rad " +
                                std::to_string(c.line) + ": " + c.message +
                                "; inget skrevs\n")
          << c.text;
      EXPECT_EQ(run.exit_status, 2) << c.text;
      EXPECT_EQ(run.output, "") << c.text;
    }
    // Listing the whole folder also catches a half-written or temporary file under some other
    // name, which a look for ny.bin alone would miss.
    EXPECT_EQ(folder_entries(folder.path),
              (std::vector<std::string>{"gammal.bin", "t.txt"}))
        << c.text;
    EXPECT_EQ(read_file(folder / "gammal.bin"), record(first_key, "gml"));
  }
}

// kontrollera's report on `file`: its verdict, then the lines it rests on.
std::string report(const std::string& file, int sentences, const std::string& verdict,
                   int records, int deepest, int uncertain, int ignored,
                   const std::string& cut_short, const std::string& trailer = "inget",
                   bool other_first_key = false) {
  // The caller states each count as a plain number, so that a case can be checked by hand against
  // the bytes of its file. The lines stand in the order kontrollera prints them, and the last one
  // is there only for a file whose first key is not 1e-6.
  return file + ": " + std::to_string(sentences) + (sentences == 1 ? " mening; " : " meningar; ") +
         verdict + "\nposter: " + std::to_string(records) +
         "\ndjupaste l\xE4nk: " + std::to_string(deepest) +
         " (nycklarna skiljer platserna \xE5t till och med 33)\ntill\xE4gg: " + trailer +
         "\nposter vars plats nycklarna inte avg\xF6r: " + std::to_string(uncertain) +
         "\nposter som en laddning hoppar \xF6ver: " + std::to_string(ignored) +
         "\nsista posten avkortad: " + cut_short + "\n" +
         (other_first_key ? "f\xF6rsta nyckeln: inte 1e-6, som varje sparning skriver\n" : "");
}

const std::string whole = "l\xE4ses tillbaka hel";

TEST(memory_tool, check_reports_and_exit_statuses) {
  temp_folder folder;
  // "hej" fits in one record and "hej hej" takes two, "hej " and "hej", since samtal cuts
  // sentences into pieces of four characters. That makes 3 records and 39 bytes, the size the
  // shortened copies below are counted from.
  const std::string first =
      conversation_file(folder, "2\nhej\nhej hej\nhej\navsluta\nminne\n");
  // Twenty top-level sentences of eight characters, which the program loads
  // twice and saves: forty, beyond the format's limit.
  std::vector<double> keys{first_key};
  while (keys.size() < 20) keys.push_back(sibling_key(keys.back()));
  std::string twenty;
  // The first halves come first, in order, and then the second halves from "ng29" back to "ng10",
  // so the record right after the last "meni" is the rest of that same sentence. When the keys no
  // longer tell the places apart, this is the record that gets read as one more sentence.
  for (int i = 0; i < 20; ++i) twenty += record(keys[i], "meni");
  for (int i = 19; i >= 0; --i) {
    twenty += record(next_key(keys[i]), "ng" + std::to_string(10 + i));
  }
  write_file(folder / "lista.bin", twenty);
  run_samtal(folder.path, "1 lista 1 lista 3 fyrtio 4");
  // The records alone, and the trailer with one checksum byte changed.
  const std::string forty = read_file(folder / "fyrtio.bin");
  // 80 records of 13 bytes are 1040, and the trailer adds 59, which makes 1099. The size is
  // asserted because the cut that leaves the records alone and the changed byte are both placed by
  // counting.
  ASSERT_EQ(forty.size(), 80 * record_size + 13 + 30 + 16);
  write_file(folder / "poster.bin", forty.substr(0, 80 * record_size));
  std::string damaged = forty;
  // Flipping one bit is sure to change the byte, whatever it was. The sixth byte from the end lies
  // before the closing "sam1", so the trailer is still recognised as one and is reported as not
  // matching, rather than as not being there.
  damaged[damaged.size() - 6] ^= 1;
  write_file(folder / "skadad.bin", damaged);
  // Of 39 bytes 34 are left, two records and 8 bytes: the third keeps its whole key and is loaded
  // with no text. The next file keeps 29, so only 3 bytes of the last key remain, and that record
  // is skipped. The deepest link then falls from 2 to 1.
  write_file(folder / "kort.bin", first.substr(0, first.size() - 5));
  write_file(folder / "kortare.bin", first.substr(0, first.size() - 10));

  // A file of another kind: its bytes read as records, of which the first
  // alone is placed.
  std::string passwd = "root:x:0:0:root:/root:/bin/bash\n";
  while (passwd.size() < 40 * record_size) passwd += "daemon:x:1:1:daemon:/usr/sbin:/usr/sbin/nologin\n";
  write_file(folder / "passwd", passwd);
  // Rounding up counts the record that is cut short. The text grows by 48-byte lines from 32 until
  // it reaches at least 520, which happens at 560: 43 whole records and 1 byte more, so 44
  // records, with "1 av 13 byte" in the last.
  const int passwd_records = static_cast<int>((passwd.size() + record_size - 1) / record_size);
  const std::string passwd_cut = std::to_string(passwd.size() % record_size);
  // The deepest link counts the steps from the first record. In lista.bin, 19 steps lead to the
  // last sentence and one more to its second piece, which makes 20; in minne.bin one step leads to
  // the reply and one to its rest, which makes 2.
  const struct {
    const char* file;
    std::string report;
    int status;
  } cases[] = {
      {"minne.bin", report("minne.bin", 2, whole, 3, 2, 0, 0, "nej"), 0},
      {"lista.bin", report("lista.bin", 20, whole, 40, 20, 0, 0, "nej"), 0},
      // The trailer places every record.
      {"fyrtio.bin",
       report("fyrtio.bin", 40, whole, 80, 40, 0, 0, "nej", "finns och ger varje posts plats"),
       0},
      // By the keys alone the last sentence's second chunk is read as a 41st
      // sentence, and eleven records have keys that would fit another link
      // as well.
      {"poster.bin",
       report("poster.bin", 41,
              "nycklarna kan inte avg\xF6ra var 11 poster h\xF6r hemma (filen har inget "
              "till\xE4gg), s\xE5 en laddning m\xE5ste gissa",
              80, 40, 11, 0, "nej"),
       1},
      // The trailer's bytes are not records of the memory, and the load by
      // the keys stops before them.
      {"skadad.bin",
       report("skadad.bin", 41,
              "nycklarna kan inte avg\xF6ra var 11 poster h\xF6r hemma (till\xE4gget "
              "st\xE4mmer inte), s\xE5 en laddning m\xE5ste gissa",
              80, 40, 11, 0, "nej",
              "st\xE4mmer inte (till\xE4ggets kontrollsumma st\xE4mmer inte); posterna "
              "l\xE4ses efter sina nycklar"),
       1},
      // A record that keeps its key becomes a node with the bytes there are.
      {"kort.bin",
       report("kort.bin", 2,
              "en laddning f\xE5r inte med allt: sista posten \xE4r avkortad (8 av 13 byte)",
              3, 2, 0, 0, "ja, 8 av 13 byte"),
       1},
      {"kortare.bin",
       report("kortare.bin", 2,
              "en laddning f\xE5r inte med allt: sista posten \xE4r avkortad (3 av 13 byte)",
              3, 1, 0, 1, "ja, 3 av 13 byte"),
       1},
      {"passwd",
       report("passwd", 1,
              "inte en minnesfil (en laddning l\xE4ser 1 av " + std::to_string(passwd_records) +
                  " poster)",
              passwd_records, 0, 0, passwd_records - 1,
              passwd_cut == "0" ? "nej" : "ja, " + passwd_cut + " av 13 byte", "inget", true),
       1},
  };
  for (const auto& c : cases) {
    const auto run = minne(folder, {"kontrollera", c.file});
    EXPECT_EQ(run.output, c.report) << c.file;
    EXPECT_EQ(run.errors, "") << c.file;
    // Status 1 goes with a verdict printed as ordinary output and with an empty error stream. A
    // file that cannot be opened at all gives status 2 and a message instead, so a script can tell
    // the two apart.
    EXPECT_EQ(run.exit_status, c.status) << c.file;
  }
}

TEST(memory_tool, files_that_cannot_be_read) {
  temp_folder folder;
  ASSERT_EQ(::mkdir((folder / "mapp").c_str(), 0755), 0);
  for (const char* command : {"visa", "kontrollera", "dot"}) {
    for (const std::string name : {"saknas.bin", "mapp"}) {
      const auto run = minne(folder, {command, name});
      // A folder can be opened by its name on Linux but not read as a file, so it gets a reason of
      // its own instead of passing for an empty memory.
      EXPECT_EQ(run.errors, "samtal-minne: kan inte l\xE4sa " + name +
                                (name == "mapp" ? ": det \xE4r en mapp\n"
                                                : ": filen finns inte\n"))
          << command << ' ' << name;
      EXPECT_EQ(run.output, "");
      EXPECT_EQ(run.exit_status, 2);
    }
  }
  // In a UTF-8 locale the messages are UTF-8, the names as given.
  const auto utf8 = run_command(folder.path, SAMTAL_MINNE_PROGRAM,
                                {"visa", "bl\xC3\xA5.bin"}, {}, {"LC_ALL=C.UTF-8"});
  // The locale changes the tool's own words: ä is now two bytes. The file name was UTF-8 already
  // and comes back byte for byte.
  EXPECT_EQ(utf8.errors,
            "samtal-minne: kan inte l\xC3\xA4sa bl\xC3\xA5.bin: filen finns inte\n");
  // The name is taken as given: "minne" is not "minne.bin", which is named
  // as the memory most likely meant.
  write_file(folder / "minne.bin", "");
  // The hint rests on the name alone: minne.bin is empty here and is still offered. The tool does
  // not open it in place of the name it was given, so the command fails.
  for (const char* command : {"visa", "kontrollera", "dot"}) {
    const auto run = minne(folder, {command, "minne"});
    EXPECT_EQ(run.errors,
              "samtal-minne: kan inte l\xE4sa minne: filen finns inte (menade du "
              "minne.bin?)\n")
        << command;
    EXPECT_EQ(run.exit_status, 2) << command;
  }
  EXPECT_EQ(minne(folder, {"bygg", "saknas.txt", "ny.bin"}).errors,
            "samtal-minne: kan inte l\xE4sa saknas.txt: filen finns inte\n");
  EXPECT_FALSE(file_exists(folder / "ny.bin"));
  write_file(folder / "minne.txt", "hej\n");
  const auto into_folder = minne(folder, {"bygg", "minne.txt", "mapp"});
  EXPECT_EQ(into_folder.errors, "samtal-minne: kan inte spara mapp: inte en vanlig fil\n");
  EXPECT_EQ(into_folder.exit_status, 2);
}

TEST(memory_tool, a_missing_memory_file_is_answered_with_the_closest_of_its_folder) {
  temp_folder folder;
  ASSERT_EQ(::mkdir((folder / "mapp").c_str(), 0755), 0);
  // dagbok.txt is there to be passed over: dagbok.bin is close to it, but it does not end in .bin.
  // The file inside mapp shows that a hint keeps the folder part of the name that was asked for.
  for (const char* name : {"minne.bin", "samtal.bin", "mapp/hemligt.bin", "dagbok.txt"}) {
    write_file(folder / name, record(first_key, "hej"));
  }
  const struct {
    std::vector<std::string> arguments;
    std::string missing;
    std::string meant;  // empty: no hint
  } cases[] = {
      {{"visa", "minen.bin"}, "minen.bin", "minne.bin"},  // two letters swapped
      {{"visa", "minen"}, "minen", "minne.bin"},
      {{"kontrollera", "mine.bin"}, "mine.bin", "minne.bin"},
      {{"dot", "samtak.bin"}, "samtak.bin", "samtal.bin"},
      {{"visa", "mapp/hemlig.bin"}, "mapp/hemlig.bin", "mapp/hemligt.bin"},
      {{"f\xF6rena", "minne.bin", "smatal.bin", "ut.bin"}, "smatal.bin", "samtal.bin"},
      // Only memory files are offered, and only one close enough.
      {{"visa", "dagbok.bin"}, "dagbok.bin", ""},
      {{"visa", "x.bin"}, "x.bin", ""},
      {{"visa", "kalender.bin"}, "kalender.bin", ""},
      {{"visa", "saknas/minne.bin"}, "saknas/minne.bin", ""},
  };
  for (const auto& c : cases) {
    const auto run = minne(folder, c.arguments);
    // The search stays in the folder that was named: saknas/minne.bin gets no hint, although a
    // minne.bin lies one level up. With förena it is the missing input that is named, here the
    // second, and not the output file, which does not exist either.
    EXPECT_EQ(run.errors, "samtal-minne: kan inte l\xE4sa " + c.missing + ": filen finns inte" +
                              (c.meant.empty() ? "" : " (menade du " + c.meant + "?)") + "\n")
        << c.missing;
    EXPECT_EQ(run.exit_status, 2) << c.missing;
  }
  EXPECT_FALSE(file_exists(folder / "ut.bin"));
}

TEST(memory_tool, visa_and_dot_warn_of_a_file_that_is_not_a_memory_file) {
  temp_folder folder;
  conversation_file(folder, "2\nhej\nhej hej\nhej\navsluta\nminne\n");
  std::string passwd = "root:x:0:0:root:/root:/bin/bash\n";
  while (passwd.size() < 40 * record_size) passwd += "daemon:x:1:1:daemon:/usr/sbin:/usr/sbin/nologin\n";
  write_file(folder / "passwd", passwd);
  // The text is built as in the check of the reports, 560 bytes, so the warning says that 1 of 44
  // records is read.
  const std::string records = std::to_string((passwd.size() + record_size - 1) / record_size);
  const std::string warning = "samtal-minne: varning: passwd \xE4r inte en minnesfil (en laddning "
                              "l\xE4ser 1 av " + records + " poster)\n";
  const struct {
    std::vector<std::string> arguments;
    std::string errors;
  } cases[] = {
      {{"visa", "passwd"}, warning},
      {{"visa", "--latin1", "passwd"}, warning},
      {{"dot", "passwd"}, warning},
      {{"visa", "minne.bin"}, ""},
      {{"dot", "minne.bin"}, ""},
  };
  for (const auto& c : cases) {
    const auto run = minne(folder, c.arguments);
    EXPECT_EQ(run.errors, c.errors) << c.arguments[0] << ' ' << c.arguments.back();
    // A file of the wrong kind only brings a warning here: the command still prints what a load
    // would get and succeeds. For the same bytes kontrollera gives status 1, as judging the file
    // is its task.
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_NE(run.output, "");
  }
}

TEST(memory_tool, usage) {
  temp_folder folder;
  for (const char* option : {"--help", "-h"}) {
    const auto help = minne(folder, {option});
    EXPECT_EQ(help.exit_status, 0) << option;
    EXPECT_NE(help.output.find("samtal-minne l\xE4gger inte till \".bin\""),
              std::string::npos)
        << option;
  }
  // The version and the license, as samtal gives them.
  const auto version = minne(folder, {"--version"});
  EXPECT_EQ(version.output,
            "samtal-minne 1.0.0\n"
            "Licens GPLv3+: GNU GPL version 3 eller senare <https://gnu.org/licenses/gpl.html>.\n"
            "Detta \xE4r fri programvara: du f\xE5r \xE4ndra och sprida den.\n"
            "Det finns INGEN GARANTI, s\xE5 l\xE5ngt lagen till\xE5ter.\n");
  EXPECT_EQ(version.exit_status, 0);
  const auto program_version = run_command(folder.path, SAMTAL_PROGRAM, {"--version"});
  // The first line names the program and so differs; from the first line break on, both programs
  // must print the same text. A change to the license lines in one of them has to be made in the
  // other.
  EXPECT_EQ(version.output.substr(version.output.find('\n')),
            program_version.output.substr(program_version.output.find('\n')));
  const struct {
    std::vector<std::string> arguments;
    // A mistyped word is repeated with the bytes it was typed in, while a suggested or known
    // command is written in the encoding of the messages: "f\xC3\xB6rna" comes back as UTF-8 next
    // to "f\xF6rena". Spellings without the letter, such as sok and glom, are accepted, but the
    // messages answer with söker's proper form, s\xF6k and gl\xF6m.
    std::string error;
  } cases[] = {
      {{}, "inget kommando"},
      {{"titta", "minne.bin"}, "ok\xE4nt kommando titta"},
      // An unknown command close to one is answered with it, in any of the
      // spellings the commands answer to.
      {{"forna", "a.bin", "b.bin"}, "ok\xE4nt kommando forna (menade du f\xF6rena?)"},
      {{"f\xC3\xB6rna", "a.bin", "b.bin"},
       "ok\xE4nt kommando f\xC3\xB6rna (menade du f\xF6rena?)"},
      {{"kontrolera", "a.bin"}, "ok\xE4nt kommando kontrolera (menade du kontrollera?)"},
      {{"vias", "a.bin"}, "ok\xE4nt kommando vias (menade du visa?)"},
      {{"lr", "-", "a.bin"}, "ok\xE4nt kommando lr (menade du l\xE4r?)"},
      {{"x", "a.bin"}, "ok\xE4nt kommando x"},
      {{"visa"}, "visa tar en fil"},
      {{"bygg", "minne.txt"}, "bygg tar en text och en fil"},
      {{"kontrollera", "a.bin", "b.bin"}, "kontrollera tar en fil"},
      {{"dot", "--djup", "x", "minne.bin"}, "--djup ska f\xF6ljas av ett tal"},
      {{"dot", "--max"}, "--max ska f\xF6ljas av ett tal"},
      {{"dot", "--bredd", "2", "minne.bin"}, "ok\xE4nt val --bredd"},
      {{"dot"}, "dot tar en fil"},
      {{"kontrollera", "--latin1", "a.bin"}, "ok\xE4nt val --latin1"},
      {{"visa", "--latin1"}, "visa tar en fil"},
      {{"svar"}, "svar tar en fil och meningarna fram till platsen"},
      {{"sok", "minne.bin"}, "s\xF6k tar en fil och en text"},
      {{"s\xF6k", "--prova", "minne.bin", "hej"}, "ok\xE4nt val --prova"},
      {{"glom", "minne.bin"},
       "gl\xF6m tar en fil och meningarna fram till den som ska gl\xF6mmas"},
      {{"gl\xC3\xB6m", "--overallt", "minne.bin", "hej", "tjena"},
       "gl\xF6m --\xF6verallt tar en fil och en mening"},
      {{"svar", "--exakt", "minne.bin"}, "ok\xE4nt val --exakt"},
  };
  for (const auto& c : cases) {
    // None of the named files exist in this folder, so the arguments have to be judged before a
    // file is opened. Otherwise the error would be that the file is missing.
    const auto run = minne(folder, c.arguments);
    EXPECT_EQ(run.errors, "samtal-minne: " + c.error +
                              "\nSkriv samtal-minne --help f\xF6r hj\xE4lp.\n");
    EXPECT_EQ(run.exit_status, 2) << c.error;
  }
}

TEST(memory_tool, what_the_text_cannot_carry) {
  temp_folder folder;
  const double k = first_key;
  // 'abcde' in one five-byte chunk with the reply 'ja'; then a sentence with
  // no text, whose reply is lost with it.
  write_file(folder / "minne.bin",
             record(k, "abcde") + record(sibling_key(k), "") +
                 record(reply_key(sibling_key(k)), "borta") +
                 record(reply_key(k), "ja"));
  const auto shown = minne(folder, {"visa", "minne.bin"});
  EXPECT_EQ(shown.output, "abcde\n  ja\n");
  // The literal is split after \xE5 because a hex escape in C++ takes in all the hex digits that
  // follow: joined, the d and a of "dant" would become part of the escape.
  EXPECT_EQ(shown.errors,
            "samtal-minne: varning: minne.bin h\xE5ller s\xE5" "dant som texten "
            "inte b\xE4r, s\xE5 bygg ger inte tillbaka samma fil:\n"
            "  1 mening \xE4r delad i andra bitar \xE4n fyra tecken; bygg "
            "delar den i bitar om fyra (f\xF6rsta vid rad 1)\n"
            "  1 mening utan text \xE4r inte med, och inte heller det som "
            "st\xE5r under den (f\xF6rsta vid rad 3)\n"
            "  2 noder f\xF6rsvinner d\xE4rmed\n");
  EXPECT_EQ(shown.exit_status, 0);
  write_file(folder / "minne.txt", shown.output);
  const auto built = minne(folder, {"bygg", "minne.txt", "minne.bin"});
  // bygg looks at the file it is about to replace and tells what that file held that the new one
  // does not. Losing it is no failure: the status is 0 and the file is replaced.
  EXPECT_EQ(built.errors,
            "samtal-minne: minne.bin h\xF6ll s\xE5" "dant som en text inte "
            "b\xE4r; den nya filen har det inte:\n"
            "  1 mening \xE4r nu delad i bitar om fyra tecken\n"
            "  1 mening utan text \xE4r borta med allt under den\n"
            "  2 noder \xE4r borta\n");
  EXPECT_EQ(built.exit_status, 0);
  // "abcde" is now "abcd" and "e", and a reply hangs from the last piece of the sentence it
  // answers. The key of "ja" is therefore derived from the second piece, not from k as before.
  EXPECT_EQ(read_file(folder / "minne.bin"),
            record(k, "abcd") + record(next_key(k), "e") +
                record(reply_key(next_key(k)), "ja"));
}

TEST(memory_tool, a_built_memory_beyond_the_limit_gets_a_trailer_as_a_save_does) {
  temp_folder folder;
  std::string text;
  for (int i = 0; i < 40; ++i) text += "mening" + std::to_string(10 + i) + "\n";
  write_file(folder / "lista.txt", text);
  const auto built = minne(folder, {"bygg", "lista.txt", "lista.bin"});
  EXPECT_EQ(built.errors, "");
  EXPECT_EQ(built.exit_status, 0);
  // Each "mening10" to "mening49" has eight characters and takes two records, so the size is 1099
  // bytes, the same as for the forty sentences samtal itself saved in the check of the reports.
  EXPECT_EQ(read_file(folder / "lista.bin").size(), 80 * record_size + 13 + 30 + 16);
}

TEST(memory_tool, a_damaged_trailer_is_reported_and_not_built_back) {
  temp_folder folder;
  std::string text;
  for (int i = 0; i < 40; ++i) text += "mening" + std::to_string(10 + i) + "\n";
  write_file(folder / "lista.txt", text);
  ASSERT_EQ(minne(folder, {"bygg", "lista.txt", "lista.bin"}).exit_status, 0);
  std::string damaged = read_file(folder / "lista.bin");
  damaged[damaged.size() - 6] ^= 1;  // a byte of the checksum
  write_file(folder / "lista.bin", damaged);
  const auto shown = minne(folder, {"visa", "lista.bin"});
  EXPECT_EQ(shown.exit_status, 0);
  // Read by the keys alone, the last sentence's second chunk is a sentence
  // of its own.
  EXPECT_EQ(shown.output, text.substr(0, text.size() - 9) + "meni\nng49\n");
  // The 59 bytes of the trailer are counted here as what follows the memory: 4 whole records and 7
  // bytes, so 5 skipped records, the last one cut short. kontrollera, given a file damaged in the
  // same way, leaves those bytes out of its counts.
  EXPECT_EQ(shown.errors,
            "samtal-minne: varning: lista.bin h\xE5ller s\xE5" "dant som texten "
            "inte b\xE4r, s\xE5 bygg ger inte tillbaka samma fil:\n"
            "  5 poster som en laddning hoppar \xF6ver \xE4r inte med\n"
            "  sista posten \xE4r avkortad (7 av 13 byte)\n"
            "  till\xE4gget sist i filen st\xE4mmer inte och l\xE4stes inte; "
            "posterna l\xE4stes efter sina nycklar\n"
            "samtal-minne: varning: 11 poster ligger bortom filformatets "
            "gr\xE4ns; texten visar dem d\xE4r en laddning l\xE4gger dem, vilket "
            "inte beh\xF6ver vara d\xE4r de sparades\n");
  write_file(folder / "visad.txt", shown.output);
  const auto built = minne(folder, {"bygg", "visad.txt", "lista.bin"});
  EXPECT_EQ(built.exit_status, 0);
  // Only the line about the trailer is looked for, as the message may tell of other losses too.
  // The text was built over the damaged file itself, and that is why bygg has something to compare
  // with.
  EXPECT_NE(built.errors.find("  det felaktiga till\xE4gget sist i filen \xE4r borta\n"),
            std::string::npos)
      << built.errors;
}

TEST(memory_tool, a_built_memory_talks_as_its_text_says) {
  temp_folder folder;
  write_file(folder / "minne.txt", "hej\n  tjena\n    hur m\xC3\xA5r du?\n");
  ASSERT_EQ(minne(folder, {"bygg", "minne.txt", "minne.bin"}).exit_status, 0);
  // After "hej" the program answers with the reply stored under it, "tjena". "hur mår du?" is
  // known as the next reply but has nothing under it, so the program says it has no answer and
  // starts again from "hej".
  const auto run =
      run_samtal(folder.path, "1 minne\n2\nhej\nhur m\xE5r du?\navsluta\nny\n");
  // The 6 in the save message fits the pieces of four characters: "hej" is one, "tjena" two and
  // "hur mår du?" three, its 11 characters being 11 bytes in ISO 8859-1.
  EXPECT_EQ(run.output, menu + load_prompt + reading + menu + prompt +
                            ">tjena" + prompt + no_reply + ">hej" + prompt +
                            save_prompt + saved(6) + goodbye);
  // Every line was found where the text put it, so nothing new was learnt.
  EXPECT_EQ(read_file(folder / "ny.bin"), read_file(folder / "minne.bin"));
}

TEST(memory_tool, dot_output_is_a_graph_graphviz_accepts) {
  temp_folder folder;
  conversation_file(folder, "2\nhej\nhej hej\nhej\navsluta\nminne\n");
  write_file(folder / "konstig.txt",
             "\"citat\" &lt; \\\\ \xC3\xA5\xC3\xA4\xC3\xB6\n  \\t<b>\n    djup\n"
             "  a\n    b\n      c\nsist\n");
  ASSERT_EQ(minne(folder, {"bygg", "konstig.txt", "konstig.bin"}).exit_status,
            0);
  // The whole graph is compared, so a change to the header, the numbering or the order of lines
  // has to be made here as well. A sentence comes right before the edge that leads to it.
  const auto graph = minne(folder, {"dot", "minne.bin"});
  EXPECT_EQ(graph.output,
            "digraph minne {\n"
            "  charset=\"UTF-8\";\n"
            "  rankdir=LR;\n"
            "  ordering=out;\n"
            "  node [shape=box, fontname=\"Helvetica\"];\n"
            "  start [label=\"minne.bin\", shape=plaintext];\n"
            "  s1 [label=\"hej\"];\n"
            "  start -> s1;\n"
            "  s2 [label=\"hej hej\"];\n"
            "  s1 -> s2;\n"
            "}\n");
  const auto limited =
      minne(folder, {"dot", "--djup", "1", "--max", "4", "konstig.bin"});
  EXPECT_EQ(limited.exit_status, 0);
  // The file has 7 sentences, 4 of them at levels 0 and 1, so --djup 1 alone gives the 4 shown. s2
  // is the one that starts with a tab; its reply "djup" lies too deep and is replaced by the
  // dashed node m1, marked +1.
  EXPECT_NE(limited.output.find("s2 -> m1 [style=dashed]"), std::string::npos);
  EXPECT_NE(limited.output.find("m1 [label=\"+1\""), std::string::npos);
  EXPECT_NE(limited.output.find("label=\"Visar 4 av 7 meningar\""),
            std::string::npos);

  const std::string dot = find_on_path("dot");
  if (dot.empty()) {
    // What can be checked from the graph's text has been checked by now. Skipping ends the test at
    // this point, so the part that needs Graphviz stays last.
    GTEST_SKIP() << "Graphviz's dot is not installed (apt-get install "
                    "graphviz), so the graphs were not rendered";
  }
  for (const char* file : {"minne.bin", "konstig.bin"}) {
    for (const auto& options : {std::vector<std::string>{},
                                std::vector<std::string>{"--djup", "0"},
                                std::vector<std::string>{"--max", "2"}}) {
      std::vector<std::string> arguments{"dot"};
      arguments.insert(arguments.end(), options.begin(), options.end());
      arguments.push_back(file);
      const auto graph = minne(folder, arguments);
      const auto rendered = run_command(folder.path, dot, {"-Tsvg"}, graph.output);
      EXPECT_EQ(rendered.exit_status, 0) << file << '\n' << rendered.errors;
      // Graphviz can warn and still end with status 0, so the error stream has to be empty as well
      // for the graph to count as accepted.
      EXPECT_EQ(rendered.errors, "") << file;
      EXPECT_NE(rendered.output.find("</svg>"), std::string::npos) << file;
    }
  }
  // The escaped label comes through as its text, the letters as UTF-8.
  const auto rendered = run_command(folder.path, dot, {"-Tsvg"},
                                    minne(folder, {"dot", "konstig.bin"}).output);
  // The &lt; in the sentence has to be drawn as those four characters, and so is &amp;lt; in the
  // SVG; passed on as it stands, Graphviz would take it for an entity and draw a single <. The
  // memory holds one backslash but the picture shows two, because a label carries the sentence in
  // the escaped form visa writes.
  EXPECT_NE(rendered.output.find("&quot;citat&quot; &amp;lt; \\\\ \xC3\xA5\xC3\xA4\xC3\xB6"),
            std::string::npos)
      << rendered.output;
}

}  // namespace
}  // namespace samtal
