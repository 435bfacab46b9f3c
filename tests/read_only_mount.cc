/*
 * The constructor leaves its outcome in `mounted`, which decides whether the destructor still has
 * a tmpfs to detach.
 */
#include "tests/read_only_mount.h"

#include <sys/mount.h>
#include <sys/stat.h>

#include "tests/test_memory.h"

namespace samtal::testing {

read_only_mount::read_only_mount(const std::string& at,
                                 const std::map<std::string, std::string>& files)
    : path(at) {
  ::mkdir(path.c_str(), 0755);
  // On failure the plain folder stays, empty of `files`.
  if (::mount("samtal-test", path.c_str(), "tmpfs", 0, "size=1m,mode=0755") != 0) return;
  mounted = true;
  for (const auto& [name, bytes] : files) write_file(path + "/" + name, bytes);
  // Comes after the writes, which would fail with EROFS on a read-only mount.
  if (::mount("samtal-test", path.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, "size=1m") != 0) {
    ::umount2(path.c_str(), MNT_DETACH);
    mounted = false;
  }
}

read_only_mount::~read_only_mount() {
  // MNT_DETACH unmounts even while something still uses the folder.
  if (mounted) ::umount2(path.c_str(), MNT_DETACH);
}

}  // namespace samtal::testing
