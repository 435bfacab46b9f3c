// What the program says of a load and a save of a memory file, worded from
// what they found. None of these texts ends with a line break.
#ifndef SAMTAL_CONSOLE_MEMORY_MESSAGES_H
#define SAMTAL_CONSOLE_MEMORY_MESSAGES_H

#include <string>

#include "memory_file/memory_load.h"
#include "saving/memory_save.h"

namespace samtal {

// What the program says wherever memory runs out: a load, a conversation.
inline constexpr char out_of_memory_message[] = "Slut p\xE5 minne!";

// "Kunde inte hitta filen!", or "Läser från fil..." and, where the load did
// not go as the file is meant to be read, why.
void tell_loaded(const memory_loaded& loaded, std::string& out);

// "Kunde inte spara!", or "Skriver till fil..." and then "Sparade N noder"
// or "Kunde inte spara!".
void tell_saved(const memory_saved& saved, std::string& out);

}  // namespace samtal

#endif
