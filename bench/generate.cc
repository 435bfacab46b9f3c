// samtal-generate: writes benchmark data to standard output.
//   samtal-generate memory NODES [SEED]
//     a memory file of exactly NODES nodes, every node at most 32 links from
//     the first record, so that it reads back unchanged;
//   samtal-generate deep-memory NODES [SEED]
//     the same kind of memory with nodes up to 48 links deep, its file with
//     a trailer;
//   samtal-generate list SENTENCES [SEED]
//     a memory of one top-level list of SENTENCES different sentences;
//   samtal-generate script LINES DISTINCT NAME [SEED]
//     the program's standard input for a conversation of LINES lines drawn
//     from DISTINCT different ones, then the quit word and the file name NAME.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "bench/generated.h"
#include "posix/file_io.h"

namespace {

bool parse(const char* text, std::uint64_t& value) {
  char* end = nullptr;
  value = std::strtoull(text, &end, 10);
  return *text != '\0' && *end == '\0';
}

int usage() {
  std::fputs(
      "usage: samtal-generate memory NODES [SEED]\n"
      "       samtal-generate deep-memory NODES [SEED]\n"
      "       samtal-generate list SENTENCES [SEED]\n"
      "       samtal-generate script LINES DISTINCT NAME [SEED]\n",
      stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace samtal::bench;
  const std::string_view what = argc > 1 ? argv[1] : "";
  std::uint64_t a = 0, b = 0, seed = 1;
  if ((what == "memory" || what == "deep-memory" || what == "list") &&
      (argc == 3 || argc == 4) && parse(argv[2], a) &&
      (argc == 3 || parse(argv[3], seed))) {
    const auto seed32 = static_cast<std::uint32_t>(seed);
    const auto file =
        what == "list" ? generated_list_file(a, seed32)
                       : generated_memory_file(a, seed32,
                                               what == "memory" ? generated_depth
                                                                : generated_deep_depth);
    return samtal::write_all(1, file) ? 0 : 1;
  }
  if (what == "script" && (argc == 5 || argc == 6) && parse(argv[2], a) &&
      parse(argv[3], b) && b > 0 && b <= a &&
      (argc == 5 || parse(argv[5], seed))) {
    const auto script =
        generated_script(a, b, argv[4], static_cast<std::uint32_t>(seed));
    return samtal::write_all(1, script) ? 0 : 1;
  }
  return usage();
}
