// The real program at a real terminal (a pseudo-terminal), with GNU readline
// reading every entry: the locale's encoding both ways, line editing and
// history, Tab, the safe display of stored sentences, the keys that end
// things, bold and the hint line. Each session runs in a fresh folder with
// a fresh home (no ~/.inputrc), TERM=xterm and the locale the test names.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <string>
#include <vector>

#include "memory_file/record_format.h"
#include "tests/program_texts.h"
#include "tests/run_program.h"
#include "tests/terminal_session.h"
#include "tests/test_memory.h"

namespace samtal {
namespace {

using namespace testing::shown;

using testing::read_file;
using testing::record;
using testing::run_steps;
using testing::start;
using testing::step;
using testing::temp_folder;
using testing::terminal_session;
using testing::use_plain_line_editor;
using testing::write_file;

constexpr char ctrl_c[] = "\x03";
constexpr char ctrl_d[] = "\x04";
constexpr char ctrl_u[] = "\x15";
constexpr char up[] = "\x1B[A";
constexpr char bold_on[] = "\x1B[1m";

bool exited_with_0(int status) { return testing::exited_with(status, 0); }

// The program's texts as a UTF-8 terminal shows them.
const std::string nothing_saved_shown =
    "(Inget \xC3\xA4r sparat. Skriv ett namn, eller tryck Ctrl-D en g\xC3\xA5ng till "
    "f\xC3\xB6r att sluta utan att spara.)";
const std::string goodbye_shown = "Hej d\xC3\xA5!\r\n";


// 'hej', answered by a sentence that would retitle the terminal window
// (ESC ] 0 ; x BEL), which is answered by 'hej'.
std::string memory_with_a_terminal_command() {
  const double hej = first_key;
  return record(hej, "hej") + record(reply_key(hej), "\x1B]0;") +
         record(next_key(reply_key(hej)), "x\x07") +
         record(reply_key(next_key(reply_key(hej))), "hej");
}

TEST(terminal, a_session_in_a_utf8_locale) {
  temp_folder folder;
  write_file(folder / "minne.bin", memory_with_a_terminal_command());
  terminal_session t;
  start(t, folder, "C.UTF-8");

  // The menu in UTF-8, its prompt drawn before the program waits.
  EXPECT_TRUE(t.shows("\r\nVad vill du g\xC3\xB6ra?\r\n1.\xC3\x96ppna fil\r\n"));
  EXPECT_TRUE(t.shows(":"));
  t.type("1\r");
  EXPECT_TRUE(t.shows("Vad heter filen (ingen \xC3\xA4ndelse)? :"));
  // Tab completes the name of the memory file, without ".bin".
  t.type("mi\t");
  EXPECT_TRUE(t.shows("nne"));
  t.type("\r");
  EXPECT_TRUE(t.shows("L\xC3\xA4ser fr\xC3\xA5n fil..."));
  EXPECT_TRUE(t.shows("4.Avsluta\r\n"));
  t.type("2\r");
  EXPECT_TRUE(t.shows("(Skriv avsluta f\xC3\xB6r att sluta prata.)\r\n"));
  EXPECT_TRUE(t.shows(">"));

  // The stored answer reaches the terminal escaped, in bold.
  t.type("hej\r");
  EXPECT_TRUE(t.shows(std::string(bold_on) + ">\\x1b]0;x\\x07\x1B[0m\r\n"));
  EXPECT_EQ(t.screen.find("\x1B]0;x"), std::string::npos);
  // Up recalls 'hej', which is found below that answer.
  EXPECT_TRUE(t.shows(">"));
  t.type(std::string(up) + "\r");
  EXPECT_TRUE(t.shows(std::string(bold_on) + ">?\x1B[0m\r\n"));
  EXPECT_TRUE(t.shows(std::string(bold_on) + ">hej\x1B[0m\r\n"));
  EXPECT_TRUE(t.shows(">"));
  // A tab is typed text; "\u20AC" is transliterated.
  t.type("bl\xC3\xA5\t5 \xE2\x82\xAC\r");
  EXPECT_TRUE(t.shows(std::string(bold_on) + ">?\x1B[0m\r\n"));
  EXPECT_TRUE(t.shows(">"));
  // One Ctrl-D ends the conversation; the save prompt offers the name of
  // the memory loaded, which Ctrl-U erases, and takes another.
  t.type(ctrl_d);
  EXPECT_TRUE(t.shows("Vart vill du spara? Skriv filnamn utan \xC3\xA4ndelse:minne"));
  t.type(std::string(ctrl_u) + "ny\r");
  EXPECT_TRUE(t.shows("Skriver till fil...Sparade 7 noder\r\nHej d\xC3\xA5!\r\n"));
  EXPECT_TRUE(exited_with_0(t.ended()));
  EXPECT_EQ(t.screen.substr(t.seen), "");

  // The same memory as the same conversation typed on a pipe in ISO 8859-1.
  const std::string saved = read_file(folder / "ny.bin");
  EXPECT_NE(saved.find("bl\xE5\t"), std::string::npos);
  EXPECT_NE(saved.find("5 EU"), std::string::npos);
  EXPECT_EQ(saved.find("\x1B[A"), std::string::npos);
  temp_folder piped;
  write_file(piped / "minne.bin", memory_with_a_terminal_command());
  testing::run_samtal(piped.path, "1 minne 2\nhej\nhej\nbl\xE5\t5 EUR\navsluta\nny\n");
  EXPECT_EQ(saved, read_file(piped / "ny.bin"));
}

// Where the user asks for no colours, or the terminal is a dumb one, the
// program's sentences are plain; the hint line stays.
TEST(terminal, without_bold_and_with_ctrl_c_in_a_conversation) {
  for (const char* setting : {"NO_COLOR=1", "TERM=dumb"}) {
    SCOPED_TRACE(setting);
    temp_folder folder;
    write_file(folder / "minne.bin", "");
    terminal_session t;
    start(t, folder, "C.UTF-8", {setting});
    EXPECT_TRUE(t.shows("4.Avsluta\r\n"));
    t.type("2\r");
    EXPECT_TRUE(t.shows("(Skriv avsluta f\xC3\xB6r att sluta prata.)\r\n"));
    EXPECT_TRUE(t.shows(">"));
    t.type("hej\r");
    EXPECT_TRUE(t.shows(">?\r\n"));
    EXPECT_TRUE(t.shows(">hej\r\n"));
    EXPECT_TRUE(t.shows(">"));
    // Ctrl-C ends the conversation as the quit word does; at the save
    // prompt Tab completes the name of the memory file.
    t.type(ctrl_c);
    EXPECT_TRUE(t.shows("Vart vill du spara? Skriv filnamn utan \xC3\xA4ndelse:"));
    t.type("mi\t");
    EXPECT_TRUE(t.shows("nne"));
    t.type("\r");
    EXPECT_TRUE(t.shows("Skriver till fil...Sparade 1 noder\r\nHej d\xC3\xA5!\r\n"));
    EXPECT_TRUE(exited_with_0(t.ended()));
    EXPECT_EQ(t.screen.find(bold_on), std::string::npos);
    EXPECT_EQ(read_file(folder / "minne.bin"), record(first_key, "hej"));
  }
}

TEST(terminal, one_ctrl_d_ends_one_read) {
  temp_folder folder;
  terminal_session t;
  start(t, folder, "C.UTF-8");
  EXPECT_TRUE(t.shows("4.Avsluta\r\n"));
  t.type("3\r");
  EXPECT_TRUE(t.shows("Skriv filnamn utan \xC3\xA4ndelse:"));
  // At a file-name prompt the menu comes back; at the menu the program ends,
  // its last line ended.
  t.type(ctrl_d);
  EXPECT_TRUE(t.shows("4.Avsluta\r\n"));
  EXPECT_TRUE(t.shows(":"));
  t.type(ctrl_d);
  EXPECT_TRUE(exited_with_0(t.ended()));
  EXPECT_EQ(t.screen.substr(t.screen.size() - 2), "\r\n");
  EXPECT_TRUE(testing::folder_entries(folder.path).empty());
}

TEST(terminal, ctrl_c_at_the_menu_ends_the_program_and_restores_the_terminal) {
  temp_folder folder;
  terminal_session t;
  start(t, folder, "C.UTF-8");
  EXPECT_TRUE(t.shows("4.Avsluta\r\n"));
  EXPECT_TRUE(t.shows(":"));
  t.type(ctrl_c);
  const int status = t.ended();
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT) << status;
  termios settings{};
  ASSERT_EQ(::tcgetattr(t.fd, &settings), 0);
  EXPECT_EQ(settings.c_lflag & (ICANON | ECHO), tcflag_t(ICANON | ECHO));
}

// The folder of a single-byte locale, sv_SE.ISO-8859-1, for LOCPATH, built
// with the tests where it can be; empty where it could not.
std::string single_byte_locales() {
  const std::string folder = SAMTAL_TEST_LOCALES;
  return testing::file_exists(folder + "/sv_SE.ISO-8859-1/LC_CTYPE") ? folder : "";
}

// A terminal whose locale names a single-byte codeset gets ISO 8859-1 bytes.
void start_in_a_single_byte_locale(terminal_session& t, const temp_folder& folder) {
  start(t, folder, "sv_SE.ISO-8859-1", {"LOCPATH=" + single_byte_locales()});
}

TEST(terminal, a_session_in_a_single_byte_locale_keeps_iso_8859_1_bytes) {
  if (single_byte_locales().empty()) GTEST_SKIP() << "no sv_SE.ISO-8859-1 can be built";
  temp_folder folder;
  terminal_session t;
  start_in_a_single_byte_locale(t, folder);
  EXPECT_TRUE(t.shows("\r\nVad vill du g\xF6ra?\r\n1.\xD6ppna fil\r\n"));
  t.type("2\r");
  EXPECT_TRUE(t.shows("(Skriv avsluta f\xF6r att sluta prata.)\r\n"));
  EXPECT_TRUE(t.shows(">"));
  t.type("bl\xE5\r");
  EXPECT_TRUE(t.shows(std::string(bold_on) + ">?\x1B[0m\r\n"));
  EXPECT_TRUE(t.shows(std::string(bold_on) + ">bl\xE5\x1B[0m\r\n"));
  EXPECT_TRUE(t.shows(">"));
  // Still with readline: Up gives the line again, filed as a reply.
  t.type(std::string(up) + "\r");
  EXPECT_TRUE(t.shows(std::string(bold_on) + ">?\x1B[0m\r\n"));
  EXPECT_TRUE(t.shows(">"));
  t.type("avsluta\r");
  EXPECT_TRUE(t.shows("Skriv filnamn utan \xE4ndelse:"));
  t.type("minne\r");
  EXPECT_TRUE(t.shows("Sparade 2 noder\r\nHej d\xE5!\r\n"));
  EXPECT_TRUE(exited_with_0(t.ended()));
  EXPECT_EQ(read_file(folder / "minne.bin"),
            record(first_key, "bl\xE5") + record(reply_key(first_key), "bl\xE5"));
}

// Under a codeset other than UTF-8 the bytes go out as they are, but a
// stored sentence's control bytes are still escaped: here a C1 CSI (9B)
// that would clear the screen. "1 minne" on one line loads at once.
TEST(terminal, stored_control_bytes_are_escaped_in_a_single_byte_locale_too) {
  if (single_byte_locales().empty()) GTEST_SKIP() << "no sv_SE.ISO-8859-1 can be built";
  temp_folder folder;
  write_file(folder / "minne.bin",
             record(first_key, "hej") + record(reply_key(first_key), "\x9B" "2J"));
  terminal_session t;
  start_in_a_single_byte_locale(t, folder);
  EXPECT_TRUE(t.shows("4.Avsluta\r\n"));
  t.type("1 minne\r");
  EXPECT_TRUE(t.shows("Vad heter filen (ingen \xE4ndelse)? :"));
  EXPECT_TRUE(t.shows("L\xE4ser fr\xE5n fil..."));
  EXPECT_TRUE(t.shows("4.Avsluta\r\n"));
  t.type("2\r");
  EXPECT_TRUE(t.shows(">"));
  t.type("hej\r");
  EXPECT_TRUE(t.shows(std::string(bold_on) + ">\\x9b2J\x1B[0m\r\n"));
  EXPECT_EQ(t.screen.find('\x9B'), std::string::npos);
  EXPECT_TRUE(t.shows(">"));
  t.type("avsluta\r");
  EXPECT_TRUE(t.shows("Skriv filnamn utan \xE4ndelse:"));
  t.type("ny\r");
  EXPECT_TRUE(t.shows("Sparade 2 noder\r\nHej d\xE5!\r\n"));
  EXPECT_TRUE(exited_with_0(t.ended()));
}

// Ctrl-Z stops the program; when it goes on, the shell has written lines of
// its own, so the prompt and the line typed so far are drawn again at the
// start of a line. (Here no shell waits for it: a program alone in its
// session is not stopped, but it handles the key the same way.)
TEST(terminal, after_ctrl_z_the_line_is_drawn_again) {
  temp_folder folder;
  terminal_session t;
  start(t, folder, "C.UTF-8");
  EXPECT_TRUE(t.shows("4.Avsluta\r\n"));
  t.type("2\r");
  EXPECT_TRUE(t.shows(">"));
  t.type("bl\xC3\xA5");
  EXPECT_TRUE(t.shows("bl\xC3\xA5"));
  t.type("\x1A");
  EXPECT_TRUE(t.shows("\r>bl\xC3\xA5"));
  t.type("s\r");
  EXPECT_TRUE(t.shows(">?"));
  t.type("avsluta\r");
  EXPECT_TRUE(t.shows("Skriv filnamn utan \xC3\xA4ndelse:"));
  t.type("minne\r");
  EXPECT_TRUE(exited_with_0(t.ended()));
  EXPECT_EQ(read_file(folder / "minne.bin"), record(first_key, "bl\xE5s"));
}

// An empty line, or one of blanks, at the menu or at a file-name prompt
// shows the prompt's last line again. The save's last message ends its line
// before the goodbye.
TEST(terminal, an_empty_line_shows_the_prompt_again) {
  temp_folder folder;
  use_plain_line_editor(folder);
  terminal_session t;
  start(t, folder, "C.UTF-8");
  const std::string screen = run_steps(t, {
      {"", menu_shown},
      {"\r", "\r\n:"},
      {"  \r", "  \r\n:"},
      {"1\r", "1\r\n" + load_prompt_shown},
      {"\r", "\r\n" + load_prompt_shown},
      {"saknas\r", "saknas\r\nKunde inte hitta filen!\r\n(filen \"saknas.bin\" finns inte)" +
                        menu_shown},
      {"3\r", "3\r\n\r\n" + save_prompt_line},
      {"\r", "\r\n" + save_prompt_line},
      {"ny\r", "ny\r\nSkriver till fil...Sparade 0 noder" + menu_shown},
      {"2\r", "2\r\n" + hint_shown + "\r\n>"},
      {"hej\r", "hej\r\n" + bold(">?") + "\r\n" + bold(">hej") + "\r\n>"},
      // The name saved under stands typed at the save prompt.
      {"avsluta\r", "avsluta\r\n\r\n" + save_prompt_line + "ny"},
      {"\r", "\r\nSkriver till fil...Sparade 1 noder\r\n" + goodbye_shown},
  });
  EXPECT_TRUE(exited_with_0(t.ended()));
  EXPECT_EQ(t.screen, screen);
  EXPECT_EQ(read_file(folder / "ny.bin"), record(first_key, "hej"));
}

// At both save prompts the memory's name stands typed: the name given at
// start (as the shell completes it, with ".bin"), then a name whose load
// opened a file (as typed, in the terminal's encoding, which is the file
// system's name), then a name saved under. The load prompt offers nothing,
// and a load that finds no file changes nothing.
TEST(terminal, the_memory_s_name_is_offered_at_both_save_prompts) {
  temp_folder folder;
  use_plain_line_editor(folder);
  write_file(folder / "bl\xC3\xA5.bin", record(first_key, "hej"));
  terminal_session t;
  start(t, folder, "C.UTF-8", {}, {"minne.bin"});
  const std::string screen = run_steps(t, {
      {"", testing::new_memory_shown("minne.bin") + menu_shown},
      {"3\r", "3\r\n\r\n" + save_prompt_line + "minne"},
      {"\r", "\r\nSkriver till fil...Sparade 0 noder" + menu_shown},
      {"1\r", "1\r\n" + load_prompt_shown},
      {"saknas\r", "saknas\r\nKunde inte hitta filen!\r\n(filen \"saknas.bin\" finns inte)" +
                        menu_shown},
      {"3\r", "3\r\n\r\n" + save_prompt_line + "minne"},
      {"\r", "\r\nSkriver till fil...Sparade 0 noder" + menu_shown},
      {"1\r", "1\r\n" + load_prompt_shown},
      {"bl\xC3\xA5\r", "bl\xC3\xA5\r\nL\xC3\xA4ser fr\xC3\xA5n fil..." + menu_shown},
      {"2\r", "2\r\n" + hint_shown + "\r\n>"},
      {"avsluta\r", "avsluta\r\n\r\n" + save_prompt_line + "bl\xC3\xA5"},
      {"\r", "\r\nSkriver till fil...Sparade 1 noder\r\n" + goodbye_shown},
  });
  EXPECT_TRUE(exited_with_0(t.ended()));
  EXPECT_EQ(t.screen, screen);
  EXPECT_EQ(read_file(folder / "minne.bin"), "");
  EXPECT_EQ(read_file(folder / "bl\xC3\xA5.bin"), record(first_key, "hej"));

  // The offered name is edited like any typed text: erased with Ctrl-U, or
  // shortened with Backspace and typed on.
  temp_folder edited;
  terminal_session e;
  start(e, edited, "C.UTF-8", {}, {"minne"});
  EXPECT_TRUE(e.shows("4.Avsluta\r\n"));
  EXPECT_TRUE(e.shows(":"));
  e.type("3\r");
  EXPECT_TRUE(e.shows(save_prompt_line + "minne"));
  e.type(std::string(ctrl_u) + "ny\r");
  EXPECT_TRUE(e.shows("Sparade 0 noder"));
  EXPECT_TRUE(e.shows("4.Avsluta\r\n"));
  EXPECT_TRUE(e.shows(":"));
  e.type("2\r");
  EXPECT_TRUE(e.shows(">"));
  e.type("avsluta\r");
  EXPECT_TRUE(e.shows(save_prompt_line + "ny"));
  e.type("\x7Fja\r");
  EXPECT_TRUE(e.shows("Sparade 0 noder\r\n" + goodbye_shown));
  EXPECT_TRUE(exited_with_0(e.ended()));
  EXPECT_EQ(testing::folder_entries(edited.path),
            (std::vector<std::string>{"nja.bin", "ny.bin"}));
}

// After a conversation, the first Ctrl-D or Ctrl-C at the save prompt says
// that nothing is saved and asks again, the name offered again; a Ctrl-D
// after that ends without saving, a Ctrl-C after that asks again, and a
// failed save warns anew.
TEST(terminal, no_key_throws_a_conversation_away) {
  const std::string prompt = "\r\n" + save_prompt_line;
  const std::string warning = "\r\n" + nothing_saved_shown + prompt;
  const std::string saved = "\r\nSkriver till fil...Sparade 1 noder";
  const std::string end = "\r\n" + goodbye_shown;
  const struct {
    const char* what;
    std::vector<std::string> arguments;
    std::vector<step> steps;  // from the save prompt on
    bool saved;
  } cases[] = {
      {"Ctrl-D twice", {"minne"},
       {{ctrl_d, warning + "minne"}, {ctrl_d, end}}, false},
      {"Ctrl-C, then Ctrl-D", {"minne"},
       {{ctrl_c, "^C" + warning + "minne"}, {ctrl_d, end}}, false},
      {"Ctrl-C twice, then Enter", {"minne"},
       {{ctrl_c, "^C" + warning + "minne"},
        {ctrl_c, "^C\r\n" + save_prompt_line + "minne"},
        {"\r", saved + end}},
       true},
      {"Ctrl-D, then Enter", {"minne"},
       {{ctrl_d, warning + "minne"}, {"\r", saved + end}}, true},
      {"Ctrl-D twice, nothing offered", {},
       {{ctrl_d, warning}, {ctrl_d, end}}, false},
      {"Ctrl-C twice, then a name, nothing offered", {},
       {{ctrl_c, "^C" + warning},
        {ctrl_c, "^C\r\n" + save_prompt_line},
        {"minne\r", "minne" + saved + end}},
       true},
      {"a failed save warns anew", {},
       {{ctrl_d, warning},
        {"saknas/minne\r",
         "saknas/minne\r\nKunde inte spara!\r\n(mappen \"saknas\" finns inte)" + prompt},
        {ctrl_d, warning},
        {ctrl_d, end}},
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    temp_folder folder;
    use_plain_line_editor(folder);
    terminal_session t;
    start(t, folder, "C.UTF-8", {}, c.arguments);
    const std::string offered = c.arguments.empty() ? "" : "minne";
    std::vector<step> steps{
        {"", (c.arguments.empty() ? "" : testing::new_memory_shown("minne.bin")) + menu_shown},
        {"2\r", "2\r\n" + hint_shown + "\r\n>"},
        {"hej\r", "hej\r\n" + bold(">?") + "\r\n" + bold(">hej") + "\r\n>"},
        {"avsluta\r", "avsluta\r\n" + prompt + offered},
    };
    steps.insert(steps.end(), c.steps.begin(), c.steps.end());
    const std::string screen = run_steps(t, steps);
    EXPECT_TRUE(exited_with_0(t.ended()));
    EXPECT_EQ(t.screen, screen);
    const std::vector<std::string> saved_files{".inputrc", "minne.bin"};
    const std::vector<std::string> no_save{".inputrc"};
    EXPECT_EQ(testing::folder_entries(folder.path), c.saved ? saved_files : no_save);
  }
}

// A C or POSIX LC_CTYPE names no encoding; at a terminal it is taken as
// UTF-8: the texts are shown in UTF-8, the help too, and typed UTF-8 is
// filed as ISO 8859-1, edited a character at a time (Backspace takes all of
// an "å", not one of its bytes).
TEST(terminal, a_c_locale_at_a_terminal_is_taken_as_utf8) {
  const struct {
    const char* lang;
    std::vector<std::string> settings;
  } cases[] = {
      {"C", {}},
      {"POSIX", {}},
      {"C.UTF-8", {"LC_CTYPE=C"}},
      {"C.UTF-8", {"LC_ALL=POSIX"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.lang) + (c.settings.empty() ? "" : " " + c.settings[0]));
    temp_folder folder;
    use_plain_line_editor(folder);
    terminal_session t;
    start(t, folder, c.lang, c.settings);
    EXPECT_TRUE(t.shows("\r\nVad vill du g\xC3\xB6ra?\r\n1.\xC3\x96ppna fil\r\n"));
    EXPECT_TRUE(t.shows("4.Avsluta\r\n"));
    EXPECT_TRUE(t.shows(":"));
    t.type("2\r");
    EXPECT_TRUE(t.shows(hint_shown + "\r\n"));
    EXPECT_TRUE(t.shows(">"));
    t.type("bl\xC3\xA5\xC3\xA5\x7F\r");
    EXPECT_TRUE(t.shows(bold(">?") + "\r\n" + bold(">bl\xC3\xA5") + "\r\n>"));
    t.type("avsluta\r");
    EXPECT_TRUE(t.shows(save_prompt_line));
    t.type("minne\r");
    EXPECT_TRUE(t.shows("Sparade 1 noder\r\n" + goodbye_shown));
    EXPECT_TRUE(exited_with_0(t.ended()));
    EXPECT_EQ(read_file(folder / "minne.bin"), record(first_key, "bl\xE5"));

    terminal_session help;
    start(help, folder, c.lang, c.settings, {"--help"});
    EXPECT_TRUE(help.shows("Anv\xC3\xA4ndning: samtal"));
    EXPECT_TRUE(exited_with_0(help.ended()));
  }
}

// At a terminal a file name is the locale's bytes as typed, the name the
// file system holds and `ls` shows: two names of letters beyond ISO 8859-1
// are two files, and the list of names Tab shows, and the line it completes,
// show them as they are.
TEST(terminal, file_names_are_the_bytes_typed) {
  const std::string mama = "\xD0\xBC\xD0\xB0\xD0\xBC\xD0\xB0";
  const std::string papa = "\xD0\xBF\xD0\xB0\xD0\xBF\xD0\xB0";
  temp_folder folder;
  use_plain_line_editor(folder);
  terminal_session t;
  start(t, folder, "C.UTF-8");
  const std::string screen = run_steps(t, {
      {"", menu_shown},
      {"3\r", "3\r\n\r\n" + save_prompt_line},
      {mama + "\r", mama + "\r\nSkriver till fil...Sparade 0 noder" + menu_shown},
      {"3\r", "3\r\n\r\n" + save_prompt_line + mama},
      {ctrl_u + papa + "\r", "\b\b\b\b\x1B[K" + papa + "\r\nSkriver till fil...Sparade 0 noder" +
                                 menu_shown},
      {"1\r", "1\r\n" + load_prompt_shown},
      {"\t\t", "\x07\r\n" + mama + "  " + papa + "  \r\n" + load_prompt_shown},
      {"\xD0\xBF\t", "\xD0\xBF\xD0\xB0\xD0\xBF\xD0\xB0"},
      // The file just saved: its sentences are now there twice.
      {"\r", "\r\nL\xC3\xA4ser fr\xC3\xA5n fil...\r\n(\"" + papa + ".bin\" var redan "
              "inl\xC3\xA4st: varje mening i den finns nu tv\xC3\xA5 g\xC3\xA5nger. "
              "samtal-minne f\xC3\xB6rena sl\xC3\xA5r ihop minnen utan dubbletter.)" +
              menu_shown},
      {ctrl_d, "\r\n"},
  });
  EXPECT_TRUE(exited_with_0(t.ended()));
  EXPECT_EQ(t.screen, screen);
  EXPECT_EQ(testing::folder_entries(folder.path),
            (std::vector<std::string>{".inputrc", mama + ".bin", papa + ".bin"}));
}

// With standard input a file and standard output a terminal, what reaches
// the terminal is as safe as at a full terminal: a stored sentence's control
// bytes are escaped (here a clipboard write, a clear-screen and a C1 CSI)
// and every text is in the locale's encoding, a C locale taken as UTF-8.
// What is read stays the bytes of the file, and the niceties of a full
// terminal (the line editor, the hint, bold, the lines ended) stay away.
TEST(terminal, standard_output_alone_a_terminal_is_shown_safely) {
  const std::string hostile = "\x1B]52;c;aGVq\x07\x1B[2J\x9B" "2J";
  const std::string script = "1 minne\n2\nhej\nbl\xC3\xA5\navsluta\nny\n";
  for (const char* lang : {"C.UTF-8", "C"}) {
    SCOPED_TRACE(lang);
    temp_folder folder;
    testing::run_samtal(folder.path, "2\nhej\n" + hostile + "\navsluta\nminne\n");
    temp_folder piped;
    write_file(piped / "minne.bin", read_file(folder / "minne.bin"));
    testing::run_samtal(piped.path, script);
    write_file(folder / "skript", script);
    terminal_session t;
    testing::program_start how;
    how.lang = lang;
    how.input_file = folder / "skript";
    start(t, folder, how);
    EXPECT_TRUE(exited_with_0(t.ended()));
    EXPECT_EQ(t.screen, menu_shown + load_prompt_shown + "L\xC3\xA4ser fr\xC3\xA5n fil..." +
                            menu_shown + "\r\n>>\\x1b]52;c;aGVq\\x07\\x1b[2J\\x9b2J\r\n>>?\r\n"
                            ">hej\r\n>\r\n" + save_prompt_line +
                            "Skriver till fil...Sparade 7 noder" + "Hej d\xC3\xA5!");
    EXPECT_EQ(read_file(folder / "ny.bin"), read_file(piped / "ny.bin"));
    EXPECT_NE(read_file(folder / "ny.bin").find("bl\xC3\xA5"), std::string::npos);
  }
}

// The list of names Tab shows escapes their control characters as a stored
// sentence's are, C1 included (a raw 9B, or U+009B in UTF-8, would clear
// the screen on a terminal that takes C1 controls); Tab puts into the line
// no more of a name than comes before its first control character.
TEST(terminal, the_list_of_names_escapes_control_characters) {
  const struct {
    const char* what;
    std::vector<std::string> files;
    std::vector<step> steps;  // from the load prompt on
  } cases[] = {
      {"three names", {"a\x9B" "2J.bin", "a\xC2\x9B" "3J.bin", "ab.bin"},
       {{"a\t", "a\x07"},
        {"\t", "\r\nab           a\\x9b2J      a\\xc2\\x9b3J  \r\n" + load_prompt_shown + "a"}}},
      {"one name", {"xy\x9B" "2J.bin"},
       {{"x\t", "x\x07y"},
        {"\t", "\x07"},
        {"\t", "\r\nxy\\x9b2J  \r\n" + load_prompt_shown + "xy"}}},
      {"an escape sequence", {"x\x1B]52;c;aGVq\x07.bin"},
       {{"x\t", "x\x07"},
        {"\t", "\r\nx\\x1b]52;c;aGVq\\x07  \r\n" + load_prompt_shown + "x"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    temp_folder folder;
    use_plain_line_editor(folder);
    for (const std::string& file : c.files) write_file(folder / file, "");
    terminal_session t;
    start(t, folder, "C.UTF-8");
    std::vector<step> steps{{"", menu_shown}, {"1\r", "1\r\n" + load_prompt_shown}};
    steps.insert(steps.end(), c.steps.begin(), c.steps.end());
    const std::string screen = run_steps(t, steps);
    t.type(std::string(ctrl_u) + ctrl_d);
    EXPECT_TRUE(t.shows(menu_shown));
    t.type(ctrl_d);
    EXPECT_TRUE(exited_with_0(t.ended()));
    EXPECT_EQ(t.screen.substr(0, screen.size()), screen);
    EXPECT_EQ(t.screen.find('\x9B'), std::string::npos);
    EXPECT_EQ(t.screen.find("\x1B]52"), std::string::npos);
  }
}

// A byte that is not part of a well-formed UTF-8 character, typed at a
// UTF-8 terminal, stays where it was typed, in its line, as a piped line
// keeps it; none is dropped or carried into the next line.
TEST(terminal, a_byte_that_is_not_utf8_stays_in_its_line) {
  const std::vector<std::string> lines{"hej d\xE5", "\xC3", "\xE2\x82x a\xF0\x9F\x98"};
  temp_folder folder;
  terminal_session t;
  start(t, folder, "C.UTF-8");
  ASSERT_TRUE(testing::begin_conversation(t));
  t.type(lines[0] + "\r");
  EXPECT_TRUE(t.shows(bold(">hej d\xC3\xA5") + "\r\n"));
  EXPECT_TRUE(t.shows(">"));
  t.type(lines[1] + "\r");
  EXPECT_TRUE(t.shows(bold(">?") + "\r\n\r\n"));
  EXPECT_TRUE(t.shows(">"));
  t.type(lines[2] + "\r");
  EXPECT_TRUE(t.shows(bold(">?") + "\r\n"));
  EXPECT_TRUE(t.shows("\x1B[0m\r\n"));
  EXPECT_TRUE(t.shows(">"));
  t.type("avsluta\r");
  EXPECT_TRUE(t.shows(save_prompt_line));
  t.type("minne\r");
  EXPECT_TRUE(t.shows("Sparade"));
  EXPECT_TRUE(exited_with_0(t.ended()));

  // The same lines from a pipe, as bytes.
  temp_folder piped;
  std::string script = "2\n";
  for (const std::string& line : lines) script += line + "\n";
  testing::run_samtal(piped.path, script + "avsluta\nminne\n");
  EXPECT_EQ(read_file(folder / "minne.bin"), read_file(piped / "minne.bin"));
  EXPECT_NE(read_file(folder / "minne.bin").find("d\xE5"), std::string::npos);
}

}  // namespace
}  // namespace samtal
