#pragma once

#include <string>
#include <string_view>

namespace tessel {

// How the bytes of a text file hold their characters. A spreadsheet's
// "Unicode Text" is UTF-16 with a byte-order mark; a few tools write UTF-16
// without one, which shows as a zero in every other byte of a text of Latin
// letters and digits.
enum class TextEncoding { Utf8, Utf16LE, Utf16BE, Utf32LE, Utf32BE };

// The encoding of Bytes: the one its byte-order mark names; else UTF-16 when
// its length is even and every other byte (the high byte of each character)
// is zero; else UTF-8 (which any other text is taken for, as it stands).
TextEncoding DetectTextEncoding(std::string_view Bytes);

// Bytes as UTF-8: a UTF-16 or UTF-32 text decoded (without its byte-order
// mark), an unpaired surrogate, a value beyond U+10FFFF or a byte left over
// at the end becoming U+FFFD; UTF-8 is left as it is. Returns the encoding
// the bytes had.
TextEncoding DecodeToUtf8(std::string& Bytes);

} // namespace tessel
