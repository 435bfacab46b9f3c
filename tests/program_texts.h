// The program's own texts, as the tests expect them byte for byte (ISO 8859-1).
#ifndef SAMTAL_TESTS_PROGRAM_TEXTS_H
#define SAMTAL_TESTS_PROGRAM_TEXTS_H

#include <cstdint>
#include <string>

namespace samtal::testing::texts {

// Holds the Swedish texts the programs print, as shared constants that tests concatenate into
// whole expected outputs. Line breaks are part of each constant, so some end with one and others
// run straight into the next text. A hex escape takes in each hex digit after it, so a text with
// such a character there must be split into two literals.
inline const std::string menu =
    "\nVad vill du g\xF6ra?\n1.\xD6ppna fil\n2.Prata\n3.Spara\n4.Avsluta\n:";
inline const std::string load_prompt = "Vad heter filen (ingen \xE4ndelse)? :";
inline const std::string save_prompt =
    "\nVart vill du spara? Skriv filnamn utan \xE4ndelse:";
inline const std::string invalid = "Ogiltigt val!\n";
inline const std::string reading = "L\xE4ser fr\xE5n fil...";
inline const std::string writing = "Skriver till fil...";
inline const std::string not_found = "Kunde inte hitta filen!";
inline const std::string not_saved = "Kunde inte spara!";
inline const std::string goodbye = "Hej d\xE5!";
inline const std::string prompt = "\n>";
inline const std::string no_reply = ">?\n";
// What a save of `nodes` nodes writes.
inline std::string saved(std::uint64_t nodes) {
  // saved(1) gives "Skriver till fil...Sparade 1 noder", with the plural even for one node and no
  // line break at the end.
  return writing + "Sparade " + std::to_string(nodes) + " noder";
}
inline const std::string faulty_trailer =
    "\nVarning: filens till\xE4gg st\xE4mmer inte och l\xE4ses inte; noder "
    "bortom filformatets gr\xE4ns kan hamna fel.\n";

}  // namespace samtal::testing::texts

// The same texts as a UTF-8 terminal shows them, line breaks as CR LF.
namespace samtal::testing::shown {

inline const std::string menu_shown =
    "\r\nVad vill du g\xC3\xB6ra?\r\n1.\xC3\x96ppna fil\r\n2.Prata\r\n3.Spara\r\n"
    "4.Avsluta\r\n:";
inline const std::string load_prompt_shown = "Vad heter filen (ingen \xC3\xA4ndelse)? :";
// The save prompt's line, after the line break that starts it.
inline const std::string save_prompt_line = "Vart vill du spara? Skriv filnamn utan \xC3\xA4ndelse:";
inline const std::string hint_shown = "(Skriv avsluta f\xC3\xB6r att sluta prata.)";
inline const std::string reading_shown = "L\xC3\xA4ser fr\xC3\xA5n fil...";
// The program's own sentences in bold, at a full terminal.
inline std::string bold(const std::string& text) { return "\x1B[1m" + text + "\x1B[0m"; }

}  // namespace samtal::testing::shown

#endif
