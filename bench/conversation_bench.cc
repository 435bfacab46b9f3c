// The real program, run as a user would run it: a long conversation script
// piped into it, and a large memory file loaded and saved. Each run is a
// fresh process. (What the runs' memory peaks at, samtal-memory-use tells,
// or /usr/bin/time -v: a process started from this one, large as it is,
// would be charged with this one's peak.)
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include "bench/bench_files.h"
#include "bench/generated.h"

extern char** environ;

namespace samtal::bench {

namespace {

std::string write_script(const std::string& name, const std::string& text) {
  const std::string path = bench_folder() + "/" + name;
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0 || ::write(fd, text.data(), text.size()) !=
                    static_cast<ssize_t>(text.size())) {
    std::abort();
  }
  ::close(fd);
  return path;
}

// Runs `program` with `arguments` in the benchmark folder with the file
// `input` as its standard input and its output thrown away; false unless it
// exits with 0.
bool run(const char* program, const std::string& input,
         std::vector<std::string> arguments = {}) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, input.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addchdir_np(&actions, bench_folder().c_str());
  std::vector<char*> argv{const_cast<char*>(program)};
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int failed = posix_spawn(&pid, program, &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  return failed == 0 && ::waitpid(pid, &status, 0) == pid &&
         WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void set_record_rate(benchmark::State& state, std::uint64_t records) {
  state.counters["records/s"] = benchmark::Counter(
      static_cast<double>(records), benchmark::Counter::kIsIterationInvariantRate);
  state.counters["ns/record"] = benchmark::Counter(
      static_cast<double>(records),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// A conversation of range(0) lines drawn from range(1) different ones, then
// the quit word and a save of what was learnt.
void conversation(benchmark::State& state, const char* program) {
  const auto lines = static_cast<std::uint64_t>(state.range(0));
  const auto distinct = static_cast<std::uint64_t>(state.range(1));
  const std::string script = write_script(
      "script-" + std::to_string(lines) + "-" + std::to_string(distinct),
      generated_script(lines, distinct, "samtal", 1));
  for (auto _ : state) {
    if (!run(program, script)) state.SkipWithError("the program failed");
  }
  state.counters["lines/s"] = benchmark::Counter(
      static_cast<double>(lines), benchmark::Counter::kIsIterationInvariantRate);
}

// The program started, a memory file of range(0) nodes loaded (range(1): 0,
// within the format's limit; 1, beyond it, with a trailer), and ended;
// compare with program_start for the load's share, and with load_floor for
// what no load can beat.
void program_load(benchmark::State& state) {
  const auto nodes = static_cast<std::uint64_t>(state.range(0));
  const std::string name = memory_file_name(nodes, state.range(1) != 0);
  const std::string script = write_script(
      "load-" + std::to_string(nodes) + "-" + std::to_string(state.range(1)),
      "1\n" + name + "\n4\n");
  for (auto _ : state) {
    if (!run(SAMTAL_PROGRAM, script)) state.SkipWithError("the program failed");
  }
  set_record_rate(state, nodes);
}

// The floor of a load of the same file (bench/load_floor.cc), in a fresh
// process as program_load.
void load_floor(benchmark::State& state) {
  const auto nodes = static_cast<std::uint64_t>(state.range(0));
  const std::string name = memory_file_name(nodes, state.range(1) != 0);
  const std::string no_input = write_script("empty", "");
  for (auto _ : state) {
    if (!run(SAMTAL_LOAD_FLOOR_PROGRAM, no_input, {name})) {
      state.SkipWithError("the floor program failed");
    }
  }
  set_record_rate(state, nodes);
}

// The load and its floor side by side, on the same file, each run a fresh
// process: every iteration runs the floor program and then the program, so
// that both meet the machine as it is at that moment, after one untimed run
// of each. The time is the load's; `floor_ms` is the floor's, and
// `times_floor` how many times the floor's time the load takes, over all
// iterations.
void load_beside_floor(benchmark::State& state) {
  const auto nodes = static_cast<std::uint64_t>(state.range(0));
  const std::string name = memory_file_name(nodes, state.range(1) != 0);
  const std::string script = write_script(
      "load-" + std::to_string(nodes) + "-" + std::to_string(state.range(1)),
      "1\n" + name + "\n4\n");
  const std::string no_input = write_script("empty", "");
  const auto floor = [&] { return run(SAMTAL_LOAD_FLOOR_PROGRAM, no_input, {name}); };
  const auto load = [&] { return run(SAMTAL_PROGRAM, script); };
  const auto seconds = [](auto&& program, bool& ran) {
    const auto start = std::chrono::steady_clock::now();
    ran = program();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  };
  if (!floor() || !load()) state.SkipWithError("a program failed");
  double floor_seconds = 0.0, load_seconds = 0.0;
  for (auto _ : state) {
    bool floor_ran = false, load_ran = false;
    floor_seconds += seconds(floor, floor_ran);
    const double this_load = seconds(load, load_ran);
    load_seconds += this_load;
    state.SetIterationTime(this_load);
    if (!floor_ran || !load_ran) state.SkipWithError("a program failed");
  }
  const auto iterations = static_cast<double>(state.iterations());
  state.counters["floor_ms"] = 1e3 * floor_seconds / iterations;
  state.counters["times_floor"] = floor_seconds > 0.0 ? load_seconds / floor_seconds : 0.0;
  set_record_rate(state, nodes);
}

// The program started, a memory file loaded and saved again, and ended.
// range(0) nodes as for program_load, or, with range(1) = 2, a top-level
// list of range(0) sentences.
void program_save(benchmark::State& state) {
  const auto size = static_cast<std::uint64_t>(state.range(0));
  const std::string name = state.range(1) == 2 ? list_file_name(size)
                                               : memory_file_name(size, state.range(1) != 0);
  const std::string script = write_script(
      "save-" + std::to_string(size) + "-" + std::to_string(state.range(1)),
      "1\n" + name + "\n3\n" + bench_folder() + "/saved\n4\n");
  for (auto _ : state) {
    if (!run(SAMTAL_PROGRAM, script)) state.SkipWithError("the program failed");
  }
}

// The program started with a top-level list of range(0) sentences loaded
// from a file, then range(1): 0, ended at the menu; 1, one line typed in a
// conversation, which indexes the whole list, is filed and answered, and the
// input ends. The difference is what the first answer costs.
void program_first_answer(benchmark::State& state) {
  const auto sentences = static_cast<std::uint64_t>(state.range(0));
  const bool talk = state.range(1) != 0;
  const std::string name = list_file_name(sentences);
  const std::string script =
      write_script("list-" + std::to_string(sentences) + (talk ? "-talk" : "-quit"),
                   "1\n" + name + (talk ? "\n2\nhej\n" : "\n4\n"));
  for (auto _ : state) {
    if (!run(SAMTAL_PROGRAM, script)) state.SkipWithError("the program failed");
  }
}

void program_start(benchmark::State& state) {
  const std::string script = write_script("quit", "4\n");
  for (auto _ : state) {
    if (!run(SAMTAL_PROGRAM, script)) state.SkipWithError("the program failed");
  }
}

BENCHMARK_CAPTURE(conversation, indexed, SAMTAL_PROGRAM)
    ->Args({10'000, 5'000})->Args({40'000, 20'000})
    ->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(conversation, scan, SAMTAL_SCANNING_PROGRAM)
    ->Args({10'000, 5'000})->Args({40'000, 20'000})
    ->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(program_first_answer)->Args({3'000'000, 0})->Args({3'000'000, 1})
    ->Iterations(5)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(program_start)->Iterations(20)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(program_load)->Args({5'000'000, 0})->Args({24'000'000, 1})
    ->Iterations(5)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(load_floor)->Args({5'000'000, 0})->Args({24'000'000, 1})
    ->Iterations(5)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(load_beside_floor)->Args({5'000'000, 0})->Args({24'000'000, 1})
    ->Iterations(9)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(program_save)->Args({5'000'000, 0})->Args({24'000'000, 1})->Args({3'000'000, 2})
    ->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

}  // namespace samtal::bench
