// Where the benchmarks keep their data: generated memory files and scripts in
// one folder, made once per run.
#ifndef SAMTAL_BENCH_BENCH_FILES_H
#define SAMTAL_BENCH_BENCH_FILES_H

#include <cstdint>
#include <string>

namespace samtal::bench {

// The benchmark folder: $SAMTAL_BENCH_DIR, else a fresh folder in /tmp
// (removed at exit). The memory files are written there once and read once,
// so that the loads measured read a warm file.
const std::string& bench_folder();

// The name (without ".bin") of a generated memory file of `nodes` nodes in
// the benchmark folder, written on first use: within the format's limit, or
// beyond it (`deep`), with a trailer.
std::string memory_file_name(std::uint64_t nodes, bool deep = false);

// The name (without ".bin") of a generated memory file of one top-level list
// of `sentences` sentences in the benchmark folder, written on first use.
std::string list_file_name(std::uint64_t sentences);

// Resident memory of this process, in bytes.
std::uint64_t resident_bytes();

// The most resident memory this process has had, in bytes, since it started
// or since reset_peak_resident (which Linux offers through
// /proc/self/clear_refs); 0 where the system does not tell.
std::uint64_t peak_resident_bytes();
void reset_peak_resident();

}  // namespace samtal::bench

#endif
