#include "stream_tokens.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/mman.h>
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
    : Fd_(Fd), Size_(Size), Limit_(Limit), Eof_(false) {
    // Mapped, its pages are the system's cache of the file, put in place at
    // once: nothing to copy and no page to fault in one at a time.
    if (Size > 0 && Size <= BlockSize && Size <= Limit) {
        void* Map =
            ::mmap(nullptr, std::size_t(Size), PROT_READ, MAP_PRIVATE | MAP_POPULATE, Fd, 0);
        if (Map != MAP_FAILED && ::lseek(Fd, off_t(Size), SEEK_SET) == off_t(Size)) {
            Mapped_ = Map;
            MappedSize_ = std::size_t(Size);
            Data_ = static_cast<const char*>(Map);
            End_ = MappedSize_;
            Read_ = Size;
            return;
        }
        if (Map != MAP_FAILED) ::munmap(Map, std::size_t(Size));
        ::lseek(Fd, 0, SEEK_SET);
    }
    Buffer_ = std::make_unique_for_overwrite<char[]>(BlockSize);
    Capacity_ = BlockSize;
    Data_ = Buffer_.get();
}

StreamTokens::~StreamTokens() {
    if (Mapped_ != nullptr) ::munmap(Mapped_, MappedSize_);
}

void StreamTokens::Fill(std::size_t Wanted) {
    if (Eof_ || End_ - Pos_ >= Wanted) return;
    // Of a file of known size no more is wanted than what is left of it and
    // a byte to see its end; a file grown meanwhile is read on at the next
    // call.
    const std::size_t InMemory = End_ - Pos_;
    if (Size_ > 0) {
        const std::uint64_t Held = Base_ + End_;
        const std::uint64_t Left = Size_ > Held ? Size_ - Held : 0;
        if (Wanted - InMemory > Left) Wanted = InMemory + std::size_t(Left) + 1;
    }
    if (Mapped_ != nullptr) {
        // The whole file is in memory unless it has grown since: a byte more
        // says so, and the rest is read into a buffer as usual.
        char Probe = 0;
        ssize_t Got = 0;
        do
            Got = ::read(Fd_, &Probe, 1);
        while (Got < 0 && errno == EINTR);
        if (Got <= 0) {
            Eof_ = true;
            Failed_ = Got < 0;
            return;
        }
        const std::size_t Kept = End_ - Pos_;
        Capacity_ = std::max(BlockSize, Wanted + 1);
        Buffer_ = std::make_unique_for_overwrite<char[]>(Capacity_);
        std::memcpy(Buffer_.get(), Data_ + Pos_, Kept);
        Buffer_[Kept] = Probe;
        ::munmap(Mapped_, MappedSize_);
        Mapped_ = nullptr;
        Base_ += Pos_;
        Pos_ = 0;
        End_ = Kept + 1;
        Read_ += 1;
        Data_ = Buffer_.get();
        if (Read_ > Limit_) {
            TooLong_ = true;
            Eof_ = true;
            return;
        }
    }
    // What is in memory stays where it is while the buffer has room after it.
    if (Capacity_ - Pos_ < Wanted) {
        const std::size_t Kept = End_ - Pos_;
        if (Capacity_ < Wanted) {
            const std::size_t Grown = std::max(Wanted, Capacity_ * 2);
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
    while (!Eof_ && End_ - Pos_ < Wanted) {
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
