// samtal-tool-speed: samtal-minne beside the program doing the same work,
// each run a fresh process, run RUNS times (5 unless given): the median wall
// time and the median peak resident memory of each, and the tool's share of
// the program's.
//
//   samtal-tool-speed [RUNS]
//     lär of 70,000 generated lines in dialogues of 2 to 6 lines, beside the
//     program filing the same lines typed in one conversation (both find or
//     add each line once, and save); förena of two generated memories of 5M
//     nodes each, beside the program loading both and saving them.
//   samtal-tool-speed memory FILE [RUNS]
//     kontrollera, visa, visa --json, dot, svar and sök of the memory file
//     FILE (a path ending in .bin), beside the program loading it and
//     ending.
//
// Data is written to the benchmark folder ($SAMTAL_BENCH_DIR, else a fresh
// folder in /tmp); the tool's and the program's output is thrown away.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/bench_files.h"
#include "bench/generated.h"
#include "posix/file_io.h"

namespace {

using namespace samtal;
using namespace samtal::bench;

struct measure {
  double seconds = 0;
  double peak_mib = 0;
};

// What one run of a program is given: its arguments, its standard input (a
// file; none: /dev/null) and the files to remove before it starts, so that
// every run writes anew.
struct run_of {
  std::vector<std::string> arguments;  // the program first
  std::string input;
  std::vector<std::string> removed;
};

measure run_once(const run_of& run) {
  for (const auto& name : run.removed) {
    ::unlink(name.c_str());
    ::unlink((name + "~").c_str());
  }
  std::vector<char*> argv;
  for (const auto& argument : run.arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  const auto start = std::chrono::steady_clock::now();
  const pid_t child = ::fork();
  if (child == 0) {
    const int in = ::open(run.input.empty() ? "/dev/null" : run.input.c_str(), O_RDONLY);
    const int out = ::open("/dev/null", O_WRONLY);
    if (in < 0 || out < 0 || ::chdir(bench_folder().c_str()) != 0) ::_exit(127);
    ::dup2(in, 0);
    ::dup2(out, 1);
    ::dup2(out, 2);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  int status = 0;
  rusage usage{};
  if (child < 0 || ::wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) ||
      WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "%s failed\n", run.arguments[0].c_str());
    std::exit(1);
  }
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  return {took.count(), static_cast<double>(usage.ru_maxrss) / 1024.0};
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Runs `run` `runs` times, after one run not counted (the files warm).
measure median_of(const run_of& run, int runs) {
  run_once(run);
  std::vector<double> seconds, peaks;
  for (int i = 0; i < runs; ++i) {
    const measure m = run_once(run);
    seconds.push_back(m.seconds);
    peaks.push_back(m.peak_mib);
  }
  return {median(seconds), median(peaks)};
}

void write_whole(const std::string& path, const std::string& bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0 || !write_all(fd, bytes) || ::close(fd) != 0) {
    std::perror(path.c_str());
    std::exit(1);
  }
}

void print_row(const char* what, const measure& m) {
  std::printf("  %-52s %9.3f s %9.1f MiB\n", what, m.seconds, m.peak_mib);
}

void print_share(const measure& tool, const measure& program) {
  std::printf("  %-52s %9.2fx %9.2fx\n", "the tool against the program", tool.seconds / program.seconds,
              tool.peak_mib / program.peak_mib);
}

const std::string program = SAMTAL_PROGRAM;
const std::string minne = SAMTAL_MINNE_PROGRAM;

int teach_and_join(int runs) {
  const std::string folder = bench_folder();
  const std::uint64_t lines = 70'000, distinct = 35'000;
  write_whole(folder + "/dialoger.txt", generated_dialogues(lines, distinct, 1));
  write_whole(folder + "/samtal.txt", generated_script(lines, distinct, "samtalet", 1));
  const std::uint64_t nodes = 5'000'000;
  write_whole(folder + "/a.bin", generated_memory_file(nodes, 1));
  write_whole(folder + "/b.bin", generated_memory_file(nodes, 2));

  std::printf("%d runs each, medians: wall time, peak resident memory\n", runs);
  std::printf("%llu lines in dialogues of 2 to 6:\n", static_cast<unsigned long long>(lines));
  // The lines are ISO 8859-1, as the program reads them from a pipe.
  const measure taught = median_of({{minne, "l\xC3\xA4r", "--latin1", "dialoger.txt", "dialoger.bin"},
                                    "",
                                    {folder + "/dialoger.bin"}},
                                   runs);
  const measure talked =
      median_of({{program}, folder + "/samtal.txt", {folder + "/samtalet.bin"}}, runs);
  print_row("samtal-minne l\xC3\xA4r --latin1 dialoger.txt dialoger.bin", taught);
  print_row("samtal < the same lines in one conversation", talked);
  print_share(taught, talked);

  std::printf("two memories of %llu nodes:\n", static_cast<unsigned long long>(nodes));
  write_whole(folder + "/ladda.txt", "1\na\n1\nb\n3\nladdat\n4\n");
  const measure joined = median_of(
      {{minne, "f\xC3\xB6rena", "a.bin", "b.bin", "ut.bin"}, "", {folder + "/ut.bin"}}, runs);
  const measure loaded =
      median_of({{program}, folder + "/ladda.txt", {folder + "/laddat.bin"}}, runs);
  print_row("samtal-minne f\xC3\xB6rena a.bin b.bin ut.bin", joined);
  print_row("samtal: load a, load b, save", loaded);
  print_share(joined, loaded);
  const measure itself = median_of(
      {{minne, "f\xC3\xB6rena", "a.bin", "a.bin", "ut.bin"}, "", {folder + "/ut.bin"}}, runs);
  print_row("samtal-minne f\xC3\xB6rena a.bin a.bin ut.bin (all shared)", itself);
  return 0;
}

int tool_on(const std::string& file, int runs) {
  if (file.size() < 4 || file.compare(file.size() - 4, 4, ".bin") != 0) return 2;
  const std::string folder = bench_folder();
  write_whole(folder + "/ladda-en.txt", "1\n" + file.substr(0, file.size() - 4) + "\n4\n");
  std::printf("%s, %d runs each, medians: wall time, peak resident memory\n", file.c_str(),
              runs);
  const measure loaded = median_of({{program}, folder + "/ladda-en.txt", {}}, runs);
  print_row("samtal: load it and end", loaded);
  // The commands that read the memory and change nothing, "FILE" standing
  // for the file ("jag" is a word of every generated memory).
  const std::vector<std::vector<std::string>> commands = {
      {"kontrollera", "FILE"}, {"visa", "FILE"}, {"visa", "--json", "FILE"},
      {"dot", "FILE"},         {"svar", "FILE"}, {"s\xC3\xB6k", "FILE", "jag"},
  };
  for (const auto& command : commands) {
    std::vector<std::string> arguments{minne};
    std::string shown = "samtal-minne";
    for (const std::string& word : command) {
      arguments.push_back(word == "FILE" ? file : word);
      shown += " " + arguments.back();
    }
    const measure m = median_of({arguments, "", {}}, runs);
    print_row(shown.c_str(), m);
    print_share(m, loaded);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string first = argc > 1 ? argv[1] : "";
  if (first == "memory" && (argc == 3 || argc == 4)) {
    return tool_on(argv[2], argc == 4 ? std::atoi(argv[3]) : 5);
  }
  if (argc <= 2) return teach_and_join(argc == 2 ? std::atoi(argv[1]) : 5);
  std::fputs("usage: samtal-tool-speed [RUNS]\n"
             "       samtal-tool-speed memory FILE.bin [RUNS]\n",
             stderr);
  return 2;
}
