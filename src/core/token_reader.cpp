/*
 * Walks one text with a single cursor, Pos_, that only moves forward. The skipping methods leave
 * it on a token, a line end or the end; reading a token moves it just past that token. Values
 * first try a short-decimal path that works straight on the text, and fall back to cutting out the
 * whole token and parsing it.
 */
#include "token_reader.h"

#include "number_parser.h"

namespace tessel {

std::string_view TokenReader::TokenHere() {
    const std::size_t Start = Pos_;
    // Code 26 is below 33, so it ends a token as well. A run of 70 characters gives 64 here and 6
    // at the next call.
    while (Pos_ < Text_.size() && static_cast<unsigned char>(Text_[Pos_]) > 32 &&
           Pos_ - Start < MaxTokenLength)
        ++Pos_;
    return Text_.substr(Start, Pos_ - Start);
}

bool TokenReader::ValueHere(Extended& Value) {
    bool Valid = false;
    const char* const Start = Text_.data() + Pos_;
    if (const char* const End =
            ShortDataValueAt(Start, Text_.data() + Text_.size(), Valid, Value)) {
        // The cursor moves by the length read: at "1.5 2" by 3, onto the space. On the fallback
        // below TokenHere moves it instead.
        Pos_ += std::size_t(End - Start);
        return Valid;
    }
    return DataTokenValue(TokenHere(), Value);
}

bool TokenReader::SkipSeparators() {
    // AtEnd is tested first because code 26 would otherwise pass as a separator and be skipped.
    while (!AtEnd() && static_cast<unsigned char>(Text_[Pos_]) <= 32)
        ++Pos_;
    return !AtEnd();
}

std::string_view TokenReader::NextToken() {
    if (!SkipSeparators()) return {};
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
    if (!ParseNumber(Token, V) || V >= EmptyThreshold) {
        Value = 0;
        return false;
    }
    Value = V;
    return true;
}

const char* ShortDataValueAt(const char* P, const char* End, bool& Valid, Extended& Value) {
    Extended Read = 0;
    const char* const NumberEnd = ParseShortDecimalAt(P, End, Read);
    // In "12abc" the number stops at a character above 32, so the result is null and the whole
    // token is parsed instead.
    if (NumberEnd == nullptr || std::size_t(NumberEnd - P) > TokenReader::MaxTokenLength ||
        (NumberEnd<End&& static_cast<unsigned char>(*NumberEnd)> 32))
        return nullptr;
    Valid = Read < EmptyThreshold;
    Value = Valid ? Read : 0;
    return NumberEnd;
}

} // namespace tessel
