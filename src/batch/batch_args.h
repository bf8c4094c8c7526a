#pragma once

#include <iosfwd>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tessel::batch {

// Exit codes of tessel-batch.
inline constexpr int ExitOk = 0;
inline constexpr int ExitUsage = 2; // usage or file error
inline constexpr int ExitRefused = 3;

using CommandFunction = int (*)(const std::vector<std::string>& Args, std::ostream& Out,
                                std::ostream& Err);

// An option of a command: "--size" with the value "WxH", or a flag (no value).
struct CommandOption {
    std::string_view Name;
    std::string_view Value;
};

// One command of the tool: how it is called, what it does, what it takes.
// The usage text and the argument parser are both made from these.
struct CommandEntry {
    std::string_view Name;
    std::string_view Synopsis; // after "tessel-batch "
    std::string_view Description;
    std::vector<CommandOption> Options;
    std::size_t Files; // how many file names it takes, besides its options
    CommandFunction Run;
};

// Every command, in the order the usage text lists them.
const std::vector<CommandEntry>& BatchCommands();
const CommandEntry* FindCommand(std::string_view Name);

// The tool's usage text: every command with what it does.
std::string UsageText();
// The part of it about one command.
std::string CommandHelp(const CommandEntry& Command);
std::string VersionText();

// A command's arguments, parsed by its entry in the table.
struct ParsedArgs {
    // The options in the order given, each with its value (empty for a flag).
    std::vector<std::pair<std::string, std::string>> Options;
    std::vector<std::string> Files;

    bool Has(std::string_view Option) const;
};

// Parses Args by the table entry of Command. --help (or -h) and --version anywhere
// print their text to Out and give Exit ExitOk; an unknown option, an option
// without its value or a wrong number of file names prints the reason and
// the command's usage to Err and gives Exit ExitUsage. Both return nothing.
std::optional<ParsedArgs> ParseCommandArgs(std::string_view Command,
                                           const std::vector<std::string>& Args, std::ostream& Out,
                                           std::ostream& Err, int& Exit);

// A usage error found by a command after parsing: the reason, then its usage.
int UsageError(std::string_view Command, std::string_view Reason, std::ostream& Err);

// A command that ran out of memory part-way (Failure): "Not enough memory to
// open FILE: it needs about N MB." with the estimate of the file being read
// (TMemoryShortage), and ExitUsage. Nothing is written: every output is saved
// whole or not at all.
int ReportOutOfMemory(const CommandEntry& Command, const std::vector<std::string>& Args,
                      const std::bad_alloc& Failure, std::ostream& Err);

// The whole tool: Args are the words after its name. A command that runs out
// of memory is reported by ReportOutOfMemory.
int BatchMain(const std::vector<std::string>& Args, std::ostream& Out, std::ostream& Err);

} // namespace tessel::batch
