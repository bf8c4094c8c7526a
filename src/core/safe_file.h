#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace tessel {

class TProgress;

// Replaces the file Path by Bytes so that Path names either the old file or
// the complete new one, never a part: the bytes go to a temporary file beside
// Path, are flushed to disk, and the temporary file is renamed over Path. A
// symbolic link is followed: the file it names is replaced; but not a link
// of another user's in a sticky folder that everyone may write (Error
// "PATH: Permission denied (a link owned by another user)"). A new file gets
// the permissions of the old one, or the usual ones (0666 less the umask).
// On failure the temporary file is removed, Path is untouched, and Error
// holds the system's message naming Path. A Path that names a device, a FIFO,
// a socket or a folder is refused and left as it is. Temporary files that
// saves killed part-way on this host left in the folder (the user's own, a
// minute old) are removed first. Progress hears
// of the bytes written; when it asks to stop, the temporary file is removed,
// Path is untouched and TCancelled is thrown.
bool SaveFileAtomically(const std::string& Path, std::string_view Bytes, std::string& Error,
                        TProgress* Progress = nullptr);

// Hands the next piece of a file's bytes to the save. When the disk refuses
// it, it throws, and the save ends as a failure: a producer lets whatever it
// throws pass and holds nothing it would have to undo.
using SavePieceWriter = std::function<void(std::string_view Piece)>;

// The same for a file made as it is written: Produce hands its bytes to the
// writer in pieces, in order, so that the file is never held whole. Progress
// hears of the bytes written of about ExpectedBytes. Whatever Produce throws
// leaves Path untouched and no temporary file, and is passed on.
bool SaveFileAtomically(const std::string& Path,
                        const std::function<void(const SavePieceWriter&)>& Produce,
                        std::string& Error, TProgress* Progress = nullptr,
                        std::uint64_t ExpectedBytes = 0);

// Whether a name in a folder is one of the temporary files of a save.
bool IsSaveTempName(std::string_view Name);

// This host's name as the temporary files of its saves carry it.
std::string SaveTempHost();

} // namespace tessel
