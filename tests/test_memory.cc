/*
 * Turns node trees into text and link paths that a test can compare, and does the file work around
 * them. The tree walks read nodes through node_at and change none, while forget_memory resets the
 * shared memory_root. File contents are handled as raw bytes, so a record built here can be
 * written into a temp_folder and compared exactly.
 */
#include "tests/test_memory.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "memory_file/record_format.h"
#include "store/sentence.h"

namespace samtal::testing {

void forget_memory() { memory_root = no_node; }

namespace {

// Siblings are looped over and only replies recurse, so the call depth grows with reply levels,
// not with the number of sentences. The replies are taken from the sentence's last chunk.
void describe_list(node_ref first, int depth, std::string& out) {
  for (const node* s = node_at(first); s != nullptr; s = node_at(s->sibling)) {
    out.append(2 * static_cast<std::size_t>(depth), ' ');
    const node* last = s;
    for (const node* c = s; c != nullptr; c = node_at(c->next)) {
      if (c != s) out += '|';
      out += chunk_text(*c);
      last = c;
    }
    out += '\n';
    describe_list(last->reply, depth + 1, out);
  }
}

}  // namespace

std::string describe(node_ref first) {
  std::string out;
  describe_list(first, 0, out);
  return out;
}

std::vector<std::string> chunks_of(node_ref first) {
  std::vector<std::string> chunks;
  for (const node* c = node_at(first); c != nullptr; c = node_at(c->next)) {
    chunks.emplace_back(chunk_text(*c));
  }
  return chunks;
}

node_ref last_chunk(node_ref first) {
  // The first node is dereferenced at once, so `first` must not be no_node.
  node_ref last = first;
  while (node_at(last)->next != no_node) last = node_at(last)->next;
  return last;
}

std::map<std::string, std::string> paths_by_text(node_ref first) {
  std::map<std::string, std::string> paths;
  // An explicit stack keeps long chains off the call stack. Each entry carries its own path, so
  // visiting order does not affect the result: the second chunk of the second sentence gets "sn".
  std::vector<std::pair<const node*, std::string>> pending;
  if (first != no_node) pending.emplace_back(node_at(first), "");
  while (!pending.empty()) {
    auto [n, path] = pending.back();
    pending.pop_back();
    if (!paths.emplace(std::string(chunk_text(*n)), path).second) {
      throw std::logic_error("texts are not unique");
    }
    if (n->sibling) pending.emplace_back(node_at(n->sibling), path + 's');
    if (n->next) pending.emplace_back(node_at(n->next), path + 'n');
    if (n->reply) pending.emplace_back(node_at(n->reply), path + 'r');
  }
  return paths;
}

std::string record(double key, std::string_view text) {
  unsigned char bytes[record_size] = {};
  encode_key(key, bytes);
  // Text beyond node_text_size is cut without notice: "abcdefg" keeps "abcde".
  std::memcpy(bytes + key_size, text.data(),
              std::min(text.size(), node_text_size));
  return std::string(reinterpret_cast<const char*>(bytes), record_size);
}

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  // A file that cannot be opened yields an empty string, just as an empty file does.
  bytes << in.rdbuf();
  return bytes.str();
}

void write_file(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

bool file_exists(const std::string& path) {
  struct stat st;
  // lstat does not follow links, so a dangling symbolic link still counts as existing.
  return ::lstat(path.c_str(), &st) == 0;
}

std::vector<std::string> folder_entries(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  // Directory iteration has no specified order; sorting makes the list comparable.
  std::sort(names.begin(), names.end());
  return names;
}

temp_folder::temp_folder() {
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base ? base : "/tmp") + "/samtal-test-XXXXXX";
  // mkdtemp replaces the six X's in place, so `path` is taken from `pattern` only afterwards.
  if (::mkdtemp(pattern.data()) == nullptr) {
    throw std::runtime_error("cannot make a temporary folder");
  }
  path = pattern;
}

temp_folder::~temp_folder() {
  // The error_code overload reports failures without throwing, since an exception leaving a
  // destructor would end the process.
  std::error_code ignored;
  std::filesystem::remove_all(path, ignored);
}

int scaled(int count) {
  const char* divisor = std::getenv("SAMTAL_TEST_SCALE_DOWN");
  // atoi gives 0 for text that is not a number, which leaves `count` unchanged.
  const int n = divisor != nullptr ? std::atoi(divisor) : 1;
  return n > 1 ? count / n : count;
}

std::string temp_folder::operator/(std::string_view name) const {
  return path + "/" + std::string(name);
}

}  // namespace samtal::testing
