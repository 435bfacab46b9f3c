// Any standard input to the whole program: the real menu, file prompts,
// conversation and saves, with the input and output in memory and the files
// in a folder of their own. Every input must end the program with status 0,
// never read or write out of bounds, and never leave a temporary file behind.
//
// The folder is made fresh for each input and holds one memory file,
// minne.bin (top-level sentences 'hej' and 'god morgon', 'hej' with the
// reply 'tjena'), so that loads find something. A '/' in the input is read
// as '_', so every name the input gives stays inside the folder.
//
// Saves fsync, so the folder lives in memory: as root the target mounts a
// tmpfs of 64 KiB there in a mount namespace of its own (gone with the
// process), which also keeps a chain of saves and loads from growing the
// memory without bound and makes big saves fail for want of space. Where no
// tmpfs can be mounted it is a plain folder under /dev/shm, and a file-size
// limit of the same 64 KiB bounds what a save can write instead.
#include <dirent.h>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/program.h"
#include "saving/file_replacement.h"
#include "saving/memory_save.h"
#include "store/node.h"

namespace samtal {
namespace {

constexpr std::size_t largest_input = 4096;
constexpr rlim_t largest_file = 64 << 10;  // also the size of the tmpfs

const unsigned char worked_example[] = {
    0x8D, 0xED, 0xB5, 0xA0, 0xF7, 0xC6, 0xB0, 0x3E, 'h', 'e', 'j', 0, 0,
    0x8E, 0xED, 0xB5, 0xA0, 0xF7, 0xC6, 0xC0, 0x3E, 'g', 'o', 'd', ' ', 0,
    0x55, 0xE4, 0x10, 0x71, 0x73, 0x2A, 0xD9, 0x3E, 'm', 'o', 'r', 'g', 0,
    0x40, 0xAB, 0xCC, 0x94, 0xD6, 0xDF, 0xF2, 0x3E, 'o', 'n', 0, 0, 0,
    0x8D, 0xED, 0xB5, 0xA0, 0xF7, 0xC6, 0xD0, 0x3E, 't', 'j', 'e', 'n', 0,
    0x54, 0xE4, 0x10, 0x71, 0x73, 0x2A, 0xE9, 0x3E, 'a', 0, 0, 0, 0};

std::string folder;
bool folder_mounted = false;
int first_folder = -1;  // the working folder the fuzzer started in

void fail(const char* what, const std::string& detail = "") {
  std::fprintf(stderr, "console target: %s %s\n", what, detail.c_str());
  std::abort();
}

std::vector<std::string> entries() {
  std::vector<std::string> names;
  DIR* d = ::opendir(".");
  if (d == nullptr) fail("cannot read the folder");
  while (const dirent* e = ::readdir(d)) {
    if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) {
      names.emplace_back(e->d_name);
    }
  }
  ::closedir(d);
  return names;
}

// Removes whatever the last input left (files, and folders a save may have
// been refused at, though the program makes none).
void empty_folder() {
  for (const auto& name : entries()) {
    if (::unlink(name.c_str()) != 0 && ::rmdir(name.c_str()) != 0) {
      fail("cannot remove", name);
    }
  }
}

void write_example() {
  const int fd = ::open("minne.bin", O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0 || ::write(fd, worked_example, sizeof worked_example) !=
                    static_cast<ssize_t>(sizeof worked_example)) {
    fail("cannot write minne.bin");
  }
  ::close(fd);
}

void remove_folder() {
  if (::chdir(folder.c_str()) == 0) empty_folder();
  if (::fchdir(first_folder) != 0) return;
  if (folder_mounted) ::umount2(folder.c_str(), MNT_DETACH);
  ::rmdir(folder.c_str());
}

// A small tmpfs at the folder, seen by this process alone.
bool mount_small_tmpfs() {
  if (::geteuid() != 0 || ::unshare(CLONE_NEWNS) != 0) return false;
  if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return false;
  return ::mount("samtal-fuzz", folder.c_str(), "tmpfs", MS_NOSUID | MS_NODEV,
                 "size=64k,mode=0700") == 0;
}

}  // namespace
}  // namespace samtal

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  using namespace samtal;
  std::string templ = "/dev/shm/samtal-console-fuzz-XXXXXX";
  if (::mkdtemp(templ.data()) == nullptr) {
    templ = "/tmp/samtal-console-fuzz-XXXXXX";
    if (::mkdtemp(templ.data()) == nullptr) fail("cannot make a folder");
  }
  folder = templ;
  folder_mounted = mount_small_tmpfs();
  if (!folder_mounted) {
    // A save that would grow a file past the limit then fails as on a full
    // disk (a save ignores SIGXFSZ, so the write fails with EFBIG), and
    // memories stay as small.
    const rlimit small_files{largest_file, largest_file};
    if (::setrlimit(RLIMIT_FSIZE, &small_files) != 0) fail("cannot limit file sizes");
  }
  first_folder = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (first_folder < 0) fail("cannot open the working folder");
  std::fprintf(stderr, "console target: files in %s%s\n", folder.c_str(),
               folder_mounted ? " (a tmpfs of 64 KiB)" : " (files of at most 64 KiB)");
  std::atexit(remove_folder);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace samtal;
  if (size > largest_input) return -1;
  std::string input(reinterpret_cast<const char*>(data), size);
  std::replace(input.begin(), input.end(), '/', '_');

  // Only while the program runs is the working folder the target's own, so
  // that the fuzzer's relative paths (corpus, logs, artifacts) keep their
  // meaning. A crash report's artifact is written while it is, so give the
  // fuzzer an absolute -artifact_prefix.
  if (::chdir(folder.c_str()) != 0) fail("cannot enter", folder);
  empty_folder();
  write_example();
  reuse_all_nodes();

  console c;
  open_memory_console(c, std::move(input));
  if (run_program(c, "") != 0) fail("the program ended with a status other than 0");
  const std::string suffix(memory_file_suffix);
  const std::string backup = suffix + backup_suffix;
  for (const auto& name : entries()) {
    // A temporary file is ".samtal-" and six letters or digits; every name
    // the program saves to ends in ".bin", and the memory a save replaced
    // is kept as that name and "~".
    const bool saved = name.ends_with(suffix) || name.ends_with(backup);
    if (!saved) fail("a file other than a memory file or its backup was left:", name);
  }
  if (::fchdir(first_folder) != 0) fail("cannot go back to the working folder");
  return 0;
}
