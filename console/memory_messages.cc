/*
 * Appends the text for a finished load or save, chosen from the flags in its result. Both
 * functions look at `opened` first and stop there when it is false.
 */
#include "console/memory_messages.h"

namespace samtal {

namespace {

constexpr const char not_found[] = "Kunde inte hitta filen!";
constexpr const char reading[] = "L\xE4ser fr\xE5n fil...";
constexpr const char faulty_trailer_warning[] =
    "\nVarning: filens till\xE4gg st\xE4mmer inte och l\xE4ses inte; noder "
    "bortom filformatets gr\xE4ns kan hamna fel.\n";
constexpr const char not_saved[] = "Kunde inte spara!";
constexpr const char writing[] = "Skriver till fil...";

}  // namespace

void tell_loaded(const memory_loaded& loaded, std::string& out) {
  if (!loaded.opened) {
    out += not_found;
    return;
  }
  out += reading;
  // At most one note follows, and a shortage of memory hides a faulty trailer.
  if (loaded.contents.out_of_memory) {
    out += out_of_memory_message;
  } else if (loaded.contents.trailer.state == trailer_state::faulty) {
    out += faulty_trailer_warning;
  }
}

void tell_saved(const memory_saved& saved, std::string& out) {
  const memory_file_written& written = saved.written;
  if (!written.opened) {
    out += not_saved;
    return;
  }
  out += writing;
  // The opening words are already in `out`, so this failure reads "Skriver till fil...Kunde inte
  // spara!".
  if (!written.whole) {
    out += not_saved;
    return;
  }
  out += "Sparade " + std::to_string(written.records) + " noder";
}

}  // namespace samtal
