// Loading and saving whole memories, and the disk's own speed for the same
// bytes.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "bench/bench_files.h"
#include "memory_file/file_contents.h"
#include "saving/file_replacement.h"
#include "memory_file/memory_load.h"
#include "saving/memory_save.h"
#include "memory_file/out_of_place.h"
#include "memory_file/record_format.h"
#include "memory_file/record_writer.h"
#include "posix/file_io.h"
#include "store/node.h"

namespace samtal::bench {

namespace {

void set_record_counters(benchmark::State& state, std::uint64_t nodes) {
  state.counters["records/s"] = benchmark::Counter(
      static_cast<double>(nodes), benchmark::Counter::kIsIterationInvariantRate);
  state.counters["bytes"] = static_cast<double>(nodes * record_size);
}

// The second argument of the load and save benchmarks: 0 for a memory
// within the format's limit (its file the records alone), 1 for one beyond
// it (its file with a trailer, read by the trailer's shape).
bool deep_memory(const benchmark::State& state) { return state.range(1) != 0; }

// A whole load into an empty memory: the file read in blocks, every node
// created and linked. Each iteration reuses the nodes of the one before,
// zero-filled again outside the measured time.
void load(benchmark::State& state) {
  const auto nodes = static_cast<std::uint64_t>(state.range(0));
  const std::string file = memory_file_name(nodes, deep_memory(state));
  for (auto _ : state) {
    state.PauseTiming();
    reuse_all_nodes();
    state.ResumeTiming();
    std::string name = file;
    if (!load_memory(name).opened) state.SkipWithError("load failed");
  }
  reuse_all_nodes();
  set_record_counters(state, nodes);
}

// save_memory of a loaded memory: the walk, the writes, the flush to disk and
// the rename (and for a memory beyond the limit, the out-of-place count and
// the trailer).
void save(benchmark::State& state) {
  const auto nodes = static_cast<std::uint64_t>(state.range(0));
  std::string name = memory_file_name(nodes, deep_memory(state));
  reuse_all_nodes();
  load_memory(name);
  const std::string target = bench_folder() + "/saved";
  for (auto _ : state) {
    name = target;
    if (!save_memory(name).written.whole) state.SkipWithError("save failed");
  }
  reuse_all_nodes();
  set_record_counters(state, nodes);
}

// The records of a loaded memory put into memory: the part of a save that
// is the program's own work rather than the system's.
void save_records_in_memory(benchmark::State& state) {
  const auto nodes = static_cast<std::uint64_t>(state.range(0));
  std::string name = memory_file_name(nodes);
  reuse_all_nodes();
  load_memory(name);
  record_writer writer;
  for (auto _ : state) {
    writer.bytes.clear();
    if (write_node(writer, memory_root, first_key) != nodes) {
      state.SkipWithError("records lost");
    }
  }
  reuse_all_nodes();
  set_record_counters(state, nodes);
}

// The save of a memory beyond the limit as it was before the trailer: its
// records written and the file replaced as save_memory does, then the exact
// count of the records out of place, for the warning the save gave. Beside
// save/5000000/1, the same memory saved with its trailer, it shows what the
// trailer costs a save.
void save_deep_without_trailer(benchmark::State& state) {
  const auto nodes = static_cast<std::uint64_t>(state.range(0));
  std::string name = memory_file_name(nodes, true);
  reuse_all_nodes();
  load_memory(name);
  const std::string target = bench_folder() + "/saved.bin";
  for (auto _ : state) {
    file_replacement file;
    if (!begin_replacement(file, target)) state.SkipWithError("cannot create");
    record_writer writer;
    writer.sink = file_sink(file.fd);
    if (write_node(writer, memory_root, first_key) != nodes) {
      state.SkipWithError("records lost");
    }
    if (!flush_records(writer) || !finish_replacement(file)) {
      state.SkipWithError("save failed");
    }
    if (count_records_out_of_place(memory_root) == 0) {
      state.SkipWithError("the memory is within the limit");
    }
  }
  reuse_all_nodes();
  set_record_counters(state, nodes);
}

// A memory beyond the limit saved to memory, in three ways (the second
// argument): 0, its records alone; 1, its records and the exact count of
// those out of place, which is what a save of it wrote and computed before
// the trailer was written; 2, the whole contents a save writes now, the
// trailer included.
void save_deep_records_in_memory(benchmark::State& state) {
  const auto nodes = static_cast<std::uint64_t>(state.range(0));
  const auto way = state.range(1);
  std::string name = memory_file_name(nodes, true);
  reuse_all_nodes();
  load_memory(name);
  record_writer writer;
  for (auto _ : state) {
    writer.bytes.clear();
    writer.largest_key = 0.0;
    std::uint64_t written = 0;
    if (way == 2) {
      written = write_contents(writer, memory_root).records;
    } else {
      written = write_node(writer, memory_root, first_key);
      if (way == 1 && count_records_out_of_place(memory_root) == 0) {
        state.SkipWithError("the memory is within the limit");
      }
    }
    if (written != nodes) state.SkipWithError("records lost");
  }
  reuse_all_nodes();
  set_record_counters(state, nodes);
}

// The same number of bytes written to a file with one write, then flushed to
// disk: what a save cannot beat.
void write_and_fsync(benchmark::State& state) {
  const auto nodes = static_cast<std::uint64_t>(state.range(0));
  const std::vector<unsigned char> bytes(nodes * record_size, 1);
  const std::string path = bench_folder() + "/written.bin";
  for (auto _ : state) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0 || !write_all(fd, bytes.data(), bytes.size()) || ::fsync(fd) != 0) {
      state.SkipWithError("write failed");
    }
    if (fd >= 0) ::close(fd);
  }
  set_record_counters(state, nodes);
}

BENCHMARK(load)->Args({100'000, 0})->Iterations(50)->Unit(benchmark::kMillisecond);
BENCHMARK(load)->Args({1'000'000, 0})->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(load)->Args({5'000'000, 0})->Args({5'000'000, 1})
    ->Iterations(8)->Unit(benchmark::kMillisecond);
BENCHMARK(save)->Args({100'000, 0})->Args({1'000'000, 0})->Args({5'000'000, 0})
    ->Args({5'000'000, 1})->Iterations(5)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(save_deep_without_trailer)->Arg(5'000'000)->Iterations(5)->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(save_deep_records_in_memory)->Args({5'000'000, 0})->Args({5'000'000, 1})
    ->Args({5'000'000, 2})
    ->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(save_records_in_memory)->Arg(100'000)->Arg(1'000'000)->Arg(5'000'000)
    ->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(write_and_fsync)->Arg(100'000)->Arg(1'000'000)->Arg(5'000'000)
    ->Iterations(5)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

}  // namespace samtal::bench
