/*
 * Turns text in UTF-16 or UTF-32 into UTF-8 in place. DecodeToUtf8 asks DetectTextEncoding for the
 * encoding, which goes by the byte-order mark or else by where zero bytes stand, and hands the
 * bytes after the mark to the matching decoder. Malformed units become U+FFFD instead of stopping
 * the conversion.
 */
#include "text_encoding.h"

#include <cstdint>

namespace tessel {

namespace {

constexpr char32_t Replacement = 0xFFFD;

// C must be no surrogate and at most 0x10FFFF; the callers see to that. U+00B1 gives 0xC0 | 2 and
// 0x80 | 0x31, the bytes C2 B1.
void PutUtf8(std::string& Out, char32_t C) {
    if (C < 0x80) {
        Out += char(C);
    } else if (C < 0x800) {
        Out += char(0xC0 | (C >> 6));
        Out += char(0x80 | (C & 0x3F));
    } else if (C < 0x10000) {
        Out += char(0xE0 | (C >> 12));
        Out += char(0x80 | ((C >> 6) & 0x3F));
        Out += char(0x80 | (C & 0x3F));
    } else {
        Out += char(0xF0 | (C >> 18));
        Out += char(0x80 | ((C >> 12) & 0x3F));
        Out += char(0x80 | ((C >> 6) & 0x3F));
        Out += char(0x80 | (C & 0x3F));
    }
}

std::uint32_t Byte(std::string_view Bytes, std::size_t I) {
    // Without the cast a byte from 0x80 up could be negative and spoil the units put together by
    // shifts.
    return static_cast<unsigned char>(Bytes[I]);
}

// Every other byte, from First on, is zero, and the text is not empty.
bool ZeroEveryOther(std::string_view Bytes, std::size_t First) {
    if (Bytes.size() < 2 || Bytes.size() % 2 != 0) return false;
    for (std::size_t I = First; I < Bytes.size(); I += 2)
        if (Bytes[I] != 0) return false;
    return true;
}

bool IsSurrogate(std::uint32_t U) {
    return U >= 0xD800 && U <= 0xDFFF;
}

std::string FromUtf16(std::string_view Bytes, bool Little) {
    std::string Out;
    Out.reserve(Bytes.size() / 2 + 16);
    const auto Unit = [&](std::size_t I) {
        return Little ? Byte(Bytes, I) | Byte(Bytes, I + 1) << 8
                      : Byte(Bytes, I) << 8 | Byte(Bytes, I + 1);
    };
    std::size_t I = 0;
    for (; I + 1 < Bytes.size(); I += 2) {
        const std::uint32_t U = Unit(I);
        if (!IsSurrogate(U)) {
            PutUtf8(Out, U);
            continue;
        }
        // The size test keeps Unit(I + 2) within the text when a high surrogate is the last whole
        // unit.
        if (U <= 0xDBFF && I + 3 < Bytes.size()) {
            const std::uint32_t Low = Unit(I + 2);
            if (Low >= 0xDC00 && Low <= 0xDFFF) {
                // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
                PutUtf8(Out, 0x10000 + ((U - 0xD800) << 10) + (Low - 0xDC00));
                I += 2;
                continue;
            }
        }
        // Only the lone surrogate is used up; the unit after it is decoded on its own.
        PutUtf8(Out, Replacement);
    }
    // An odd byte at the end becomes one replacement character.
    if (I < Bytes.size()) PutUtf8(Out, Replacement);
    return Out;
}

std::string FromUtf32(std::string_view Bytes, bool Little) {
    std::string Out;
    Out.reserve(Bytes.size() / 4 + 16);
    std::size_t I = 0;
    for (; I + 3 < Bytes.size(); I += 4) {
        const std::uint32_t U = Little ? Byte(Bytes, I) | Byte(Bytes, I + 1) << 8 |
                                             Byte(Bytes, I + 2) << 16 | Byte(Bytes, I + 3) << 24
                                       : Byte(Bytes, I) << 24 | Byte(Bytes, I + 1) << 16 |
                                             Byte(Bytes, I + 2) << 8 | Byte(Bytes, I + 3);
        PutUtf8(Out, U > 0x10FFFF || IsSurrogate(U) ? Replacement : char32_t(U));
    }
    // One to three bytes left over give a single replacement character.
    if (I < Bytes.size()) PutUtf8(Out, Replacement);
    return Out;
}

} // namespace

TextEncoding DetectTextEncoding(std::string_view Bytes) {
    // UTF-32 LE's mark begins with UTF-16 LE's, so it is asked for first.
    if (Bytes.starts_with(std::string_view("\xFF\xFE\0\0", 4))) return TextEncoding::Utf32LE;
    // The length is given because a literal that begins with zero bytes would otherwise count as
    // empty and match any text.
    if (Bytes.starts_with(std::string_view("\0\0\xFE\xFF", 4))) return TextEncoding::Utf32BE;
    if (Bytes.starts_with("\xFF\xFE")) return TextEncoding::Utf16LE;
    if (Bytes.starts_with("\xFE\xFF")) return TextEncoding::Utf16BE;
    if (Bytes.starts_with("\xEF\xBB\xBF")) return TextEncoding::Utf8;
    // "1\0,\0" has its zeros at odd places, so it is little-endian. If both patterns hold, all
    // bytes are zero and the text stays UTF-8.
    const bool HighOdd = ZeroEveryOther(Bytes, 1), HighEven = ZeroEveryOther(Bytes, 0);
    if (HighOdd && !HighEven) return TextEncoding::Utf16LE;
    if (HighEven && !HighOdd) return TextEncoding::Utf16BE;
    return TextEncoding::Utf8;
}

TextEncoding DecodeToUtf8(std::string& Bytes) {
    const TextEncoding Encoding = DetectTextEncoding(Bytes);
    const std::string_view View(Bytes);
    // UTF-16 may have been recognised by its zeros alone, so a mark is skipped only if present.
    // UTF-32 is found only by its mark, hence the fixed 4 below.
    const auto MarkLength = [&View](std::size_t Length, std::string_view Mark) {
        return View.starts_with(Mark) ? Length : 0;
    };
    switch (Encoding) {
    // The bytes stay as they are, including a UTF-8 mark.
    case TextEncoding::Utf8:
        break;
    case TextEncoding::Utf16LE:
        // The decoder builds a new string before Bytes is replaced, so View is still valid while
        // it is read.
        Bytes = FromUtf16(View.substr(MarkLength(2, "\xFF\xFE")), true);
        break;
    case TextEncoding::Utf16BE:
        Bytes = FromUtf16(View.substr(MarkLength(2, "\xFE\xFF")), false);
        break;
    case TextEncoding::Utf32LE:
        Bytes = FromUtf32(View.substr(4), true);
        break;
    case TextEncoding::Utf32BE:
        Bytes = FromUtf32(View.substr(4), false);
        break;
    }
    return Encoding;
}

} // namespace tessel
