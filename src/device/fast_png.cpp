#include "fast_png.h"

#include <array>
#include <csetjmp>
#include <cstdint>
#include <png.h>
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
    // False once the picture has more colours than a palette holds.
    bool Gather(const QImage& Rgb) {
        for (int Y = 0; Y < Rgb.height(); ++Y)
            if (!IndexRow(Rgb, Y, nullptr)) return false;
        return true;
    }

    // The numbers of row Y's colours into Out (when given); false at a 257th
    // colour.
    bool IndexRow(const QImage& Rgb, int Y, std::uint8_t* Out) {
        const auto* Line = reinterpret_cast<const QRgb*>(Rgb.constScanLine(Y));
        // Lines and fills give long runs of one colour: the last colour met
        // is tried before the table.
        for (int X = 0; X < Rgb.width(); ++X) {
            const std::uint32_t C = Colour(Line[X]);
            if (C != Last_ || LastIndex_ < 0) {
                LastIndex_ = Find(C);
                if (LastIndex_ < 0) return false;
                Last_ = C;
            }
            if (Out != nullptr) Out[X] = std::uint8_t(LastIndex_);
        }
        return true;
    }

    int Count() const { return Count_; }
    std::uint32_t ColourAt(int I) const { return Colours_[std::size_t(I)]; }

private:
    static std::uint32_t Colour(QRgb Pixel) { return Pixel & 0xFFFFFFu; }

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
    std::uint32_t Last_ = 0;
    int LastIndex_ = -1;
};

int BitsFor(int Colours) {
    return Colours <= 2 ? 1 : Colours <= 4 ? 2 : Colours <= 16 ? 4 : 8;
}

// The header, the palette when the picture has few enough colours, and the
// rows. libpng's errors jump back to the caller.
void WritePicture(png_structp Png, png_infop Info, const QImage& Rgb) {
    Palette Colours;
    const bool Indexed = Colours.Gather(Rgb);
    const int Width = Rgb.width(), Height = Rgb.height();
    std::vector<png_byte> Row(std::size_t(Width) * (Indexed ? 1 : 3));
    if (Indexed) {
        png_set_IHDR(Png, Info, png_uint_32(Width), png_uint_32(Height), BitsFor(Colours.Count()),
                     PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                     PNG_FILTER_TYPE_DEFAULT);
        std::vector<png_color> Entries;
        for (int I = 0; I < Colours.Count(); ++I) {
            const std::uint32_t C = Colours.ColourAt(I);
            Entries.push_back({png_byte(C >> 16), png_byte(C >> 8), png_byte(C)});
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
            Colours.IndexRow(Rgb, Y, Row.data());
        } else {
            const auto* Line = reinterpret_cast<const QRgb*>(Rgb.constScanLine(Y));
            png_byte* Out = Row.data();
            for (int X = 0; X < Width; ++X) {
                *Out++ = png_byte(qRed(Line[X]));
                *Out++ = png_byte(qGreen(Line[X]));
                *Out++ = png_byte(qBlue(Line[X]));
            }
        }
        png_write_row(Png, Row.data());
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
    WritePicture(Png, Info, Rgb);
    png_destroy_write_struct(&Png, &Info);
    return true;
}

} // namespace tessel
