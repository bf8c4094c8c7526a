#pragma once

#include "preferences.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tessel {

class TDocument;

// Names another configuration file than the one beside the program file
// (tests, read-only installs).
inline constexpr const char* ConfigPathVariable = "TESSEL_CONFIG";

// The configuration file: Override when it is given and not empty, otherwise
// ProgramFile with its extension (the part of its last name from the last
// ".", a leading "." not counting) replaced by ".cfg", or ".cfg" appended
// when it has none. Override is the value of TESSEL_CONFIG, null when unset.
std::string ConfigFilePath(std::string_view ProgramFile, const char* Override);

// The same with Override read from the environment.
std::string ConfigFilePathFromEnvironment(std::string_view ProgramFile);

// Where the program keeps its configuration file: Override when it is given
// and not empty; else the file beside the program (ConfigFilePath) when that
// file exists or its folder takes new files; else a file of the same name in
// UserFolder (the user's configuration folder, which may not exist yet), so
// that an install in a system folder still keeps its preferences.
std::string ConfigFileLocation(std::string_view ProgramFile, const char* Override,
                               const std::string& UserFolder);

struct ConfigLoadResult {
    bool Failed = false;
    // The text of the error box when Failed.
    std::string Message;
};

// Reads Values.MaxDataIndex from line 1 and Values.BarWidth from line 2 of
// the file at Path. A missing file changes nothing and is no error. A value
// out of range becomes its default by itself, and so does BarWidth when the
// file ends after line 1 (at its physical end or a code 26). A line that is
// not an integer, an empty file or an unreadable one sets both to their
// defaults and fails with "The file " + Path + " has an incompatible
// format."; a device, FIFO or socket is not read and fails, with the
// defaults, with NotRegularFileMessage.
ConfigLoadResult LoadConfig(const std::string& Path, Preferences& Values);
// The same into the preferences in force of Doc.
ConfigLoadResult LoadConfig(const std::string& Path, TDocument& Doc);

// The preferences in force of Doc, and Values put in force there.
Preferences PreferencesOf(const TDocument& Doc);
void SetPreferences(TDocument& Doc, const Preferences& Values);

// LoadConfig reads no more of the file than this and one byte more: only two
// short lines matter, and a path naming a huge file or a device such as
// /dev/zero must not stall start-up.
inline constexpr std::size_t ConfigHeadLimit = std::size_t(1) << 16;

// LoadConfig's reading of the file's bytes Text (a longer text is taken as a
// file of which LoadConfig reads ConfigHeadLimit + 1 bytes); Path names the
// file in the message.
ConfigLoadResult ReadConfigText(std::string_view Text, const std::string& Path,
                                Preferences& Values);
ConfigLoadResult ReadConfigText(std::string_view Text, const std::string& Path, TDocument& Doc);

// The file's bytes for Values: one decimal integer per line, CR LF ends.
std::string ConfigText(const Preferences& Values);

// Writes Values (the preferences in force of Doc) to Path. On failure Path
// keeps its old contents and Error holds the system's message naming Path.
bool SaveConfig(const std::string& Path, const Preferences& Values, std::string& Error);
bool SaveConfig(const std::string& Path, const TDocument& Doc, std::string& Error);

enum class ConfigSaveOutcome { Unchanged, Saved, Failed };

// The Preferences dialog's rule: the file is rewritten only when the
// preferences in force of Doc differ from Before, the values the dialog was
// opened with, or when they are the values a failed save left out of Path
// (which Doc remembers): OK pressed again after the error tries again rather
// than saying nothing.
ConfigSaveOutcome SaveConfigIfChanged(const Preferences& Before, TDocument& Doc,
                                      const std::string& Path, std::string& Error);

// A Preferences dialog box read into Value: a decimal integer (blanks around
// it allowed) from 1 to Limit is stored; anything else, the empty text
// included, beeps and keeps Value. True when Value was stored.
bool ReadPreferenceBox(const TDocument& Doc, std::string_view Text, std::int32_t Limit,
                       std::int32_t& Value);

} // namespace tessel
