/*
 * Walks one text with a single position that only moves forward, by token or by line, and turns
 * tokens into values. NextToken crosses line ends while SeekFurtherValue stops at them, so a
 * caller can take a line's values with SeekFurtherValue and TokenHere in turn, then move on with
 * SkipLine.
 */
#include "token_reader.h"

#include "number_parser.h"

namespace tessel {

std::string_view TokenReader::TokenHere() {
    const std::size_t Start = Pos_;
    // A run of 70 characters comes back as 64 and then 6, since the position stops inside the run.
    while (Pos_ < Text_.size() && static_cast<unsigned char>(Text_[Pos_]) > 32 &&
           Pos_ - Start < MaxTokenLength)
        ++Pos_;
    return Text_.substr(Start, Pos_ - Start);
}

std::string_view TokenReader::NextToken() {
    while (!AtEnd() && static_cast<unsigned char>(Text_[Pos_]) <= 32)
        ++Pos_;
    if (AtEnd()) return {};
    return TokenHere();
}

bool TokenReader::SeekFurtherValue() {
    while (!AtEnd() && static_cast<unsigned char>(Text_[Pos_]) <= 32 && !IsLineEnd(Pos_))
        ++Pos_;
    return !AtEnd() && !IsLineEnd(Pos_);
}

void TokenReader::SkipLineEnd() {
    if (AtEnd()) return;
    if (Text_[Pos_] == '\r') {
        ++Pos_;
        if (Pos_ < Text_.size() && Text_[Pos_] == '\n') ++Pos_;
    } else if (Text_[Pos_] == '\n') {
        ++Pos_;
    }
}

void TokenReader::SkipLine() {
    while (!AtEnd() && !IsLineEnd(Pos_))
        ++Pos_;
    SkipLineEnd();
}

std::string_view TokenReader::ReadLine() {
    const std::size_t Start = Pos_;
    while (!AtEnd() && !IsLineEnd(Pos_))
        ++Pos_;
    const std::string_view Line = Text_.substr(Start, Pos_ - Start);
    SkipLineEnd();
    return Line;
}

bool DataTokenValue(std::string_view Token, Extended& Value) {
    Extended V = 0;
    // Value is set to 0 on failure too, so no older number stays in it.
    if (!ParseNumber(Token, V) || V >= EmptyThreshold) {
        Value = 0;
        return false;
    }
    Value = V;
    return true;
}

} // namespace tessel
