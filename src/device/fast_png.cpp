#include "fast_png.h"

#include "core/parallel.h"
#include "core/uninitialised_allocator.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <string_view>
#include <vector>
#include <zlib.h>

namespace tessel {

namespace {

constexpr int MostColours = 256;

// Colours in the order they are met, while there are at most 256 of them.
class Palette {
public:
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

    int Count() const { return Count_; }
    std::uint32_t ColourAt(int I) const { return Colours_[std::size_t(I)]; }

private:
    std::array<std::uint32_t, 2 * MostColours> Keys_{};
    std::array<int, 2 * MostColours> Values_{};
    std::array<bool, 2 * MostColours> Used_{};
    std::array<std::uint32_t, MostColours> Colours_{};
    int Count_ = 0;
};

int BitsFor(int Colours) {
    return Colours <= 2 ? 1 : Colours <= 4 ? 2 : Colours <= 16 ? 4 : 8;
}

// A band of rows, compressed on its own thread: rows First..Last, each as
// PNG stores it (a filter byte, then the pixels), deflated without a header
// so that the bands, joined in order, make one stream.
struct Band {
    int First = 0, Last = 0;
    Palette Colours; // the band's own, in the order met
    // Written whole before they are read: grown without zeroing.
    std::vector<std::uint8_t, UninitialisedAllocator<std::uint8_t>> Raw; // the rows as stored

    bool Indexed = true;
    std::vector<unsigned char, UninitialisedAllocator<unsigned char>> Deflated;
    std::size_t Stored = 0; // bytes of rows as stored
    uLong Adler = 1;
};

// Each pixel's number in the band's own palette, a byte a pixel after each
// row's filter byte; false at the band's 257th colour.
bool IndexBand(const QImage& Rgb, Band& B) {
    const int Width = Rgb.width();
    B.Raw.resize(std::size_t(B.Last - B.First) * (std::size_t(Width) + 1));
    std::uint8_t* Out = B.Raw.data();
    // Lines and fills give long runs of one colour, dotted lines two
    // colours in turn: the last two colours met are tried before the table.
    std::uint32_t Last = 0, Before = 0;
    int LastIndex = -1, BeforeIndex = -1;
    for (int Y = B.First; Y < B.Last; ++Y) {
        const auto* Line = reinterpret_cast<const QRgb*>(Rgb.constScanLine(Y));
        *Out++ = 0; // no filter
        for (int X = 0; X < Width; ++X) {
            const std::uint32_t C = Line[X] & 0xFFFFFFu;
            if (C != Last || LastIndex < 0) {
                std::swap(Last, Before);
                std::swap(LastIndex, BeforeIndex);
                if (C != Last || LastIndex < 0) {
                    LastIndex = B.Colours.Find(C);
                    if (LastIndex < 0) return false;
                    Last = C;
                }
            }
            *Out++ = std::uint8_t(LastIndex);
        }
    }
    return true;
}

// The band's numbers in the picture's palette, packed to Bits a pixel (the
// first pixel in the high bits, each row from a byte boundary).
void PackBand(Band& B, int Width, const std::array<std::uint8_t, MostColours>& ToPicture,
              int Bits) {
    const std::size_t In = std::size_t(Width) + 1;
    const std::size_t Out = 1 + (std::size_t(Width) * std::size_t(Bits) + 7) / 8;
    const int Rows = B.Last - B.First;
    for (int R = 0; R < Rows; ++R) {
        const std::uint8_t* Src = B.Raw.data() + std::size_t(R) * In;
        std::uint8_t* Dst = B.Raw.data() + std::size_t(R) * Out; // never ahead of Src
        Dst[0] = 0;
        if (Bits == 8) {
            for (int X = 0; X < Width; ++X)
                Dst[1 + X] = ToPicture[Src[1 + X]];
            continue;
        }
        const int PerByte = 8 / Bits;
        for (int X = 0; X < Width; X += PerByte) {
            unsigned Byte = 0;
            for (int K = 0; K < PerByte; ++K) {
                const unsigned V = X + K < Width ? ToPicture[Src[1 + X + K]] : 0u;
                Byte |= V << (8 - Bits * (K + 1));
            }
            Dst[1 + X / PerByte] = std::uint8_t(Byte);
        }
    }
    B.Raw.resize(std::size_t(Rows) * Out);
}

// RGB rows with the Sub filter: each byte less the same colour's byte of
// the pixel before.
void RgbBand(const QImage& Rgb, Band& B) {
    const int Width = Rgb.width();
    const std::size_t Row = std::size_t(Width) * 3 + 1;
    B.Raw.resize(std::size_t(B.Last - B.First) * Row);
    std::uint8_t* Out = B.Raw.data();
    for (int Y = B.First; Y < B.Last; ++Y) {
        const auto* Line = reinterpret_cast<const QRgb*>(Rgb.constScanLine(Y));
        *Out++ = 1; // Sub
        int R0 = 0, G0 = 0, B0 = 0;
        for (int X = 0; X < Width; ++X) {
            const int R = qRed(Line[X]), G = qGreen(Line[X]), Bl = qBlue(Line[X]);
            *Out++ = std::uint8_t(R - R0);
            *Out++ = std::uint8_t(G - G0);
            *Out++ = std::uint8_t(Bl - B0);
            R0 = R;
            G0 = G;
            B0 = Bl;
        }
    }
}

// The band deflated at zlib's fastest level; all but the last band end on
// a byte boundary without ending the stream.
bool DeflateBand(Band& B, bool LastBand) {
    // Room first, so that no memory is asked for while the stream is open:
    // the bound of a whole zlib stream holds the raw one and its flush.
    B.Deflated.resize(compressBound(uLong(B.Raw.size())) + 16);
    z_stream Z{};
    if (deflateInit2(&Z, 1, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) return false;
    Z.next_in = B.Raw.data();
    Z.avail_in = uInt(B.Raw.size());
    Z.next_out = B.Deflated.data();
    Z.avail_out = uInt(B.Deflated.size());
    const int Done = deflate(&Z, LastBand ? Z_FINISH : Z_SYNC_FLUSH);
    const bool Ok = LastBand ? Done == Z_STREAM_END : Done == Z_OK && Z.avail_in == 0;
    B.Deflated.resize(B.Deflated.size() - Z.avail_out);
    deflateEnd(&Z);
    B.Adler = adler32(1, B.Raw.data(), uInt(B.Raw.size()));
    B.Stored = B.Raw.size();
    decltype(B.Raw)().swap(B.Raw);
    return Ok;
}

void PutU32(QByteArray& Bytes, std::uint32_t V) {
    const char Be[4] = {char(V >> 24), char(V >> 16), char(V >> 8), char(V)};
    Bytes.append(Be, 4);
}

// A chunk: its length, type, data and the CRC of type and data.
void PutChunk(QByteArray& Bytes, const char* Type, const unsigned char* Data, std::size_t Size) {
    PutU32(Bytes, std::uint32_t(Size));
    const qsizetype TypeAt = Bytes.size();
    Bytes.append(Type, 4);
    if (Size > 0) Bytes.append(reinterpret_cast<const char*>(Data), qsizetype(Size));
    const uLong Crc =
        crc32(0, reinterpret_cast<const Bytef*>(Bytes.constData() + TypeAt), uInt(Size + 4));
    PutU32(Bytes, std::uint32_t(Crc));
}

} // namespace

bool EncodeFastPng(const QImage& Picture, QByteArray& Bytes) {
    Bytes.clear();
    if (Picture.isNull()) return false;
    const QImage Rgb =
        Picture.format() == QImage::Format_RGB32 || Picture.format() == QImage::Format_ARGB32
            ? Picture
            : Picture.convertToFormat(QImage::Format_RGB32);
    const int Width = Rgb.width(), Height = Rgb.height();
    try {
        // Bands of about 32 rows, on the processor's cores; the result does
        // not depend on how many there are.
        constexpr int BandRows = 32;
        std::vector<Band> Bands(std::size_t((Height + BandRows - 1) / BandRows));
        for (std::size_t K = 0; K < Bands.size(); ++K) {
            Bands[K].First = int(K) * BandRows;
            Bands[K].Last = std::min(Height, Bands[K].First + BandRows);
        }
        const unsigned Threads = WorkThreads();
        ForEachItem(Bands.size(), Threads,
                    [&](std::size_t K) { Bands[K].Indexed = IndexBand(Rgb, Bands[K]); });
        // The picture's palette: the bands' colours in the order the rows
        // meet them.
        Palette Colours;
        bool Indexed = true;
        std::vector<std::array<std::uint8_t, MostColours>> ToPicture(Bands.size());
        for (std::size_t K = 0; K < Bands.size() && Indexed; ++K) {
            Indexed = Bands[K].Indexed;
            for (int I = 0; Indexed && I < Bands[K].Colours.Count(); ++I) {
                const int At = Colours.Find(Bands[K].Colours.ColourAt(I));
                Indexed = At >= 0;
                ToPicture[K][std::size_t(I)] = std::uint8_t(At);
            }
        }
        const int Bits = Indexed ? BitsFor(Colours.Count()) : 8;
        std::vector<char> Good(Bands.size(), 0);
        ForEachItem(Bands.size(), Threads, [&](std::size_t K) {
            if (Indexed)
                PackBand(Bands[K], Width, ToPicture[K], Bits);
            else
                RgbBand(Rgb, Bands[K]);
            Good[K] = DeflateBand(Bands[K], K + 1 == Bands.size());
        });
        if (std::find(Good.begin(), Good.end(), 0) != Good.end()) return false;

        static constexpr unsigned char Signature[8] = {137, 'P', 'N', 'G', '\r', '\n', 26, '\n'};
        Bytes.append(reinterpret_cast<const char*>(Signature), 8);
        unsigned char Header[13] = {};
        for (int I = 0; I < 4; ++I) {
            Header[I] = static_cast<unsigned char>(std::uint32_t(Width) >> (24 - 8 * I));
            Header[4 + I] = static_cast<unsigned char>(std::uint32_t(Height) >> (24 - 8 * I));
        }
        Header[8] = static_cast<unsigned char>(Bits);
        Header[9] = Indexed ? 3 : 2; // palette or RGB
        PutChunk(Bytes, "IHDR", Header, sizeof Header);
        if (Indexed) {
            std::vector<unsigned char> Entries;
            for (int I = 0; I < Colours.Count(); ++I) {
                const std::uint32_t C = Colours.ColourAt(I);
                Entries.insert(Entries.end(),
                               {static_cast<unsigned char>(C >> 16),
                                static_cast<unsigned char>(C >> 8), static_cast<unsigned char>(C)});
            }
            PutChunk(Bytes, "PLTE", Entries.data(), Entries.size());
        }
        if (Rgb.dotsPerMeterX() > 0 && Rgb.dotsPerMeterY() > 0) {
            unsigned char Phys[9] = {};
            for (int I = 0; I < 4; ++I) {
                Phys[I] =
                    static_cast<unsigned char>(std::uint32_t(Rgb.dotsPerMeterX()) >> (24 - 8 * I));
                Phys[4 + I] =
                    static_cast<unsigned char>(std::uint32_t(Rgb.dotsPerMeterY()) >> (24 - 8 * I));
            }
            Phys[8] = 1; // per metre
            PutChunk(Bytes, "pHYs", Phys, sizeof Phys);
        }
        // One zlib stream: its header (deflate, the fastest level), the bands
        // and the checksum of all the rows.
        std::vector<unsigned char> Stream = {0x78, 0x01};
        uLong Adler = 1;
        for (const Band& B : Bands) {
            Stream.insert(Stream.end(), B.Deflated.begin(), B.Deflated.end());
            Adler = adler32_combine(Adler, B.Adler, z_off_t(B.Stored));
        }
        for (int I = 0; I < 4; ++I)
            Stream.push_back(static_cast<unsigned char>(Adler >> (24 - 8 * I)));
        // Chunks of at most a megabyte, as writers commonly make them.
        constexpr std::size_t ChunkBytes = std::size_t(1) << 20;
        for (std::size_t At = 0; At < Stream.size(); At += ChunkBytes)
            PutChunk(Bytes, "IDAT", Stream.data() + At, std::min(ChunkBytes, Stream.size() - At));
        PutChunk(Bytes, "IEND", nullptr, 0);
    } catch (const std::bad_alloc&) {
        Bytes.clear();
        return false;
    }
    return true;
}

} // namespace tessel
