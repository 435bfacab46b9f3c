// Where a save goes: the real programs saving to names that the system
// resolves, with its protections, wherever the name leads (a planted link in a
// shared folder, one's own link, a FIFO, a descriptor, a path as long as the
// system allows), with the exact output and the exact bytes of every file
// afterwards.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <termios.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "memory_file/record_format.h"
#include "tests/program_texts.h"
#include "tests/run_program.h"
#include "tests/test_memory.h"

namespace samtal {
namespace {

using testing::folder_entries;
using testing::read_file;
using testing::record;
using testing::run_command;
using testing::run_limits;
using testing::run_samtal;
using testing::temp_folder;
using testing::write_file;

using namespace testing::texts;

// A run that ends at once or hangs: the programs never wait on a name.
constexpr run_limits short_run{.seconds = 60};

// The conversation that leaves one node, 'hej', saved as `name`.
std::string talk_and_save_as(const std::string& name) {
  return "2\nhej\navsluta\n" + name + "\n";
}
const std::string hej_saved = menu + prompt + no_reply + ">hej" + prompt +
                              save_prompt + saved(1) + goodbye;
// The save fails, the name is asked for again, and the input has ended.
const std::string hej_not_saved = menu + prompt + no_reply + ">hej" + prompt +
                                  save_prompt + not_saved + save_prompt + goodbye;
const std::string hej_file = record(first_key, "hej");

std::string link_text(const std::string& path) {
  std::vector<char> text(PATH_MAX);
  const ssize_t n = ::readlink(path.c_str(), text.data(), text.size());
  return n < 0 ? std::string() : std::string(text.data(), static_cast<std::size_t>(n));
}

// Sets fs.protected_symlinks for as long as it lives, and back afterwards.
struct protected_symlinks {
  static constexpr const char* setting = "/proc/sys/fs/protected_symlinks";
  std::string before;
  bool set = false;

  protected_symlinks() {
    before = read_file(setting);
    if (::geteuid() != 0 || before.empty()) return;
    const int fd = ::open(setting, O_WRONLY | O_CLOEXEC);
    set = fd >= 0 && ::write(fd, "1", 1) == 1;
    if (fd >= 0) ::close(fd);
  }
  ~protected_symlinks() {
    if (!set) return;
    const int fd = ::open(setting, O_WRONLY | O_CLOEXEC);
    if (fd >= 0 && ::write(fd, before.data(), before.size()) < 0) {
      ADD_FAILURE() << "could not set " << setting << " back to " << before;
    }
    if (fd >= 0) ::close(fd);
  }
};

// A shared folder (sticky and writable by everyone, as /tmp is) in which
// another user has planted links to a file of root's and to a file that does
// not exist yet: a save as root to either link is refused, as a redirection
// by the shell would be, and nothing outside changes.
TEST(save_target, a_link_planted_in_a_shared_folder_is_not_followed) {
  if (::geteuid() != 0) {
    GTEST_SKIP() << "planting another user's link and setting "
                    "fs.protected_symlinks need root";
  }
  protected_symlinks protection;
  if (!protection.set) {
    GTEST_SKIP() << "fs.protected_symlinks cannot be set here";
  }
  temp_folder folder;
  ASSERT_EQ(::mkdir((folder / "delad").c_str(), 0777), 0);
  ASSERT_EQ(::chmod((folder / "delad").c_str(), 01777), 0);
  write_file(folder / "hemlig", "hemligt");
  constexpr uid_t other_user = 65534;
  const struct {
    const char* name;  // in the shared folder, without ".bin"
    std::string leads_to;
  } planted[] = {
      {"minne", folder / "hemlig"},
      {"ny", folder / "ny"},
  };
  for (const auto& p : planted) {
    const std::string link = folder / "delad/" + p.name + ".bin";
    ASSERT_EQ(::symlink(p.leads_to.c_str(), link.c_str()), 0);
    ASSERT_EQ(::lchown(link.c_str(), other_user, other_user), 0);
    // The shell's own redirection is refused the same way.
    errno = 0;
    EXPECT_EQ(::open(link.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), -1);
    EXPECT_EQ(errno, EACCES);

    const auto after_talk =
        run_samtal(folder.path, talk_and_save_as("delad/" + std::string(p.name)), short_run);
    EXPECT_EQ(after_talk.output, hej_not_saved) << p.name;
    const auto from_menu =
        run_samtal(folder.path, "3 delad/" + std::string(p.name) + " 4", short_run);
    EXPECT_EQ(from_menu.output, menu + save_prompt + not_saved + menu) << p.name;
    EXPECT_EQ(from_menu.exit_status, 0);
    const auto built = run_command(folder.path, SAMTAL_MINNE_PROGRAM,
                                   {"bygg", "-", link}, "hej\n", short_run);
    EXPECT_EQ(built.exit_status, 2) << p.name;
    EXPECT_EQ(link_text(link), p.leads_to);
  }
  EXPECT_EQ(read_file(folder / "hemlig"), "hemligt");
  EXPECT_EQ(folder_entries(folder.path),
            (std::vector<std::string>{"delad", "hemlig"}));
  EXPECT_EQ(folder_entries(folder / "delad"),
            (std::vector<std::string>{"minne.bin", "ny.bin"}));
}

// A folder that a group shares (mode 2775, no sticky bit), in which another
// user has planted links to a file of root's and to a file that does not
// exist yet: whatever fs.protected_symlinks says, a save as root to either
// link fails, a load of it finds no file, the tool refuses both, and nothing
// changes. The same links are followed where they cannot be a trap: in a
// folder that belongs to their owner, or one that no one else may write.
TEST(save_target, another_users_link_in_a_group_folder_is_not_followed) {
  if (::geteuid() != 0) {
    GTEST_SKIP() << "planting another user's link needs root (lchown)";
  }
  constexpr uid_t other_user = 65534;
  temp_folder folder;
  write_file(folder / "hemlig", "hemligt");
  write_file(folder / "minne.txt", "hej\n");
  const struct {
    const char* folder;  // holds the links, without ".bin"
    mode_t mode;
    uid_t owner;
    bool followed;
  } folders[] = {
      {"grupp", 02775, 0, false},
      {"andras", 02775, other_user, true},
      {"egen", 0755, 0, true},
  };
  for (const auto& f : folders) {
    const std::string shared = folder / f.folder;
    ASSERT_EQ(::mkdir(shared.c_str(), 0700), 0);
    ASSERT_EQ(::chmod(shared.c_str(), f.mode), 0);
    ASSERT_EQ(::chown(shared.c_str(), f.owner, 0), 0);
    const struct {
      const char* name;  // in the folder, without ".bin"
      std::string leads_to;
    } planted[] = {
        {"minne", folder / "hemlig"},
        {"ny", folder / "ny"},
    };
    for (const auto& p : planted) {
      const std::string link = shared + "/" + p.name + ".bin";
      const std::string typed = std::string(f.folder) + "/" + p.name;
      ASSERT_EQ(::symlink(p.leads_to.c_str(), link.c_str()), 0);
      ASSERT_EQ(::lchown(link.c_str(), other_user, other_user), 0);
      const std::string what = typed + (f.followed ? ", followed" : ", not followed");

      const auto after_talk = run_samtal(folder.path, talk_and_save_as(typed), short_run);
      EXPECT_EQ(after_talk.output, f.followed ? hej_saved : hej_not_saved) << what;
      const auto from_menu = run_samtal(folder.path, "1 " + typed + " 3 " + typed + " 4",
                                        short_run);
      const std::string loaded =
          f.followed ? load_prompt + reading : load_prompt + not_found;
      EXPECT_EQ(from_menu.output, menu + loaded + menu + save_prompt +
                                      (f.followed ? saved(1) : not_saved) + menu)
          << what;
      const auto built = run_command(folder.path, SAMTAL_MINNE_PROGRAM,
                                     {"bygg", "minne.txt", link}, {}, short_run);
      EXPECT_EQ(built.exit_status, f.followed ? 0 : 2) << what;
      const auto shown =
          run_command(folder.path, SAMTAL_MINNE_PROGRAM, {"visa", link}, {}, short_run);
      EXPECT_EQ(shown.exit_status, f.followed ? 0 : 2) << what;
      EXPECT_EQ(shown.output, f.followed ? "hej\n" : "") << what;
      if (!f.followed) {
        EXPECT_EQ(built.errors, "samtal-minne: kan inte spara " + link + ": \xE5tkomst nekas\n")
        << what;
        EXPECT_EQ(shown.errors, "samtal-minne: kan inte l\xE4sa " + link +
                                    ": \xE5tkomst nekas\n")
            << what;
      }
      EXPECT_EQ(link_text(link), p.leads_to) << what;
    }
    // Followed, the links replaced the file of root's (kept as its backup)
    // and created the other; not followed, they changed nothing.
    if (f.followed) {
      EXPECT_EQ(read_file(folder / "hemlig"), hej_file) << f.folder;
      EXPECT_EQ(read_file(folder / "ny"), hej_file) << f.folder;
      ASSERT_EQ(::unlink((folder / "ny").c_str()), 0);
      ASSERT_EQ(::unlink((folder / "ny~").c_str()), 0);
      ASSERT_EQ(::unlink((folder / "hemlig~").c_str()), 0);
      write_file(folder / "hemlig", "hemligt");
    }
    EXPECT_EQ(read_file(folder / "hemlig"), "hemligt") << f.folder;
    EXPECT_EQ(folder_entries(shared), (std::vector<std::string>{"minne.bin", "ny.bin"}))
        << f.folder;
  }
  EXPECT_EQ(folder_entries(folder.path),
            (std::vector<std::string>{"andras", "egen", "grupp", "hemlig", "minne.txt"}));
}

// One's own links are followed, in a shared folder too: the file a link
// leads to is replaced (or, where there is none yet, created) and the link
// stays.
TEST(save_target, ones_own_link_updates_the_file_it_leads_to) {
  protected_symlinks protection;
  temp_folder folder;
  ASSERT_EQ(::mkdir((folder / "delad").c_str(), 0777), 0);
  ASSERT_EQ(::chmod((folder / "delad").c_str(), 01777), 0);
  ASSERT_EQ(::mkdir((folder / "m\xE5l").c_str(), 0755), 0);
  write_file(folder / "m\xE5l/gammal.bin", "gammalt");
  const struct {
    const char* link;       // without ".bin"
    std::string leads_to;   // as the link holds it
    std::string file;       // the file it leads to
  } cases[] = {
      {"delad/minne", folder / "m\xE5l/gammal.bin", folder / "m\xE5l/gammal.bin"},
      {"delad/ny", "../m\xE5l/ny.bin", folder / "m\xE5l/ny.bin"},
      {"kedja", "delad/minne.bin", folder / "m\xE5l/gammal.bin"},
  };
  for (const auto& c : cases) {
    const std::string link = folder / (std::string(c.link) + ".bin");
    ASSERT_EQ(::symlink(c.leads_to.c_str(), link.c_str()), 0);
    const auto run = run_samtal(folder.path, talk_and_save_as(c.link), short_run);
    EXPECT_EQ(run.output, hej_saved) << c.link;
    EXPECT_EQ(read_file(c.file), hej_file) << c.link;
    EXPECT_EQ(link_text(link), c.leads_to) << c.link;
    ::unlink(c.file.c_str());
    write_file(folder / "m\xE5l/gammal.bin", "gammalt");
  }
  // The replaced file is kept beside the file a link leads to, not beside
  // the link.
  EXPECT_EQ(folder_entries(folder / "m\xE5l"),
            (std::vector<std::string>{"gammal.bin", "gammal.bin~"}));
  EXPECT_EQ(read_file(folder / "m\xE5l/gammal.bin~"), "gammalt");
  EXPECT_EQ(folder_entries(folder / "delad"),
            (std::vector<std::string>{"minne.bin", "ny.bin"}));
}

// A FIFO is never waited for: without a reader a save fails at once and
// the program goes on; without a writer a load finds nothing; with a reader
// the memory goes into it. samtal-minne writes memory files only as regular
// files, and refuses a FIFO before it reads anything.
TEST(save_target, a_fifo_is_never_waited_for) {
  temp_folder folder;
  ASSERT_EQ(::mkfifo((folder / "fifo.bin").c_str(), 0644), 0);
  write_file(folder / "minne.txt", "hej\n");
  const struct {
    const char* what;
    std::string input;
    std::string output;
  } program_cases[] = {
      {"a save from the menu", "3 fifo 3 tom 4",
       menu + save_prompt + not_saved + menu + save_prompt + saved(0) + menu},
      {"the save after a conversation", talk_and_save_as("fifo"), hej_not_saved},
      {"a load", "1 fifo 3 tom 4",
       menu + load_prompt + reading + menu + save_prompt + saved(0) + menu},
  };
  for (const auto& c : program_cases) {
    const auto run = run_samtal(folder.path, c.input, short_run);
    EXPECT_FALSE(run.hung) << c.what;
    EXPECT_EQ(run.output, c.output) << c.what;
    EXPECT_EQ(run.exit_status, 0) << c.what;
  }
  const auto shown = run_command(folder.path, SAMTAL_MINNE_PROGRAM,
                                 {"visa", "fifo.bin"}, {}, short_run);
  EXPECT_EQ(shown.output, "");
  EXPECT_EQ(shown.exit_status, 0);
  const auto built = run_command(folder.path, SAMTAL_MINNE_PROGRAM,
                                 {"bygg", "minne.txt", "fifo.bin"}, {}, short_run);
  EXPECT_FALSE(built.hung);
  EXPECT_EQ(built.errors, "samtal-minne: kan inte spara fifo.bin: inte en vanlig fil\n");
  EXPECT_EQ(built.exit_status, 2);

  // With a reader (this test), the saves write into the FIFO.
  const int reader = ::open((folder / "fifo.bin").c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  const auto talked = run_samtal(folder.path, talk_and_save_as("fifo"), short_run);
  EXPECT_EQ(talked.output, hej_saved);
  EXPECT_EQ(run_command(folder.path, SAMTAL_MINNE_PROGRAM,
                        {"bygg", "minne.txt", "fifo.bin"}, {}, short_run)
                .exit_status,
            2);
  char bytes[64];
  const ssize_t n = ::read(reader, bytes, sizeof bytes);
  ::close(reader);
  EXPECT_EQ(std::string(bytes, static_cast<std::size_t>(std::max<ssize_t>(n, 0))), hej_file);
  // The second save to tom.bin kept the first as its backup; a FIFO has none.
  EXPECT_EQ(folder_entries(folder.path),
            (std::vector<std::string>{"fifo.bin", "minne.txt", "tom.bin", "tom.bin~"}));
}

// `with` with the first `part` taken out once; empty when it is not in it.
std::string without(const std::string& with, const std::string& part) {
  const auto at = with.find(part);
  if (at == std::string::npos) return {};
  return with.substr(0, at) + with.substr(at + part.size());
}

// Names that lead to the program's own output through a descriptor: the
// memory goes into that output (a pipe here), among the program's texts.
// samtal-minne refuses them, as every memory file it would write that is not
// a regular file.
TEST(save_target, a_descriptor_is_written_through) {
  temp_folder folder;
  write_file(folder / "minne.txt", "hej\n");
  for (const char* to : {"/dev/stdout", "/proc/self/fd/1", "/dev/fd/1"}) {
    ASSERT_EQ(::symlink(to, (folder / "ut.bin").c_str()), 0);
    const auto run = run_samtal(folder.path, talk_and_save_as("ut"), short_run);
    EXPECT_EQ(without(run.output, hej_file), hej_saved) << to;
    EXPECT_EQ(run.exit_status, 0) << to;

    const auto built = run_command(folder.path, SAMTAL_MINNE_PROGRAM,
                                   {"bygg", "minne.txt", "ut.bin"}, {}, short_run);
    EXPECT_EQ(built.output, "") << to;
    EXPECT_EQ(built.errors, "samtal-minne: kan inte spara ut.bin: inte en vanlig fil\n") << to;
    EXPECT_EQ(built.exit_status, 2) << to;
    ::unlink((folder / "ut.bin").c_str());
  }
  const auto to_errors = run_command(folder.path, SAMTAL_MINNE_PROGRAM,
                                     {"bygg", "minne.txt", "/dev/stderr"}, {}, short_run);
  EXPECT_EQ(to_errors.errors, "samtal-minne: kan inte spara /dev/stderr: inte en vanlig fil\n");
  EXPECT_EQ(to_errors.exit_status, 2);

  // Standard output a regular file: the memory is added at its end through
  // the descriptor, and the file is neither replaced nor cut.
  // Opened for adding (>>) or from its start (>), the memory and the texts
  // share the descriptor: neither writes over the other.
  ASSERT_EQ(::symlink("/dev/stdout", (folder / "ut.bin").c_str()), 0);
  for (const auto& [redirect, kept] : {std::pair{">>", "f\xF6re\n"}, std::pair{">", ""}}) {
    write_file(folder / "ut.txt", "f\xF6re\n");
    struct stat before, after;
    ASSERT_EQ(::stat((folder / "ut.txt").c_str(), &before), 0);
    const auto run = run_command(
        folder.path, "/bin/sh",
        {"-c", std::string("exec \"$0\" ") + redirect + " ut.txt", SAMTAL_PROGRAM},
        talk_and_save_as("ut"), short_run);
    EXPECT_EQ(run.exit_status, 0) << redirect;
    ASSERT_EQ(::stat((folder / "ut.txt").c_str(), &after), 0);
    EXPECT_TRUE(before.st_ino == after.st_ino) << redirect;
    const std::string written = read_file(folder / "ut.txt");
    EXPECT_NE(written.find(hej_file), std::string::npos) << redirect;
    EXPECT_EQ(without(written, hej_file), kept + hej_saved) << redirect;
  }
  EXPECT_EQ(folder_entries(folder.path),
            (std::vector<std::string>{"minne.txt", "ut.bin", "ut.txt"}));
}

// A terminal (a pseudo-terminal, in raw mode so that no byte is changed on
// the way) is written through, and its bytes are the memory's.
TEST(save_target, a_terminal_is_written_through) {
  temp_folder folder;
  int terminal = -1;
  int device = -1;
  char device_name[PATH_MAX];
  ASSERT_EQ(::openpty(&terminal, &device, device_name, nullptr, nullptr), 0);
  termios raw{};
  ASSERT_EQ(::tcgetattr(device, &raw), 0);
  ::cfmakeraw(&raw);
  ASSERT_EQ(::tcsetattr(device, TCSANOW, &raw), 0);
  ASSERT_EQ(::symlink(device_name, (folder / "tty.bin").c_str()), 0);

  const auto run = run_samtal(folder.path, talk_and_save_as("tty"), short_run);
  EXPECT_EQ(run.output, hej_saved);
  // The program has ended: what it wrote waits at the terminal.
  ASSERT_EQ(::fcntl(terminal, F_SETFL, O_NONBLOCK), 0);
  char bytes[64];
  const ssize_t n = ::read(terminal, bytes, sizeof bytes);
  EXPECT_EQ(std::string(bytes, static_cast<std::size_t>(std::max<ssize_t>(n, 0))), hej_file);
  ::close(device);
  ::close(terminal);
  EXPECT_EQ(folder_entries(folder.path), std::vector<std::string>{"tty.bin"});
}

// A name as long as the system allows (PATH_MAX with its NUL) is saved and
// loaded: the temporary file beside it is named relative to the folder, so
// its name adds nothing to the length.
TEST(save_target, a_name_as_long_as_the_system_allows_works) {
  temp_folder folder;
  std::string deep = folder.path;
  const std::size_t longest = PATH_MAX - 1 - std::string("/m.bin").size();
  while (deep.size() < longest) {
    const std::size_t part = std::min<std::size_t>(200, longest - deep.size() - 1);
    deep += "/" + std::string(part, 'd');
    ASSERT_EQ(::mkdir(deep.c_str(), 0755), 0) << std::strerror(errno);
  }
  ASSERT_EQ(deep.size(), longest);
  const std::string name = deep + "/m";
  ASSERT_EQ((name + ".bin").size(), static_cast<std::size_t>(PATH_MAX - 1));

  const auto saved_run = run_samtal(folder.path, talk_and_save_as(name), short_run);
  EXPECT_EQ(saved_run.output, hej_saved);
  EXPECT_EQ(read_file(name + ".bin"), hej_file);
  const auto loaded = run_samtal(folder.path, "1 " + name + " 3 " + name + " 4", short_run);
  EXPECT_EQ(loaded.output,
            menu + load_prompt + reading + menu + save_prompt + saved(1) + menu);
  EXPECT_EQ(read_file(name + ".bin"), hej_file);
  const auto built = run_command(folder.path, SAMTAL_MINNE_PROGRAM,
                                 {"bygg", "-", name + ".bin"}, "hej\n  hej\n", short_run);
  EXPECT_EQ(built.exit_status, 0) << built.errors;
  const auto shown = run_command(folder.path, SAMTAL_MINNE_PROGRAM,
                                 {"visa", name + ".bin"}, {}, short_run);
  EXPECT_EQ(shown.output, "hej\n  hej\n");
  EXPECT_EQ(folder_entries(deep), (std::vector<std::string>{"m.bin", "m.bin~"}));
}

}  // namespace
}  // namespace samtal
