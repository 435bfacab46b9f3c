// What a conversation taught is saved to a rescue file when the program has
// to end before it is saved: its terminal closed or hung up (SIGHUP), or
// SIGTERM, in the conversation or at the save prompt after it. The real
// program runs at a pseudo-terminal that is its controlling terminal, as at
// a user's, and on pipes; the rescue file's bytes, the line on standard
// error and how the program ended are checked, and that no file that was
// there changes.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <string>
#include <utility>
#include <vector>

#include "memory_file/record_format.h"
#include "posix/file_io.h"
#include "tests/program_texts.h"
#include "tests/read_only_mount.h"
#include "tests/run_program.h"
#include "tests/terminal_session.h"
#include "tests/test_memory.h"

namespace samtal {
namespace {

using namespace testing::shown;

using testing::ended_by;
using testing::exited_with;
using testing::folder_entries;
using testing::read_file;
using testing::record;
using testing::run_steps;
using testing::start;
using testing::step;
using testing::temp_folder;
using testing::terminal_session;
using testing::write_file;



// The first steps of every session here: a conversation that teaches 'hej',
// answered by 'ok', and waits for the user to open the next exchange.
std::vector<step> conversation_steps() {
  return {
      {"", menu_shown},
      {"2\r", "2\r\n" + hint_shown + "\r\n>"},
      {"hej\r", "hej\r\n" + bold(">?") + "\r\n" + bold(">hej") + "\r\n>"},
      {"ok\r", "ok\r\n" + bold(">?") + "\r\n\r\n>"},
  };
}

const std::string taught = record(first_key, "hej") + record(reply_key(first_key), "ok");
// A rescue file made before: one sentence.
const std::string an_old_rescue = record(first_key, "gamla");

// The files in `folder` and in its folder "sub", those in "sub" named with
// their folder.
std::vector<std::string> files_in(const temp_folder& folder) {
  std::vector<std::string> files = folder_entries(folder.path);
  if (testing::file_exists(folder / "sub")) {
    for (const std::string& name : folder_entries(folder / "sub")) files.push_back("sub/" + name);
  }
  std::sort(files.begin(), files.end());
  return files;
}

// What is still to be read from the pipe `fd`, up to its end.
std::string everything_left(int fd) {
  std::string bytes;
  char buffer[4096];
  for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) {
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
  return bytes;
}

enum class ending { hang_up_signal, termination, terminal_closed };

TEST(rescue_save, a_hang_up_or_sigterm_saves_what_the_conversation_taught) {
  const struct {
    const char* what;
    std::vector<std::string> arguments;  // the memory's name given at start
    bool at_save_prompt;                 // else in the conversation
    ending how;
    bool hang_ups_ignored;               // as under nohup
    std::vector<std::string> there_before;
    std::string rescue;  // where the memory is to go
    std::string told = {};  // of the rescue files there before, at start
  } cases[] = {
      {"SIGHUP in a conversation", {"minne"}, false, ending::hang_up_signal, false, {},
       "minne.autosparad.bin"},
      {"SIGTERM in a conversation, no name", {}, false, ending::termination, false, {},
       "samtal.autosparad.bin"},
      {"SIGTERM at the save prompt, a name in a folder", {"sub/minne"}, true,
       ending::termination, false, {"sub/minne.autosparad.bin"},
       "sub/minne.autosparad.1.bin",
       "Ett r\xC3\xA4" "ddat samtal v\xC3\xA4ntar: sub/minne.autosparad.bin (01/01/25 10:00:00, "
       "1 mening). B\xC3\xB6rja fr\xC3\xA5n det med: samtal sub/minne.autosparad; l\xC3\xA4gg "
       "in det i minnet med: samtal-minne f\xC3\xB6rena sub/minne.bin sub/minne.autosparad.bin "
       "sub/minne.bin\r\n"},
      {"SIGHUP at the save prompt", {"minne.bin"}, true, ending::hang_up_signal, false,
       {"minne.autosparad.bin", "minne.autosparad.1.bin"}, "minne.autosparad.2.bin",
       "R\xC3\xA4" "ddade samtal v\xC3\xA4ntar, det senaste f\xC3\xB6rst: minne.autosparad.1.bin "
       "(01/01/25 10:01:00, 1 mening), minne.autosparad.bin (01/01/25 10:00:00, 1 mening). "
       "B\xC3\xB6rja fr\xC3\xA5n det senaste med: samtal minne.autosparad.1; l\xC3\xA4gg in det i "
       "minnet med: samtal-minne f\xC3\xB6rena minne.bin minne.autosparad.1.bin minne.bin\r\n"},
      {"the terminal closed in a conversation", {"minne"}, false, ending::terminal_closed,
       false, {}, "minne.autosparad.bin"},
      {"the terminal closed at the save prompt", {}, true, ending::terminal_closed, false,
       {"samtal.autosparad.bin"}, "samtal.autosparad.1.bin",
       "Ett r\xC3\xA4" "ddat samtal v\xC3\xA4ntar: samtal.autosparad.bin (01/01/25 10:00:00, "
       "1 mening). B\xC3\xB6rja fr\xC3\xA5n det med: samtal samtal.autosparad; l\xC3\xA4gg in det "
       "i minnet med: samtal-minne f\xC3\xB6rena MINNE.bin samtal.autosparad.bin MINNE.bin\r\n"},
      {"the terminal closed in a conversation, hang-ups ignored", {"minne"}, false,
       ending::terminal_closed, true, {}, "minne.autosparad.bin"},
      {"the terminal closed at the save prompt, hang-ups ignored", {"sub/minne"}, true,
       ending::terminal_closed, true, {}, "sub/minne.autosparad.bin"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    temp_folder folder;
    testing::use_plain_line_editor(folder);
    ASSERT_EQ(::mkdir((folder / "sub").c_str(), 0755), 0);
    time_t when = 1735725600;  // 2025-01-01 10:00:00 UTC
    for (const std::string& name : c.there_before) {
      write_file(folder / name, an_old_rescue);
      const struct timespec times[2] = {{when, 0}, {when, 0}};
      ASSERT_EQ(::utimensat(AT_FDCWD, (folder / name).c_str(), times, 0), 0);
      when += 60;
    }
    terminal_session t;
    testing::program_start how;
    how.arguments = c.arguments;
    how.settings = {"TZ=UTC"};
    if (c.hang_ups_ignored) how.ignored_signal = SIGHUP;
    start(t, folder, how);
    std::vector<step> steps = conversation_steps();
    std::string new_memory;  // the memory named is not there yet
    if (!c.arguments.empty()) {
      std::string path = c.arguments[0];
      if (!path.ends_with(".bin")) path += ".bin";
      new_memory = testing::new_memory_shown(path);
    }
    steps[0].screen = c.told + new_memory + steps[0].screen;
    if (c.at_save_prompt) {
      std::string offered = c.arguments.empty() ? "" : c.arguments[0];
      if (offered.ends_with(".bin")) offered.resize(offered.size() - 4);
      steps.push_back({"avsluta\r", "avsluta\r\n\r\n" + save_prompt_line + offered});
    }
    const std::string screen = run_steps(t, steps);
    ASSERT_EQ(t.screen, screen);

    int status = 0;
    if (c.how == ending::terminal_closed) {
      status = t.hang_up();
      EXPECT_TRUE(c.hang_ups_ignored ? exited_with(status, 1) : ended_by(status, SIGHUP))
          << status;
    } else {
      const int signal = c.how == ending::termination ? SIGTERM : SIGHUP;
      ::kill(t.child, signal);
      status = t.ended();
      EXPECT_TRUE(ended_by(status, signal)) << status;
      // The line the cursor was left in is ended, and the line on standard
      // error says where the memory went.
      EXPECT_EQ(t.screen.substr(screen.size()),
                "\r\nsamtal: sparade 2 noder i " + c.rescue + "\r\n");
    }
    EXPECT_EQ(read_file(folder / c.rescue), taught);
    std::vector<std::string> files{".inputrc", "sub", c.rescue};
    files.insert(files.end(), c.there_before.begin(), c.there_before.end());
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files_in(folder), files);
    for (const std::string& name : c.there_before) {
      EXPECT_EQ(read_file(folder / name), an_old_rescue) << name;
    }
  }
}

// Where the rescue file cannot be made beside the memory's name, the rescue
// goes to the current folder and then to the home folder, and a name too
// long for the system with the ending and number is shortened to fit, the
// number kept; each place that failed is told with its reason. Only when
// every place fails is the conversation lost, and that is said. The
// conversation is ended at its first prompt: the memory rescued is the one
// the program started with.
TEST(rescue_save, the_rescue_lands_where_it_can) {
  const std::string long_name(245, 'n');
  const std::string near_limit(240, 'g');
  const struct {
    const char* what;
    std::string name;                   // given at start
    std::vector<std::string> there_before;
    bool read_only_folder;              // "ro", holding m.bin, read-only
    std::string working;                // the folder the program runs in: "" or "ro"
    std::string home;                   // $HOME: "" for the test's folder
    std::string said;                   // the lines after the signal
    std::string rescue;                 // the file written, from the test's folder
  } cases[] = {
      {"a name too long for the ending", long_name, {}, false, "", "",
       "samtal: sparade 0 noder i " + long_name.substr(0, 240) + ".autosparad.bin\r\n",
       long_name.substr(0, 240) + ".autosparad.bin"},
      {"the number kept where the name is shortened", near_limit,
       {near_limit + ".autosparad.bin"}, false, "", "",
       "samtal: sparade 0 noder i " + near_limit.substr(0, 238) + ".autosparad.1.bin\r\n",
       near_limit.substr(0, 238) + ".autosparad.1.bin"},
      {"a folder that does not exist", "saknas/x", {}, false, "", "",
       "samtal: kunde inte spara minnet i saknas/x.autosparad.bin (mappen \"saknas\" "
       "finns inte)\r\nsamtal: sparade 0 noder i x.autosparad.bin\r\n",
       "x.autosparad.bin"},
      {"a memory on a file system become read-only", "ro/m", {}, true, "", "",
       "samtal: kunde inte spara minnet i ro/m.autosparad.bin (mappen \"ro\" ligger p\xC3\xA5 "
       "ett filsystem som bara g\xC3\xA5r att l\xC3\xA4sa)\r\n"
       "samtal: sparade 1 noder i m.autosparad.bin\r\n",
       "m.autosparad.bin"},
      {"the home folder last", "saknas/x", {}, true, "ro", "hem",
       "samtal: kunde inte spara minnet i saknas/x.autosparad.bin (mappen \"saknas\" "
       "finns inte)\r\n"
       "samtal: kunde inte spara minnet i x.autosparad.bin (den h\xC3\xA4r mappen ligger p\xC3\xA5 "
       "ett filsystem som bara g\xC3\xA5r att l\xC3\xA4sa)\r\n"
       "samtal: sparade 0 noder i HOME/x.autosparad.bin\r\n",
       "hem/x.autosparad.bin"},
      {"nowhere to go", "saknas/x", {}, true, "ro", "saknas",
       "samtal: kunde inte spara minnet i saknas/x.autosparad.bin (mappen \"saknas\" "
       "finns inte)\r\n"
       "samtal: kunde inte spara minnet i x.autosparad.bin (den h\xC3\xA4r mappen ligger p\xC3\xA5 "
       "ett filsystem som bara g\xC3\xA5r att l\xC3\xA4sa)\r\n"
       "samtal: kunde inte spara minnet i HOME/x.autosparad.bin (mappen \"HOME\" finns "
       "inte)\r\n"
       "samtal: samtalet gick f\xC3\xB6rlorat: minnet kunde inte sparas n\xC3\xA5gonstans\r\n",
       ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    temp_folder folder;
    testing::use_plain_line_editor(folder);
    ASSERT_EQ(::mkdir((folder / "hem").c_str(), 0755), 0);
    for (const std::string& name : c.there_before) write_file(folder / name, an_old_rescue);
    const std::string memory = record(first_key, "m");
    testing::read_only_mount read_only(folder / "ro", {{"m.bin", memory}});
    if (c.read_only_folder && !read_only.mounted) {
      GTEST_SKIP() << "a read-only file system cannot be mounted here (not root)";
    }
    const std::string working = c.working.empty() ? folder.path : folder / c.working;
    const std::string home = c.home.empty() ? folder.path : folder / c.home;
    terminal_session t;
    testing::program_start how;
    how.arguments = {c.name};
    how.settings = {"HOME=" + home, "INPUTRC=" + (folder / ".inputrc")};
    how.working_folder = working;
    start(t, folder, how);
    ASSERT_TRUE(testing::begin_conversation(t));
    ::kill(t.child, SIGHUP);
    std::string said = c.said;
    for (std::size_t at; (at = said.find("HOME")) != std::string::npos;) {
      said.replace(at, 4, home);
    }
    EXPECT_TRUE(t.shows("\r\n" + said));
    EXPECT_TRUE(ended_by(t.ended(), SIGHUP));
    if (c.rescue.empty()) continue;
    EXPECT_EQ(read_file(folder / c.rescue), c.read_only_folder && c.working.empty() ? memory : "");
  }
}

// The rescue files waiting for the memory a run starts with are told of
// before the first menu, newest first, with their dates in the locale's
// form and their sentences, and the commands that use the newest: at a
// terminal, and on standard error where a name was given.
TEST(rescue_save, the_rescue_files_waiting_are_told_of_at_start) {
  const std::string long_name(245, 'n');
  const std::string one = record(first_key, "hej");
  // Two sentences in three records: "hej", and "du d" + "a" as chunks.
  const std::string two = one + record(sibling_key(first_key), "du d") +
                          record(next_key(sibling_key(first_key)), "a");
  const struct {
    const char* what;
    std::vector<std::string> arguments;
    std::vector<std::pair<std::string, std::string>> files;  // name, bytes, oldest first
    std::string said;
  } cases[] = {
      {"newest first, in every place", {"minne"},
       {{"hem/minne.autosparad.bin", one}, {"minne.autosparad.bin", two},
        {"minne.autosparad.1.bin", one}},
       "samtal: R\xE4" "ddade samtal v\xE4ntar, det senaste f\xF6rst: minne.autosparad.1.bin "
       "(01/01/25 10:02:00, 1 mening), minne.autosparad.bin (01/01/25 10:01:00, 2 meningar), "
       "HOME/minne.autosparad.bin (01/01/25 10:00:00, 1 mening). B\xF6rja fr\xE5n det senaste "
       "med: samtal minne.autosparad.1; l\xE4gg in det i minnet med: samtal-minne f\xF6rena "
       "minne.bin minne.autosparad.1.bin minne.bin\n"},
      {"a name with a folder", {"sub/minne.bin"},
       {{"minne.autosparad.bin", one}, {"sub/minne.autosparad.bin", one}},
       "samtal: R\xE4" "ddade samtal v\xE4ntar, det senaste f\xF6rst: sub/minne.autosparad.bin "
       "(01/01/25 10:01:00, 1 mening), minne.autosparad.bin (01/01/25 10:00:00, 1 mening). "
       "B\xF6rja fr\xE5n det senaste med: samtal sub/minne.autosparad; l\xE4gg in det i minnet "
       "med: samtal-minne f\xF6rena sub/minne.bin sub/minne.autosparad.bin sub/minne.bin\n"},
      {"a name shortened to fit", {long_name},
       {{long_name.substr(0, 240) + ".autosparad.bin", one}},
       "samtal: Ett r\xE4" "ddat samtal v\xE4ntar: " + long_name.substr(0, 240) +
           ".autosparad.bin (01/01/25 10:00:00, 1 mening). B\xF6rja fr\xE5n det med: samtal " +
           long_name.substr(0, 240) + ".autosparad; l\xE4gg in det i minnet med: samtal-minne "
           "f\xF6rena " + long_name + ".bin " + long_name.substr(0, 240) + ".autosparad.bin " +
           long_name + ".bin\n"},
      {"other names are no rescue files", {"minne"},
       {{"minnet.autosparad.bin", one}, {"minne.autosparad.x.bin", one},
        {"minne.autosparad.01.bin", one}, {"samtal.autosparad.bin", one}},
       ""},
      {"piped without a name, nothing is said", {}, {{"samtal.autosparad.bin", one}}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    temp_folder folder;
    ASSERT_EQ(::mkdir((folder / "hem").c_str(), 0755), 0);
    ASSERT_EQ(::mkdir((folder / "sub").c_str(), 0755), 0);
    time_t when = 1735725600;  // 2025-01-02 10:00:00 UTC
    for (const auto& [name, bytes] : c.files) {
      write_file(folder / name, bytes);
      const struct timespec times[2] = {{when, 0}, {when, 0}};
      ASSERT_EQ(::utimensat(AT_FDCWD, (folder / name).c_str(), times, 0), 0);
      when += 60;
    }
    const auto run = testing::run_command(folder.path, SAMTAL_PROGRAM, c.arguments, "4",
                                          {"LC_ALL=C", "TZ=UTC", "HOME=" + (folder / "hem")});
    std::string said = c.said;
    for (std::size_t at; (at = said.find("HOME")) != std::string::npos;) {
      said.replace(at, 4, folder / "hem");
    }
    // The memory named is not there yet.
    if (!c.arguments.empty()) {
      std::string path = c.arguments[0];
      if (!path.ends_with(".bin")) path += ".bin";
      said += "samtal: \"" + path +
              "\" finns inte: ett nytt, tomt minne b\xF6rjar, som sparas d\xE4r.\n";
    }
    EXPECT_EQ(run.errors, said);
    EXPECT_EQ(run.output, testing::texts::menu);
  }

  // At a terminal, without a name too, before the first menu.
  temp_folder folder;
  testing::use_plain_line_editor(folder);
  write_file(folder / "samtal.autosparad.bin", one);
  const struct timespec times[2] = {{1735725600, 0}, {1735725600, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, (folder / "samtal.autosparad.bin").c_str(), times, 0), 0);
  terminal_session t;
  testing::program_start how;
  how.settings = {"TZ=UTC"};
  start(t, folder, how);
  const std::string screen = run_steps(
      t, {{"", "Ett r\xC3\xA4" "ddat samtal v\xC3\xA4ntar: samtal.autosparad.bin (01/01/25 "
               "10:00:00, 1 mening). B\xC3\xB6rja fr\xC3\xA5n det med: samtal samtal.autosparad; "
               "l\xC3\xA4gg in det i minnet med: samtal-minne f\xC3\xB6rena MINNE.bin "
               "samtal.autosparad.bin MINNE.bin\r\n" + menu_shown},
          {"4\r", "4\r\n"}});
  EXPECT_TRUE(exited_with(t.ended(), 0));
  EXPECT_EQ(t.screen, screen);
}

// A signal that comes while the program works on a line is kept and acted
// on at its next read. Here the program is still writing an answer far
// larger than the terminal holds, which the test does not read on, when
// Ctrl-C is typed or the signal sent: Ctrl-C then ends the conversation as
// the quit word does, and SIGHUP and SIGTERM save to the rescue file.
TEST(rescue_save, a_signal_while_a_line_is_worked_on_is_acted_on_at_the_next_read) {
  const std::string long_answer(512 * 1024, 'x');
  const struct {
    const char* what;
    int signal;  // sent; 0: Ctrl-C typed
  } cases[] = {{"Ctrl-C", 0}, {"SIGTERM", SIGTERM}, {"SIGHUP", SIGHUP}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    temp_folder folder;
    testing::run_samtal(folder.path, "2\nhej\n" + long_answer + "\navsluta\nminne\n");
    const std::string memory = read_file(folder / "minne.bin");
    terminal_session t;
    testing::program_start how;
    how.arguments = {"minne"};
    start(t, folder, how);
    ASSERT_TRUE(testing::begin_conversation(t));
    t.type("hej\r");
    ASSERT_TRUE(t.shows("\x1B[1m>" + std::string(1000, 'x')));
    if (c.signal == 0) {
      t.type("\x03");
    } else {
      ::kill(t.child, c.signal);
    }
    if (c.signal == 0) {
      EXPECT_TRUE(t.shows(save_prompt_line + "minne"));
      t.type("\r");
      EXPECT_TRUE(t.shows("Sparade 131073 noder\r\nHej d\xC3\xA5!\r\n"));
      EXPECT_TRUE(exited_with(t.ended(), 0));
      EXPECT_TRUE(read_file(folder / "minne.bin") == memory);
      EXPECT_EQ(folder_entries(folder.path),
                (std::vector<std::string>{"minne.bin", "minne.bin~"}));
    } else {
      EXPECT_TRUE(t.shows("samtal: sparade 131073 noder i minne.autosparad.bin\r\n"));
      EXPECT_TRUE(ended_by(t.ended(), c.signal));
      EXPECT_TRUE(read_file(folder / "minne.autosparad.bin") == memory);
      EXPECT_EQ(folder_entries(folder.path),
                (std::vector<std::string>{"minne.autosparad.bin", "minne.bin"}));
    }
  }
}

// A memory beyond the format's limit goes to the rescue file with its
// trailer, byte for byte as a save after the conversation writes it.
TEST(rescue_save, a_memory_beyond_the_format_s_limit_is_rescued_whole) {
  std::string long_line;
  for (int i = 0; long_line.size() < 150; ++i) long_line += "ord" + std::to_string(i) + " ";
  temp_folder piped;
  testing::run_samtal(piped.path, "2\n" + long_line + "\navsluta\nminne\n");
  const std::string saved = read_file(piped / "minne.bin");
  ASSERT_EQ(saved.substr(saved.size() - 4), "sam1");

  temp_folder folder;
  terminal_session t;
  start(t, folder, "C.UTF-8");
  ASSERT_TRUE(testing::begin_conversation(t));
  t.type(long_line + "\r");
  EXPECT_TRUE(t.shows(bold(">?") + "\r\n"));
  EXPECT_TRUE(t.shows("\x1B[0m\r\n"));
  EXPECT_TRUE(t.shows(">"));
  ::kill(t.child, SIGTERM);
  EXPECT_TRUE(t.shows("samtal: sparade 38 noder i samtal.autosparad.bin\r\n"));
  EXPECT_TRUE(ended_by(t.ended(), SIGTERM));
  EXPECT_EQ(read_file(folder / "samtal.autosparad.bin"), saved);
  EXPECT_EQ(testing::run_command(folder.path, SAMTAL_MINNE_PROGRAM,
                                 {"kontrollera", "samtal.autosparad.bin"})
                .exit_status,
            0);
}

// Piped, a SIGTERM in a conversation saves to the rescue file too; what
// standard output has shown until then are the plain bytes of any piped
// run, and standard error has the line.
TEST(rescue_save, sigterm_in_a_piped_conversation_saves_what_it_taught) {
  temp_folder folder;
  int input[2], output[2], errors[2];
  ASSERT_EQ(::pipe(input), 0);
  ASSERT_EQ(::pipe(output), 0);
  ASSERT_EQ(::pipe(errors), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::dup2(input[0], 0);
    ::dup2(output[1], 1);
    ::dup2(errors[1], 2);
    for (const int fd : {input[0], input[1], output[0], output[1], errors[0], errors[1]}) {
      ::close(fd);
    }
    for (const int s : {SIGINT, SIGTERM, SIGHUP}) std::signal(s, SIG_DFL);
    ::setenv("LC_ALL", "C", 1);
    if (::chdir(folder.path.c_str()) != 0) ::_exit(127);
    ::execl(SAMTAL_PROGRAM, "samtal", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(input[0]);
  ::close(output[1]);
  ::close(errors[1]);
  using namespace testing::texts;
  const std::string before_signal = menu + prompt + no_reply + ">hej" + prompt;
  ASSERT_TRUE(write_all(input[1], "2\nhej\n"));
  std::string shown;
  while (shown.size() < before_signal.size()) {
    char buffer[4096];
    const ssize_t n = ::read(output[0], buffer, sizeof buffer);
    if (n <= 0) break;
    shown.append(buffer, static_cast<std::size_t>(n));
  }
  ::kill(child, SIGTERM);
  shown += everything_left(output[0]);
  const std::string said = everything_left(errors[0]);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ::close(input[1]);
  EXPECT_TRUE(ended_by(status, SIGTERM)) << status;
  EXPECT_EQ(shown, before_signal);
  EXPECT_EQ(said, "samtal: sparade 1 noder i samtal.autosparad.bin\n");
  EXPECT_EQ(read_file(folder / "samtal.autosparad.bin"), record(first_key, "hej"));
}

}  // namespace
}  // namespace samtal
