// Helpers shared by the tests: building and describing memories, files and
// temporary folders.
#ifndef SAMTAL_TESTS_TEST_MEMORY_H
#define SAMTAL_TESTS_TEST_MEMORY_H

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "store/node.h"

namespace samtal::testing {

// Starts again from an empty memory (the old nodes stay allocated, as all
// nodes do until the process ends).
void forget_memory();

// The tree as text: each sentence on a line of its own, indented by two
// blanks per reply level, chunks separated by '|'.
std::string describe(node_ref first);

// The chunk texts of the sentence starting at `first`.
std::vector<std::string> chunks_of(node_ref first);

// The last chunk of the sentence starting at `first`.
node_ref last_chunk(node_ref first);

// For every node under `first`, keyed by its text, the path of links that
// leads to it from `first` ('s' sibling, 'n' next, 'r' reply). Texts must be
// unique.
std::map<std::string, std::string> paths_by_text(node_ref first);

// One record's bytes: the key as 8 little-endian bytes, then five text bytes
// (`text` padded with NULs).
std::string record(double key, std::string_view text);

std::string read_file(const std::string& path);
void write_file(const std::string& path, std::string_view bytes);
bool file_exists(const std::string& path);
std::vector<std::string> folder_entries(const std::string& folder);

// `count` divided by N where SAMTAL_TEST_SCALE_DOWN=N is set: the sizes of
// the largest tests, made smaller for runs under a slow checker such as
// valgrind.
int scaled(int count);

// A fresh folder, removed with all it holds when the object goes.
struct temp_folder {
  std::string path;
  temp_folder();
  ~temp_folder();
  temp_folder(const temp_folder&) = delete;
  temp_folder& operator=(const temp_folder&) = delete;
  std::string operator/(std::string_view name) const;
};

}  // namespace samtal::testing

#endif
