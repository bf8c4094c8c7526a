/*
 * Encodes a picture in memory first and writes the file only once all its bytes exist, so a failed
 * encoding leaves the file untouched. WriteBitmap crops and hands on to WriteImageFile, which ends
 * in SavePictureBytes; each failure is returned through CannotCreate.
 */
#include "bitmap_file.h"

#include "core/safe_file.h"
#include "fast_png.h"

#include <QBuffer>

namespace tessel {

DeviceWriteResult CannotCreate(const std::string& FileName, std::string Reason) {
    DeviceWriteResult R;
    R.Message = "Cannot create file " + FileName;
    R.Reason = std::move(Reason);
    return R;
}

DeviceWriteResult SavePictureBytes(const std::string& FileName, const QByteArray& Bytes) {
    std::string Error;
    if (!SaveFileAtomically(FileName, std::string_view(Bytes.constData(), Bytes.size()), Error))
        return CannotCreate(FileName, Error);
    DeviceWriteResult R;
    R.Ok = true;
    return R;
}

DeviceWriteResult WriteImageFile(const QImage& Picture, ImageFormat Format,
                                 const std::string& FileName, PngCompression Compression) {
    if (Picture.isNull()) return CannotCreate(FileName, FileName + ": the picture is empty");
    QByteArray Bytes;
    QBuffer Buffer(&Bytes);
    Buffer.open(QIODevice::WriteOnly);
    const char* Kind = Format == ImageFormat::Png ? "PNG" : "BMP";
    // Fast counts only for PNG; a BMP goes through Qt whatever Compression says. EncodeFastPng
    // fills Bytes directly, while save() reaches the same array through Buffer.
    const bool Encoded = Format == ImageFormat::Png && Compression == PngCompression::Fast
                             ? EncodeFastPng(Picture, Bytes)
                             : Picture.save(&Buffer, Kind);
    if (!Encoded) return CannotCreate(FileName, FileName + ": the picture could not be encoded");
    return SavePictureBytes(FileName, Bytes);
}

DeviceWriteResult WriteBitmap(const QImage& Picture, int GraphWidth, int GraphHeight,
                              ImageFormat Format, const std::string& FileName) {
    // Must come before copy(): Qt takes a 0 x 0 rectangle as null and would copy the whole
    // picture. A null Picture passes here and is refused in WriteImageFile.
    if (GraphWidth < 1 || GraphHeight < 1)
        return CannotCreate(FileName, FileName + ": the picture is empty");
    // copy() fills what lies beyond the picture with zeros: black.
    return WriteImageFile(Picture.copy(0, 0, GraphWidth, GraphHeight), Format, FileName);
}

} // namespace tessel
