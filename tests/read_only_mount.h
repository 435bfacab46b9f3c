// A folder on a file system of its own that has become read-only, as a disk
// the system remounts read-only after an error: a small tmpfs mounted in a
// test's folder, given its files and then remounted read-only, and unmounted
// when the test is done. Only where the test may mount (as root).
#ifndef SAMTAL_TESTS_READ_ONLY_MOUNT_H
#define SAMTAL_TESTS_READ_ONLY_MOUNT_H

#include <map>
#include <string>

namespace samtal::testing {

struct read_only_mount {
  // Mounts at `path` (made here) with `files` (name, bytes) in it; `mounted`
  // tells whether it could.
  read_only_mount(const std::string& path, const std::map<std::string, std::string>& files);
  ~read_only_mount();
  read_only_mount(const read_only_mount&) = delete;
  read_only_mount& operator=(const read_only_mount&) = delete;

  std::string path;
  bool mounted = false;
};

}  // namespace samtal::testing

#endif
