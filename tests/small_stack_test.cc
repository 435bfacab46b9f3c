// Both programs under a small stack limit (`ulimit -s 64`, which sets the
// hard limit too): a load, a save and a conversation, piped and at a
// terminal, and every command of samtal-minne, each with the exact output
// and the exact bytes saved that the programs give without the limit.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <string>
#include <vector>

#include "tests/memory_file_fixtures.h"
#include "tests/program_texts.h"
#include "tests/run_program.h"
#include "tests/test_memory.h"

namespace samtal {
namespace {

using testing::read_file;
using testing::run_command;
using testing::temp_folder;
using testing::worked_example_bytes;
using testing::write_file;

using namespace testing::texts;

constexpr const char small_stack[] = "ulimit -s 64 && exec \"$0\" \"$@\"";

testing::program_run run_with_small_stack(const temp_folder& folder,
                                          const std::string& program,
                                          std::vector<std::string> arguments,
                                          const std::string& input) {
  arguments.insert(arguments.begin(), {"-c", small_stack, program});
  return run_command(folder.path, "/bin/sh", arguments, input);
}

TEST(small_stack, both_programs_run_under_a_64_kib_stack) {
  temp_folder folder;
  write_file(folder / "minne.bin", worked_example_bytes);
  write_file(folder / "minne.txt", "hej\n  tjena\ngod morgon\n");
  write_file(folder / "minne.json",
             "[{\"text\":\"hej\",\"svar\":[\n{\"text\":\"tjena\"}]},\n"
             "{\"text\":\"god morgon\"}]\n");

  // A load, a conversation and a save, piped.
  const auto talked = run_with_small_stack(folder, SAMTAL_PROGRAM, {},
                                           "1 minne\n2\nhej\navsluta\nny\n");
  EXPECT_EQ(talked.signal, 0);
  EXPECT_EQ(talked.exit_status, 0);
  EXPECT_EQ(talked.output, menu + load_prompt + reading + menu + prompt + ">tjena" +
                               prompt + save_prompt + saved(6) + goodbye);
  EXPECT_EQ(read_file(folder / "ny.bin"), worked_example_bytes);

  // Every command of the tool gives what it gives without the limit.
  const std::vector<std::vector<std::string>> commands = {
      {"visa", "minne.bin"},
      {"bygg", "minne.txt", "byggd.bin"},
      {"kontrollera", "minne.bin"},
      {"dot", "minne.bin"},
      // Into a file made anew for each run, so that the second learns what
      // the first did.
      {"l\xC3\xA4r", "minne.txt", "l\xE4rd.bin"},
      {"f\xC3\xB6rena", "minne.bin", "minne.bin", "f\xC3\xB6renad.bin"},
      {"visa", "--json", "minne.bin"},
      {"bygg", "--json", "minne.json", "byggd.bin"},
      {"svar", "minne.bin", "hej"},
      {"s\xC3\xB6k", "minne.bin", "j"},
      {"gl\xC3\xB6m", "--prova", "minne.bin", "hej"},
  };
  for (const auto& arguments : commands) {
    ::unlink((folder / "l\xE4rd.bin").c_str());
    const auto limited = run_with_small_stack(folder, SAMTAL_MINNE_PROGRAM, arguments, "");
    ::unlink((folder / "l\xE4rd.bin").c_str());
    ::unlink((folder / "l\xE4rd.bin~").c_str());
    const auto unlimited = run_command(folder.path, SAMTAL_MINNE_PROGRAM, arguments);
    EXPECT_EQ(limited.signal, 0) << arguments[0];
    EXPECT_EQ(limited.exit_status, 0) << arguments[0];
    EXPECT_EQ(limited.output, unlimited.output) << arguments[0];
    EXPECT_EQ(limited.errors, unlimited.errors) << arguments[0];
  }
  EXPECT_EQ(run_command(folder.path, SAMTAL_MINNE_PROGRAM, {"visa", "minne.bin"}).output,
            "hej\n  tjena\ngod morgon\n");
  EXPECT_EQ(read_file(folder / "byggd.bin"), worked_example_bytes);
  EXPECT_EQ(read_file(folder / "f\xC3\xB6renad.bin"), worked_example_bytes);
}

// A dialogue of 100,000 turns, each the only reply of the one before, the
// last one "slut": its JSON document builds back the same file, and svar,
// sök and glöm walk it, all under a 64 KiB stack.
TEST(small_stack, a_dialogue_100000_turns_deep_goes_through_json_and_back) {
  temp_folder folder;
  const int turns = testing::scaled(100'000);
  std::string json;
  for (int i = 1; i < turns; ++i) {
    json += i == 1 ? "[{\"text\":\"a\",\"svar\":[" : "\n{\"text\":\"a\",\"svar\":[";
  }
  json += "\n{\"text\":\"slut\"}";
  for (int i = 1; i < turns; ++i) json += "]}";
  json += "]\n";
  write_file(folder / "djup.json", json);
  const auto built = run_with_small_stack(folder, SAMTAL_MINNE_PROGRAM,
                                          {"bygg", "--json", "djup.json", "djup.bin"}, "");
  EXPECT_EQ(built.signal, 0);
  ASSERT_EQ(built.exit_status, 0) << built.errors;
  const auto shown =
      run_with_small_stack(folder, SAMTAL_MINNE_PROGRAM, {"visa", "--json", "djup.bin"}, "");
  EXPECT_EQ(shown.signal, 0);
  EXPECT_EQ(shown.exit_status, 0);
  EXPECT_TRUE(shown.output == json) << shown.output.size() << " bytes, not " << json.size();
  write_file(folder / "tillbaka.json", shown.output);
  ASSERT_EQ(run_with_small_stack(folder, SAMTAL_MINNE_PROGRAM,
                                 {"bygg", "--json", "tillbaka.json", "tillbaka.bin"}, "")
                .exit_status,
            0);
  EXPECT_EQ(read_file(folder / "tillbaka.bin"), read_file(folder / "djup.bin"));

  const struct {
    std::vector<std::string> arguments;
    std::string output;
  } commands[] = {
      {{"svar", "djup.bin"},
       "1 av 1: 'a' (" + std::to_string(turns - 1) + " meningar under)\n"},
      {{"s\xC3\xB6k", "--exakt", "djup.bin", "slut"}, [turns] {
         std::string path;
         for (int i = 1; i < turns; ++i) path += "'a' ";
         return path + "'slut'\n";
       }()},
      {{"gl\xC3\xB6m", "--prova", "djup.bin", "a"},
       "skulle gl\xF6mma " + std::to_string(turns) + " meningar (" + std::to_string(turns) +
           " noder); inget skrevs\n"},
  };
  for (const auto& c : commands) {
    const auto run = run_with_small_stack(folder, SAMTAL_MINNE_PROGRAM, c.arguments, "");
    EXPECT_EQ(run.signal, 0) << c.arguments[0];
    EXPECT_EQ(run.exit_status, 0) << c.arguments[0] << ": " << run.errors;
    EXPECT_TRUE(run.output == c.output) << c.arguments[0] << ": " << run.output.substr(0, 200);
  }
}

// At a terminal the program reads its lines with readline, which reads the
// terminal's entry in the terminal database when it starts, and completes
// the names of memory files.
TEST(small_stack, a_session_at_a_terminal_runs_under_a_64_kib_stack) {
  temp_folder folder;
  write_file(folder / "minne.bin", worked_example_bytes);
  winsize size{};
  size.ws_row = 24;
  size.ws_col = 80;
  int terminal = -1;
  const pid_t child = ::forkpty(&terminal, nullptr, nullptr, &size);
  ASSERT_GE(child, 0);
  if (child == 0) {
    for (const char* name : {"LC_ALL", "LC_CTYPE", "LANGUAGE", "INPUTRC"}) ::unsetenv(name);
    ::setenv("LANG", "C.UTF-8", 1);
    ::setenv("TERM", "xterm", 1);
    ::setenv("HOME", folder.path.c_str(), 1);
    if (::chdir(folder.path.c_str()) != 0) ::_exit(127);
    ::execl("/bin/sh", "sh", "-c", small_stack, SAMTAL_PROGRAM, static_cast<char*>(nullptr));
    ::_exit(127);
  }
  // A child left behind by a step that failed is ended.
  struct ended_at_last {
    pid_t child;
    ~ended_at_last() {
      if (child <= 0) return;
      ::kill(child, SIGKILL);
      ::waitpid(child, nullptr, 0);
    }
  } guard{child};
  // Each line is typed once the prompt it answers is shown; what the
  // program shows is read until it ends (a program that shows nothing for a
  // minute is taken to hang).
  std::string shown;
  std::size_t seen = 0;  // what the steps so far have looked at
  const auto show_until = [&](const std::string& text) {
    for (;;) {
      const auto at = shown.find(text, seen);
      if (at != std::string::npos) {
        seen = at + text.size();
        return true;
      }
      pollfd p{terminal, POLLIN, 0};
      if (::poll(&p, 1, 60'000) <= 0) return false;
      char bytes[4096];
      const ssize_t n = ::read(terminal, bytes, sizeof bytes);
      if (n <= 0) return false;
      shown.append(bytes, static_cast<std::size_t>(n));
    }
  };
  const struct {
    const char* prompt;
    const char* typed;
  } steps[] = {
      {":", "1\r"}, {"? :", "minne\r"}, {"fil...", ""}, {":", "2\r"},
      {">", "hej\r"}, {"tjena", ""}, {">", "avsluta\r"}, {"ndelse:", "\x15mi\t"},
      {"minne", "\r"},
  };
  for (const auto& step : steps) {
    ASSERT_TRUE(show_until(step.prompt)) << step.prompt << " was not shown: " << shown;
    if (*step.typed != '\0') {
      ASSERT_GT(::write(terminal, step.typed, std::string(step.typed).size()), 0);
    }
  }
  EXPECT_TRUE(show_until("Hej d\xC3\xA5!")) << shown;
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  guard.child = -1;
  ::close(terminal);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
  // The offered name cleared (Ctrl-U) and typed again with Tab, the memory
  // is saved over the one loaded.
  EXPECT_EQ(read_file(folder / "minne.bin"), worked_example_bytes);
  EXPECT_EQ(testing::folder_entries(folder.path),
            (std::vector<std::string>{"minne.bin", "minne.bin~"}));
}

}  // namespace
}  // namespace samtal
