// The rescue save: when the program has to end in the middle of a
// conversation, or at the save prompt after it (its terminal gone, or a
// SIGHUP or SIGTERM), what the conversation taught is not lost. The whole
// memory goes to a new file, as a text editor keeps an unsaved buffer on a
// hang-up: NAME.autosparad.bin beside the memory's name NAME, folders
// included, or samtal.autosparad.bin in the current folder when the run has
// no name; where that file is there, NAME.autosparad.1.bin,
// NAME.autosparad.2.bin, and so on, never over an existing file. As every
// save, all or nothing, and created with the memory's mode.
//
// Where no such file can be made beside the name (its folder is missing or
// may not be written, its file system has become read-only or is full),
// the rescue goes to the current folder, and then to the home folder, under
// the name's last component. A name too long for its folder with the ending
// and number is shortened to fit, the ending and number kept. Only when
// every place fails is the conversation lost, and what is said tells why.
#ifndef SAMTAL_CONSOLE_RESCUE_SAVE_H
#define SAMTAL_CONSOLE_RESCUE_SAVE_H

#include <sys/types.h>

#include <string>
#include <vector>

namespace samtal {

// What a rescue file's name has after the memory's: ".autosparad", then
// for all but the first of a folder "." and a number, then ".bin".
inline constexpr char rescue_ending[] = ".autosparad";

// The stems under which the rescue of the memory named `current` (empty for
// none) is tried, in turn: beside the name, in the current folder, in the
// home folder (a folder already on the list is left out).
std::vector<std::string> rescue_stems(const std::string& current);

// Saves every node from memory_root to the rescue file of the memory named
// `current` (without ".bin"; empty for none), with the mode `mode` (the
// memory's, as a save gives it: saving/file_replacement.h), and appends to
// `line` what standard error is to say of it, in the locale's encoding, a
// line feed after each line: every place that failed and why, then where it
// went, or that the conversation is lost. True when saved.
bool rescue_memory(const std::string& current, mode_t mode, std::string& line);

}  // namespace samtal

#endif
