/*
 * Turns an errno value into a short phrase that callers put after a file's name, with strerror for
 * the values the switch does not list.
 */
#include "memory_tool/system_reason.h"

#include <cerrno>
#include <cstring>

namespace samtal {

std::string system_reason(int error) {
  switch (error) {
    case ENOENT: return "filen finns inte";
    case EACCES:
    case EPERM: return "\xE5tkomst nekas";
    case EISDIR: return "det \xE4r en mapp";
    case ENOTDIR: return "en del av s\xF6kv\xE4gen \xE4r inte en mapp";
    case ENAMETOOLONG: return "namnet \xE4r f\xF6r l\xE5ngt";
    case ELOOP: return "f\xF6r m\xE5nga symboliska l\xE4nkar";
    case EIO: return "fel vid l\xE4sning fr\xE5n enheten";
    // Cut in two because the c of "cker" is a hex digit and would be taken into the escape before
    // it.
    case ENOMEM: return "minnet r\xE4" "cker inte";
    case ENOSPC: return "disken \xE4r full";
    case EDQUOT: return "din del av disken \xE4r full";
    case EROFS: return "filsystemet g\xE5r bara att l\xE4sa";
    case EFBIG: return "filen blir st\xF6rre \xE4n gr\xE4nsen f\xF6r en fils storlek";
    case ENXIO: return "ingen l\xE4ser fr\xE5n den";
    case EMFILE:
    case ENFILE: return "f\xF6r m\xE5nga \xF6ppna filer";
    default: return std::strerror(error);
  }
}

}  // namespace samtal
