#include "fast_png.h"

#include <csetjmp>
#include <new>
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

} // namespace

bool EncodeFastPng(const QImage& Picture, QByteArray& Bytes) {
    if (Picture.isNull()) return false;
    const QImage Rgb =
        Picture.format() == QImage::Format_RGB32 || Picture.format() == QImage::Format_ARGB32
            ? Picture
            : Picture.convertToFormat(QImage::Format_RGB32);
    const int Width = Rgb.width(), Height = Rgb.height();
    std::vector<png_byte> Row(std::size_t(Width) * 3);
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
    png_set_IHDR(Png, Info, png_uint_32(Width), png_uint_32(Height), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (Rgb.dotsPerMeterX() > 0 && Rgb.dotsPerMeterY() > 0)
        png_set_pHYs(Png, Info, png_uint_32(Rgb.dotsPerMeterX()), png_uint_32(Rgb.dotsPerMeterY()),
                     PNG_RESOLUTION_METER);
    png_set_filter(Png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
    png_set_compression_level(Png, 1);
    png_write_info(Png, Info);
    for (int Y = 0; Y < Height; ++Y) {
        const auto* Line = reinterpret_cast<const QRgb*>(Rgb.constScanLine(Y));
        png_byte* Out = Row.data();
        for (int X = 0; X < Width; ++X) {
            *Out++ = png_byte(qRed(Line[X]));
            *Out++ = png_byte(qGreen(Line[X]));
            *Out++ = png_byte(qBlue(Line[X]));
        }
        png_write_row(Png, Row.data());
    }
    png_write_end(Png, Info);
    png_destroy_write_struct(&Png, &Info);
    return true;
}

} // namespace tessel
