#pragma once

#include "token_reader.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tessel {

// The token rules of TokenReader over text that is either in memory as a
// whole or read from a file block by block, so that a file is never held in
// memory at once. Views it returns stay valid until the next call.
class StreamTokens {
public:
    static constexpr std::size_t MaxTokenLength = TokenReader::MaxTokenLength;

    explicit StreamTokens(std::string_view Text);
    // Reads the open file Fd (which stays the caller's) of about Size bytes;
    // reading ends past Limit bytes as at the end of the file, and TooLong()
    // says so.
    StreamTokens(int Fd, std::uint64_t Size, std::uint64_t Limit);

    // True at the physical end or at a code 26.
    bool AtEnd();
    // Skips every separator, line ends included, and returns the next token;
    // empty at the end of the file.
    std::string_view NextToken();
    // Skips separators other than line ends. True when a token follows on
    // this line; false at a line end or the end of the file.
    bool SeekFurtherValue();
    // Skips the rest of the line, its line end included.
    void SkipLine();
    // The rest of the line without its line end, and moves past that line end.
    std::string ReadLine();

    // The bytes from the position on that are in memory, at least Wanted of
    // them when the input holds that many; Advance(N) passes N of them.
    std::string_view Window(std::size_t Wanted);
    void Advance(std::size_t Bytes) { Pos_ += Bytes; }

    // Bytes passed, and the size of the input (as far as it is known).
    std::uint64_t Consumed() const { return Base_ + Pos_; }
    std::uint64_t Size() const { return Size_; }

    bool Failed() const { return Failed_; }
    bool TooLong() const { return TooLong_; }

private:
    void Fill(std::size_t Wanted);
    // Room in the buffer for Room bytes from the position on.
    void MakeRoom(std::size_t Room);
    bool IsLineEnd(std::size_t At) const { return Data_[At] == '\r' || Data_[At] == '\n'; }
    void SkipLineEnd();

    int Fd_ = -1;
    // Left uninitialised: only the bytes read into it are ever touched, so a
    // small file costs no more memory than its size.
    std::unique_ptr<char[]> Buffer_;
    std::size_t Capacity_ = 0;
    const char* Data_ = nullptr;
    std::size_t Pos_ = 0, End_ = 0;
    std::uint64_t Base_ = 0; // bytes dropped from the front of the buffer
    std::uint64_t Size_ = 0, Limit_ = 0, Read_ = 0;
    bool Eof_ = true, Failed_ = false, TooLong_ = false;
};

} // namespace tessel
