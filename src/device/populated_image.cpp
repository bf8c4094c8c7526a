/*
 * Maps memory for a 32-bit picture up front and hands it to a QImage together with the function
 * that unmaps it; where MAP_POPULATE is not defined, an ordinary QImage is made.
 */
#include "populated_image.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <sys/mman.h>

namespace tessel {

namespace {

struct Mapping {
    void* Start;
    std::size_t Bytes;
};

// Called by the picture with its Mapping, since munmap needs the length as well as the start.
void Unmap(void* Info) {
    auto* M = static_cast<Mapping*>(Info);
    ::munmap(M->Start, M->Bytes);
    delete M;
}

} // namespace

QImage PopulatedImage(int Width, int Height, QImage::Format Format) {
    if (Width <= 0 || Height <= 0 || QImage::toPixelFormat(Format).bitsPerPixel() != 32) return {};
    const std::size_t Line = std::size_t(Width) * 4;
    const std::size_t Bytes = Line * std::size_t(Height);
    // If the product wrapped around, dividing it by Line no longer gives Height.
    if (Bytes / Line != std::size_t(Height) || Line > std::size_t(INT32_MAX)) return {};
#ifdef MAP_POPULATE
    auto M = std::make_unique<Mapping>(Mapping{nullptr, Bytes});
    void* Start = ::mmap(nullptr, Bytes, PROT_READ | PROT_WRITE,
                         MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
    if (Start == MAP_FAILED) return {};
    M->Start = Start;
    try {
        QImage Picture(static_cast<uchar*>(Start), Width, Height, qsizetype(Line), Format, Unmap,
                       M.get());
        // A null picture has not taken over the mapping, so it is unmapped here, while M still
        // frees the record.
        if (Picture.isNull()) {
            ::munmap(Start, Bytes);
            return {};
        }
        // The picture unmaps it when its last copy goes.
        M.release();
        return Picture;
    } catch (...) {
        ::munmap(Start, Bytes);
        throw;
    }
#else
    return QImage(Width, Height, Format);
#endif
}

} // namespace tessel
