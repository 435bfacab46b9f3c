#include "console/failure_reason.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string_view>

#include "posix/disk.h"
#include "posix/named_file.h"
#include "text/control_escape.h"
#include "text/locale_encoding.h"

namespace samtal {

namespace {

// The words (ISO 8859-1) with `name` quoted between `before` and `after`.
std::string worded(std::string_view before, std::string_view name,
                   std::string_view after = {}) {
  return in_locale_encoding(before) + quoted_name(name, locale_is_utf8()) + in_locale_encoding(after);
}

// The folder that holds the last component of `path`: empty for the
// current folder.
std::string folder_of(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {};
  return slash == 0 ? std::string("/") : path.substr(0, slash);
}

// The folders on the way to `path`'s last component, from the first: for
// a/b/c, "a" and "a/b".
template <class Visit>
bool any_folder_on_the_way(const std::string& path, Visit visit) {
  for (std::size_t slash = path.find('/', 1); slash != std::string::npos;
       slash = path.find('/', slash + 1)) {
    if (slash > 0 && path[slash - 1] == '/') continue;
    if (visit(path.substr(0, slash))) return true;
  }
  return false;
}

std::string in_folder(const std::string& folder) {
  return folder.empty() ? in_locale_encoding("den h\xE4r mappen")
                        : worded("mappen ", folder);
}

// ENOENT: the first folder on the way that is not there, or the file.
std::string not_there(const std::string& path) {
  std::string missing;
  any_folder_on_the_way(path, [&](const std::string& folder) {
    struct stat st;
    if (current_disk().stat(folder.c_str(), &st) == 0 || errno != ENOENT) return false;
    missing = folder;
    return true;
  });
  if (!missing.empty()) return worded("mappen ", missing, " finns inte");
  return worded("filen ", path, " finns inte");
}

// ENOTDIR: the first part of the path that is there and is not a folder.
std::string not_a_folder(const std::string& path) {
  std::string part;
  any_folder_on_the_way(path, [&](const std::string& folder) {
    struct stat st;
    if (current_disk().stat(folder.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return false;
    part = folder;
    return true;
  });
  if (part.empty()) part = path;
  return worded("", part, " \xE4r inte en mapp");
}

// EACCES: a link that is not followed (posix/named_file.h), a folder on the
// way that may not be passed through, or else the file or its folder.
std::string no_right(const std::string& path, file_use use) {
  struct stat link;
  struct stat folder;
  if (::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
    const std::string holder = folder_of(path);
    if (::stat(holder.empty() ? "." : holder.c_str(), &folder) == 0 &&
        !may_follow_link(link, folder)) {
      return worded("l\xE4nken ", path,
                    " f\xF6ljs inte: den tillh\xF6r en annan anv\xE4ndare, i en mapp som "
                    "andra f\xE5r skriva i");
    }
  }
  std::string closed;
  any_folder_on_the_way(path, [&](const std::string& folder) {
    if (::access(folder.c_str(), X_OK) == 0) return false;
    closed = folder;
    return true;
  });
  if (!closed.empty()) return worded("du f\xE5r inte \xF6ppna mappen ", closed);
  if (use == file_use::reading) return worded("du f\xE5r inte l\xE4sa filen ", path);
  struct stat st;
  if (current_disk().stat(path.c_str(), &st) == 0 && ::access(path.c_str(), W_OK) != 0) {
    return worded("du f\xE5r inte skriva i filen ", path);
  }
  return in_locale_encoding("du f\xE5r inte skriva i ") + in_folder(folder_of(path));
}

// ENAMETOOLONG: the component longer than its folder allows, or the path.
std::string too_long(const std::string& path) {
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    const std::string folder = start == 0 ? std::string(".") : path.substr(0, start);
    const long limit = ::pathconf(folder.c_str(), _PC_NAME_MAX);
    if (end - start > static_cast<std::size_t>(limit > 0 ? limit : 255)) {
      return worded("namnet ", path.substr(start, end - start), " \xE4r f\xF6r l\xE5ngt");
    }
    start = end + 1;
  }
  return worded("s\xF6kv\xE4gen ", path, " \xE4r f\xF6r l\xE5ng");
}

}  // namespace

std::string failure_reason(int error, const std::string& path, file_use use) {
  switch (error) {
    case 0:
    case ENOMEM:
      return in_locale_encoding("minnet r\xE4" "cker inte");
    case ENOENT:
      return not_there(path);
    case ENOTDIR:
      return not_a_folder(path);
    case EACCES:
    case EPERM:
      return no_right(path, use);
    case EROFS:
      return in_folder(folder_of(path)) +
             in_locale_encoding(" ligger p\xE5 ett filsystem som bara g\xE5r att l\xE4sa");
    case ENOSPC:
      return in_locale_encoding("disken \xE4r full");
    case EDQUOT:
      return in_locale_encoding("din del av disken \xE4r full");
    case EFBIG:
      return in_locale_encoding("filen blir st\xF6rre \xE4n gr\xE4nsen f\xF6r en fils storlek");
    case ENAMETOOLONG:
      return too_long(path);
    case EISDIR:
      return worded("", path, " \xE4r en mapp");
    case ELOOP:
      return worded("f\xF6r m\xE5nga symboliska l\xE4nkar i ", path);
    case EIO:
      return in_locale_encoding("fel vid l\xE4sning eller skrivning p\xE5 disken");
    case EMFILE:
    case ENFILE:
      return in_locale_encoding("f\xF6r m\xE5nga \xF6ppna filer");
    case ENXIO:
      return worded("ingen l\xE4ser fr\xE5n ", path);
    default:
      return std::strerror(error);
  }
}

}  // namespace samtal
