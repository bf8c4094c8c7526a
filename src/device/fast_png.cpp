#include "fast_png.h"

#include <array>
#include <csetjmp>
#include <cstdint>
#include <memory>
#include <png.h>
#include <utility>
#include <vector>

namespace tessel {

namespace {

void AppendBytes(png_structp Png, png_bytep Data, png_size_t Length) {
    auto* Bytes = static_cast<QByteArray*>(png_get_io_ptr(Png));
    try {
        Bytes->append(reinterpret_cast<const char*>(Data), qsizetype(Length));
    } catch (...) {
        png_error(Png, "no memory for the picture");
    }
}

void NoFlush(png_structp) {}

constexpr int MostColours = 256;

// The picture's colours in the order they are met, while there are at most
// 256 of them, and each pixel's number among them.
class Palette {
public:
    // Each pixel's number into Out, a byte a pixel row after row; false once
    // the picture has more colours than a palette holds.
    bool Index(const QImage& Rgb, std::uint8_t* Out) {
        const int Width = Rgb.width();
        // Lines and fills give long runs of one colour, dotted lines two
        // colours in turn: the last two colours met are tried before the
        // table.
        std::uint32_t Last = 0, Before = 0;
        int LastIndex = -1, BeforeIndex = -1;
        for (int Y = 0; Y < Rgb.height(); ++Y) {
            const auto* Line = reinterpret_cast<const QRgb*>(Rgb.constScanLine(Y));
            for (int X = 0; X < Width; ++X) {
                const std::uint32_t C = Line[X] & 0xFFFFFFu;
                if (C != Last || LastIndex < 0) {
                    std::swap(Last, Before);
                    std::swap(LastIndex, BeforeIndex);
                    if (C != Last || LastIndex < 0) {
                        LastIndex = Find(C);
                        if (LastIndex < 0) return false;
                        Last = C;
                    }
                }
                *Out++ = std::uint8_t(LastIndex);
            }
        }
        return true;
    }

    int Count() const { return Count_; }
    std::uint32_t ColourAt(int I) const { return Colours_[std::size_t(I)]; }

private:
    // The colour's number, given one if it is new; -1 when the palette is full.
    int Find(std::uint32_t C) {
        std::size_t Slot = (C * 2654435761u) >> 23; // 9 bits: a table of 512
        while (Used_[Slot]) {
            if (Keys_[Slot] == C) return Values_[Slot];
            Slot = (Slot + 1) % Keys_.size();
        }
        if (Count_ == MostColours) return -1;
        Used_[Slot] = true;
        Keys_[Slot] = C;
        Values_[Slot] = Count_;
        Colours_[std::size_t(Count_)] = C;
        return Count_++;
    }

    std::array<std::uint32_t, 2 * MostColours> Keys_{};
    std::array<int, 2 * MostColours> Values_{};
    std::array<bool, 2 * MostColours> Used_{};
    std::array<std::uint32_t, MostColours> Colours_{};
    int Count_ = 0;
};

int BitsFor(int Colours) {
    return Colours <= 2 ? 1 : Colours <= 4 ? 2 : Colours <= 16 ? 4 : 8;
}

// What the rows are written from: each pixel's palette number when the
// picture has few enough colours, else a row of RGB bytes to fill.
struct PngRows {
    Palette Colours;
    std::unique_ptr<std::uint8_t[]> Indices;
    std::vector<png_byte> Row;
    bool Indexed = false;
};

void PrepareRows(const QImage& Rgb, PngRows& Rows) {
    const std::size_t Width = std::size_t(Rgb.width()), Height = std::size_t(Rgb.height());
    // The numbers are written before they are read: no need to clear them.
    Rows.Indices = std::make_unique_for_overwrite<std::uint8_t[]>(Width * Height);
    Rows.Indexed = Rows.Colours.Index(Rgb, Rows.Indices.get());
    if (!Rows.Indexed) {
        Rows.Indices.reset();
        Rows.Row.resize(Width * 3);
    }
}

// The header, the palette when there is one, and the rows. libpng's errors
// jump back to the caller: nothing here needs destroying.
void WritePicture(png_structp Png, png_infop Info, const QImage& Rgb, PngRows& Rows) {
    const int Width = Rgb.width(), Height = Rgb.height();
    const bool Indexed = Rows.Indexed;
    const Palette& Colours = Rows.Colours;
    if (Indexed) {
        png_set_IHDR(Png, Info, png_uint_32(Width), png_uint_32(Height), BitsFor(Colours.Count()),
                     PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                     PNG_FILTER_TYPE_DEFAULT);
        std::array<png_color, MostColours> Entries{};
        for (int I = 0; I < Colours.Count(); ++I) {
            const std::uint32_t C = Colours.ColourAt(I);
            Entries[std::size_t(I)] = {png_byte(C >> 16), png_byte(C >> 8), png_byte(C)};
        }
        png_set_PLTE(Png, Info, Entries.data(), Colours.Count());
        png_set_filter(Png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    } else {
        png_set_IHDR(Png, Info, png_uint_32(Width), png_uint_32(Height), 8, PNG_COLOR_TYPE_RGB,
                     PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_set_filter(Png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
    }
    if (Rgb.dotsPerMeterX() > 0 && Rgb.dotsPerMeterY() > 0)
        png_set_pHYs(Png, Info, png_uint_32(Rgb.dotsPerMeterX()), png_uint_32(Rgb.dotsPerMeterY()),
                     PNG_RESOLUTION_METER);
    png_set_compression_level(Png, 1);
    png_write_info(Png, Info);
    // Rows of fewer than eight bits a pixel are packed by the library from
    // one byte a pixel.
    if (Indexed && BitsFor(Colours.Count()) < 8) png_set_packing(Png);
    for (int Y = 0; Y < Height; ++Y) {
        if (Indexed) {
            png_write_row(Png, Rows.Indices.get() + std::size_t(Y) * std::size_t(Width));
            continue;
        }
        const auto* Line = reinterpret_cast<const QRgb*>(Rgb.constScanLine(Y));
        png_byte* Out = Rows.Row.data();
        for (int X = 0; X < Width; ++X) {
            *Out++ = png_byte(qRed(Line[X]));
            *Out++ = png_byte(qGreen(Line[X]));
            *Out++ = png_byte(qBlue(Line[X]));
        }
        png_write_row(Png, Rows.Row.data());
    }
    png_write_end(Png, Info);
}

} // namespace

bool EncodeFastPng(const QImage& Picture, QByteArray& Bytes) {
    if (Picture.isNull()) return false;
    const QImage Rgb =
        Picture.format() == QImage::Format_RGB32 || Picture.format() == QImage::Format_ARGB32
            ? Picture
            : Picture.convertToFormat(QImage::Format_RGB32);
    PngRows Rows;
    PrepareRows(Rgb, Rows);
    Bytes.clear();
    png_structp Png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (Png == nullptr) return false;
    png_infop Info = png_create_info_struct(Png);
    if (Info == nullptr || setjmp(png_jmpbuf(Png))) {
        png_destroy_write_struct(&Png, &Info);
        Bytes.clear();
        return false;
    }
    png_set_write_fn(Png, &Bytes, AppendBytes, NoFlush);
    WritePicture(Png, Info, Rgb, Rows);
    png_destroy_write_struct(&Png, &Info);
    return true;
}

} // namespace tessel
