// Replacing what a file name holds so that a failure never destroys the old
// contents: the new bytes go to a temporary file in the folder of the file
// being replaced, which is flushed to disk and then renamed over it, so the
// name holds either the old file or the new one, whole, at every moment.
//
// The replaced file is kept as the backup NAME~ beside it (an older NAME~ is
// replaced): just before the rename it gets a second, temporary name, which
// after the rename becomes NAME~, whole and with its mode, as it was (where
// NAME~ is already another name of that file, the temporary name is simply
// removed, so that no name but NAME and NAME~ is left). Where
// that cannot be done (NAME~ is a folder, the file system has no hard links)
// the replacement goes on without it, and NAME~ is as it was. A replacement
// that fails leaves the file and its backup as they were.
//
// Names are resolved relative to the opened folder, so any name within the
// system's limits can be replaced, and their links are followed only as
// named_file.h allows (a link that may not be followed fails the
// replacement, and nothing changes): a link replaces the file it leads to,
// in that file's folder, where its backup goes too, and one that leads to no
// file yet creates it there. An existing file keeps its permission bits (and
// its owner, where the process may set it).
//
// A name that leads to something other than a regular file (a device, a
// FIFO, a terminal), or that leads through an open descriptor
// (/proc/self/fd/N, /dev/stdout), cannot be replaced and is written through
// a descriptor on it instead, with no backup: the program's own output where
// that is the same file, so that its texts and the memory share one offset;
// otherwise one opened on it, a regular file at its end. Opening never
// waits: a FIFO without a reader fails at once.
//
// A new file can also be given the first free name of a series, never one
// that exists (begin_new_file).
//
// The permission bits of the new contents are limited by a mode the caller
// gives (the modes of the files a memory was read from, so that what was
// private stays so): a new file gets exactly that mode, and a replaced file
// keeps its own mode less the bits that one lacks. With any_mode, a new file
// gets the mode the umask gives, and a replaced file keeps its mode.
//
// While a replacement is in progress, writes beyond the file-size limit or
// to a pipe nobody reads fail rather than end the process, and SIGINT,
// SIGTERM or SIGHUP remove the temporary names before they end it (see
// save_signals.h). One replacement is in progress at a time. Every call
// that reaches the disk goes through current_disk().
#ifndef SAMTAL_SAVING_FILE_REPLACEMENT_H
#define SAMTAL_SAVING_FILE_REPLACEMENT_H

#include <sys/types.h>

#include <string>

namespace samtal {

// What a replaced file's backup is named: its name and this.
inline constexpr char backup_suffix[] = "~";

// No limit on the permission bits: the mode of a memory read from no file.
inline constexpr mode_t any_mode = 0777;

struct file_replacement {
  int folder = -1;        // the folder that holds the file being replaced;
                          // -1 unless a replacement is in progress
  std::string target;     // the file's name there (for a new file: the
                          // stem, the path as given)
  std::string temporary;  // the new contents' name there; empty when the
                          // target is written directly
  bool replacing = false;  // a regular file is replaced, and backed up
  std::string backup;     // the replaced file's second name, while it has one
  int fd = -1;            // where the new contents are written
  int temporary_entry = -1;  // their entries in the list of names that a
  int backup_entry = -1;     // signal removes
};

// Opens the way to new contents for `name`, their permission bits limited
// by `mode`; false, with nothing changed, when the file cannot be written.
bool begin_replacement(file_replacement& file, const std::string& name,
                       mode_t mode = any_mode);

// Makes the written contents the file's: flushes them to disk and renames
// the temporary file over the target, keeping the old file as its backup.
// False, with the old file unchanged and no temporary file left, when any
// step before the rename, or the rename, fails; true once the rename is
// made (the folder is then flushed too, and a failure to do so is not
// reported).
bool finish_replacement(file_replacement& file);

// Opens the way to a new file in the folder of `stem` (a path), to be named
// after the stem's last component, with the mode `mode` (as above); false
// when no file can be made there.
bool begin_new_file(file_replacement& file, const std::string& stem,
                    mode_t mode = any_mode);

// Flushes the new contents to disk and gives them the first name that is
// free of the stem's last component with `ending` and `suffix`, then with
// `ending`, ".1" and `suffix`, then ".2", and so on, never replacing a file
// (minne.autosparad.bin, minne.autosparad.1.bin, ...); where such
// a name is longer than the folder allows, the stem's part is shortened and
// the ending and number are kept (fitted_name.h). Sets `name` to it (a path,
// as the stem is). False, with no new file and no temporary file left, when
// a step fails.
bool finish_new_file(file_replacement& file, const std::string& ending,
                     const std::string& suffix, std::string& name);

// Drops the new contents and removes the temporary names; does nothing once
// the replacement has finished or been abandoned. errno is as it was.
void abandon_replacement(file_replacement& file);

}  // namespace samtal

#endif
