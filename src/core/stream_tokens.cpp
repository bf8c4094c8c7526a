#include "stream_tokens.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace tessel {

namespace {

// Twice what the graph reader takes in one turn: the bytes left of a turn
// are moved to the front at most once a turn's worth is read.
constexpr std::size_t BlockSize = std::size_t(1) << 24;

bool IsSeparator(char C) {
    return static_cast<unsigned char>(C) <= 32;
}

} // namespace

StreamTokens::StreamTokens(std::string_view Text)
    : Data_(Text.data()), End_(Text.size()), Size_(Text.size()) {}

StreamTokens::StreamTokens(int Fd, std::uint64_t Size, std::uint64_t Limit)
    : Fd_(Fd), Buffer_(std::make_unique_for_overwrite<char[]>(BlockSize)), Capacity_(BlockSize),
      Size_(Size), Limit_(Limit), Eof_(false) {
    Data_ = Buffer_.get();
}

void StreamTokens::MakeRoom(std::size_t Room) {
    // What is in memory stays where it is while the buffer has room after it.
    if (Capacity_ - Pos_ >= Room) return;
    const std::size_t Kept = End_ - Pos_;
    if (Capacity_ < Room) {
        const std::size_t Grown = std::max(Room, Capacity_ * 2);
        auto Larger = std::make_unique_for_overwrite<char[]>(Grown);
        std::memcpy(Larger.get(), Buffer_.get() + Pos_, Kept);
        Buffer_ = std::move(Larger);
        Capacity_ = Grown;
    } else {
        std::memmove(Buffer_.get(), Buffer_.get() + Pos_, Kept);
    }
    Base_ += Pos_;
    Pos_ = 0;
    End_ = Kept;
    Data_ = Buffer_.get();
}

void StreamTokens::Fill(std::size_t Wanted) {
    if (Eof_ || End_ - Pos_ >= Wanted) return;
    // Of a file of known size the buffer need hold no more than what is left
    // of it and a byte to see its end; should the file have grown meanwhile,
    // it makes room for the rest as it comes.
    std::size_t Room = Wanted;
    if (Size_ > 0) {
        const std::size_t InMemory = End_ - Pos_;
        const std::uint64_t Held = Base_ + End_;
        const std::uint64_t Left = Size_ > Held ? Size_ - Held : 0;
        if (Wanted - InMemory > Left) Room = InMemory + std::size_t(Left) + 1;
    }
    MakeRoom(Room);
    while (!Eof_ && End_ - Pos_ < Wanted) {
        if (End_ == Capacity_) MakeRoom(Wanted);
        const ssize_t Got = ::read(Fd_, Buffer_.get() + End_, Capacity_ - End_);
        if (Got < 0 && errno == EINTR) continue;
        if (Got <= 0) {
            Eof_ = true;
            Failed_ = Got < 0;
            break;
        }
        End_ += std::size_t(Got);
        Read_ += std::uint64_t(Got);
        if (Read_ > Limit_) {
            TooLong_ = true;
            Eof_ = true;
        }
    }
}

bool StreamTokens::AtEnd() {
    Fill(1);
    return Pos_ >= End_ || Data_[Pos_] == 26;
}

std::string_view StreamTokens::NextToken() {
    for (;;) {
        while (Pos_ < End_ && IsSeparator(Data_[Pos_]) && Data_[Pos_] != 26)
            ++Pos_;
        if (Pos_ < End_ || Eof_) break;
        Fill(1);
    }
    if (Pos_ >= End_ || Data_[Pos_] == 26) return {};
    Fill(MaxTokenLength); // a whole token lies in the buffer
    const std::size_t Start = Pos_;
    while (Pos_ < End_ && !IsSeparator(Data_[Pos_]) && Pos_ - Start < MaxTokenLength)
        ++Pos_;
    return {Data_ + Start, Pos_ - Start};
}

bool StreamTokens::SeekFurtherValue() {
    for (;;) {
        while (Pos_ < End_ && IsSeparator(Data_[Pos_]) && !IsLineEnd(Pos_) && Data_[Pos_] != 26)
            ++Pos_;
        if (Pos_ < End_ || Eof_) break;
        Fill(1);
    }
    return Pos_ < End_ && !IsLineEnd(Pos_) && Data_[Pos_] != 26;
}

void StreamTokens::SkipLineEnd() {
    if (AtEnd()) return;
    if (Data_[Pos_] == '\r') {
        ++Pos_;
        Fill(1);
        if (Pos_ < End_ && Data_[Pos_] == '\n') ++Pos_;
    } else if (Data_[Pos_] == '\n') {
        ++Pos_;
    }
}

void StreamTokens::SkipLine() {
    for (;;) {
        while (Pos_ < End_ && !IsLineEnd(Pos_) && Data_[Pos_] != 26)
            ++Pos_;
        if (Pos_ < End_ || Eof_) break;
        Fill(1);
    }
    SkipLineEnd();
}

std::string StreamTokens::ReadLine() {
    std::string Line;
    for (;;) {
        const std::size_t Start = Pos_;
        while (Pos_ < End_ && !IsLineEnd(Pos_) && Data_[Pos_] != 26)
            ++Pos_;
        Line.append(Data_ + Start, Pos_ - Start);
        if (Pos_ < End_ || Eof_) break;
        Fill(1);
    }
    SkipLineEnd();
    return Line;
}

std::string_view StreamTokens::Window(std::size_t Wanted) {
    Fill(Wanted);
    return {Data_ + Pos_, End_ - Pos_};
}

} // namespace tessel
