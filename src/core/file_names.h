#pragma once

#include <string>

namespace tessel {

// Name with its ASCII letters in upper case; other bytes stay as they are.
std::string UpperAscii(std::string Name);

// The part of Path after its last "/", in upper case: how captions show a file.
std::string CaptionFileName(const std::string& Path);

// The part of Path that Open compares with ".PRN" and ".GRA": from the last
// "." of its last path element, at most four characters, in upper case;
// empty when that element has no ".". So "run.prnx" counts as ".PRN".
std::string OpenExtension(const std::string& Path);

// Why the file at Path cannot be read, as Path, ": " and the system's
// reason ("/data/run.gra: No such file or directory"); empty when it can.
// A folder, a device, a FIFO or a socket cannot be read as a file
// (NotRegularFileMessage); the check never waits for a FIFO's writer.
std::string FileReadProblem(const std::string& Path);

} // namespace tessel
