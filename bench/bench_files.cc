/*
 * Gives the benchmarks their data folder and files, and reads this process's memory use from
 * /proc. The first request for a file chooses the folder, generates the bytes and writes them;
 * later requests with the same arguments only look the name up. Generating a file uses the
 * process's own nodes and then gives them all up for reuse, so a name must first be asked for
 * while memory_root is empty. A failure to write ends the process.
 */
#include "bench/bench_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>

#include "bench/generated.h"
#include "posix/file_io.h"

namespace samtal::bench {

namespace {

// Set only when mkdtemp made the folder, so a folder given through SAMTAL_BENCH_DIR stays in place
// at exit.
std::string made_folder;

void remove_made_folder() {
  std::error_code ignored;
  std::filesystem::remove_all(made_folder, ignored);
}

void write_whole(const std::string& path, const std::string& bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // On the disk before any benchmark reads it, so that no writing back of
  // its pages goes on while a benchmark runs.
  if (fd < 0 || !write_all(fd, bytes) || ::fsync(fd) != 0) {
    std::perror(path.c_str());
    std::exit(1);
  }
  ::close(fd);
}

}  // namespace

const std::string& bench_folder() {
  static const std::string folder = [] {
    if (const char* given = std::getenv("SAMTAL_BENCH_DIR")) {
      std::filesystem::create_directories(given);
      return std::string(given);
    }
    std::string path = "/tmp/samtal-bench-XXXXXX";
    if (::mkdtemp(path.data()) == nullptr) {
      std::perror("mkdtemp");
      std::exit(1);
    }
    made_folder = path;
    std::atexit(remove_made_folder);
    return path;
  }();
  return folder;
}

std::string memory_file_name(std::uint64_t nodes, bool deep) {
  static std::map<std::pair<std::uint64_t, bool>, std::string> made;
  // A new key gets an empty string, which marks a file not yet written; the reference lets the
  // assignment below fill the entry.
  auto& name = made[{nodes, deep}];
  if (name.empty()) {
    name = bench_folder() + "/memory-" + std::to_string(nodes) + (deep ? "-deep" : "");
    write_whole(name + ".bin",
                generated_memory_file(nodes, 1,
                                      deep ? generated_deep_depth : generated_depth));
  }
  return name;
}

std::string list_file_name(std::uint64_t sentences) {
  static std::map<std::uint64_t, std::string> made;
  auto& name = made[sentences];
  if (name.empty()) {
    name = bench_folder() + "/list-" + std::to_string(sentences);
    write_whole(name + ".bin", generated_list_file(sentences, 1));
  }
  return name;
}

std::uint64_t resident_bytes() {
  long pages = 0, resident = 0;
  if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return static_cast<std::uint64_t>(resident) *
         static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
}

std::uint64_t peak_resident_bytes() {
  unsigned long long kib = 0;
  if (std::FILE* f = std::fopen("/proc/self/status", "r")) {
    char line[256];
    while (std::fgets(line, sizeof line, f) != nullptr) {
      // Other lines do not match and leave kib at 0, which is also the result when the file cannot
      // be opened.
      if (std::sscanf(line, "VmHWM: %llu kB", &kib) == 1) break;
    }
    std::fclose(f);
  }
  return static_cast<std::uint64_t>(kib) * 1024;
}

void reset_peak_resident() {
  if (std::FILE* f = std::fopen("/proc/self/clear_refs", "w")) {
    std::fputs("5", f);
    std::fclose(f);
  }
}

}  // namespace samtal::bench
