// What the program notes of a memory file beside the messages of a load and
// a save: a file loaded a second time, a file another running program has
// loaded too, and a save over a file that another program has saved since
// this one read or wrote it. Each note is one sentence or two, in the
// locale's encoding with the file's name in it as typed (its control
// characters escaped), no line break and no parentheses.
#ifndef SAMTAL_CONSOLE_MEMORY_NOTES_H
#define SAMTAL_CONSOLE_MEMORY_NOTES_H

#include <string>

namespace samtal {

// The file at `path` was loaded (or saved) before in this run.
std::string loaded_twice_note(const std::string& path);

// Another running program has the file at `path` loaded.
std::string loaded_elsewhere_note(const std::string& path);

// The file at `path` had changed since this program loaded or saved it,
// and was kept as `path`~ by the save that replaced it.
std::string changed_since_note(const std::string& path);

// `name` (in the locale's encoding) as one word of a shell command line: as
// it is where it holds only ASCII letters, digits and "._-/+,:@%" (and "~"
// after its start); else in single quotes (a quote inside written '\''),
// unless it holds a control character: then as $'...', "\" and "'" written
// \\ and \', each byte of a control character as its escape (\n, \t, \r,
// \xhh), so that the word shows nothing a terminal would act on.
std::string shell_word(const std::string& name);

}  // namespace samtal

#endif
