#pragma once

#include "extended.h"

#include <cstddef>
#include <string_view>

namespace tessel {

// Reads the whitespace-separated numbers of data and graph files.
// Characters with codes 0 to 32 separate tokens; a token is a run of at most
// 64 characters above code 32 (a longer run goes on as the next token). The
// file ends at its physical end or at a character with code 26. A line ends at
// a carriage return (with the line feed that follows it) or at a lone line
// feed, so files with Unix line ends read line by line as well.
class TokenReader {
public:
    static constexpr std::size_t MaxTokenLength = 64;

    explicit TokenReader(std::string_view Text) : Text_(Text) {}

    // True at the physical end or at a code 26.
    bool AtEnd() const { return Pos_ >= Text_.size() || Text_[Pos_] == 26; }

    // Skips every separator, line ends included, and returns the next token;
    // empty at the end of the file.
    std::string_view NextToken();
    // The same without the token: true when one follows.
    bool SkipSeparators();

    // Skips separators other than line ends. True when a token follows on
    // this line; false at a line end or the end of the file.
    bool SeekFurtherValue();

    // The token at the current position, which must start one (SeekFurtherValue).
    std::string_view TokenHere();
    // The same token read as DataTokenValue reads it: whether it holds a
    // value, and the value (0 where it holds none).
    bool ValueHere(Extended& Value);

    // Skips the rest of the line, its line end included.
    void SkipLine();

    // The rest of the line as it stands, without its line end, and moves past
    // that line end. Empty at the end of the file.
    std::string_view ReadLine();

    std::size_t Position() const { return Pos_; }

private:
    bool IsLineEnd(std::size_t At) const { return Text_[At] == '\r' || Text_[At] == '\n'; }
    void SkipLineEnd();

    std::string_view Text_;
    std::size_t Pos_ = 0;
};

// A data-file token read as a value: false when it is not a number or lies at or above
// EmptyThreshold, that is, when the value is empty.
bool DataTokenValue(std::string_view Token, Extended& Value);

// The data-file token that starts at P, whose text lies before End, read as
// DataTokenValue reads it when it is a short decimal (ParseShortDecimalAt)
// that ends at End or at a separator: its end, with Valid and Value. Null,
// with nothing changed, for any other token, which the caller reads whole.
// End must be the end of the text, or lie past the longest token from P.
const char* ShortDataValueAt(const char* P, const char* End, bool& Valid, Extended& Value);

} // namespace tessel
