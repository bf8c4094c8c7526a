#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tessel {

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

inline constexpr std::int32_t DefaultMaxDataIndex = 10;
inline constexpr std::int32_t DefaultBarWidth = 1;

struct ConfigLoadResult {
    bool Failed = false;
    // The text of the error box when Failed.
    std::string Message;
};

// Reads MaxDataIndex from line 1 and BarWidth from line 2 of the file at
// Path. A missing file changes nothing and is no error. A value out of range
// becomes its default by itself, and so does BarWidth when the file ends
// after line 1 (at its physical end or a code 26). A line that is not an
// integer, an empty file or an unreadable one sets both to their defaults
// and fails with "The file " + Path + " has an incompatible format."; a
// device, FIFO or socket is not read and fails, with the defaults,
// with NotRegularFileMessage.
ConfigLoadResult LoadConfig(const std::string& Path);

// LoadConfig reads no more of the file than this and one byte more: only two
// short lines matter, and a path naming a huge file or a device such as
// /dev/zero must not stall start-up.
inline constexpr std::size_t ConfigHeadLimit = std::size_t(1) << 16;

// LoadConfig's reading of the file's bytes Text (a longer text is taken as a
// file of which LoadConfig reads ConfigHeadLimit + 1 bytes); Path names the
// file in the message.
ConfigLoadResult ReadConfigText(std::string_view Text, const std::string& Path);

// The two preferences the configuration file keeps.
struct Preferences {
    std::int32_t MaxDataIndex = DefaultMaxDataIndex;
    std::int32_t BarWidth = DefaultBarWidth;
    friend bool operator==(const Preferences&, const Preferences&) = default;
};

// MaxDataIndex and BarWidth as they stand.
Preferences CurrentPreferences();

// The file's bytes for Values: one decimal integer per line, CR LF ends.
std::string ConfigText(const Preferences& Values);

// Writes the current preferences to Path. On failure Path keeps its old
// contents, the preferences stay in force and Error holds the system's
// message naming Path.
bool SaveConfig(const std::string& Path, std::string& Error);

enum class ConfigSaveOutcome { Unchanged, Saved, Failed };

// The Preferences dialog's rule: the file is rewritten only when the current
// preferences differ from Before, the values the dialog was opened with, or
// when they are the values a failed save left out of Path: OK pressed again
// after the error tries again rather than saying nothing.
ConfigSaveOutcome SaveConfigIfChanged(const Preferences& Before, const std::string& Path,
                                      std::string& Error);

// Forgets the values a failed save left out of their file (a fresh start).
void ForgetUnsavedPreferences();

// A Preferences dialog box read into Value: a decimal integer (blanks around
// it allowed) from 1 to Limit is stored; anything else, the empty text
// included, beeps and keeps Value. True when Value was stored.
bool ReadPreferenceBox(std::string_view Text, std::int32_t Limit, std::int32_t& Value);

} // namespace tessel
