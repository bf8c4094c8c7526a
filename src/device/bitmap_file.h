#pragma once

#include <QByteArray>
#include <QImage>
#include <string>

namespace tessel {

struct DeviceWriteResult {
    bool Ok = false;
    // On failure the program's message: "Cannot create file " and the name.
    std::string Message;
    // On failure the system's own account of it, naming the file: shown under
    // Message by the graph window and the batch tool.
    std::string Reason;
};

enum class ImageFormat { Bmp, Png };

// Save Bitmap's writer: the top-left GraphWidth x GraphHeight pixels of the
// picture last drawn (parts beyond the picture are black) as a Windows
// bitmap in the picture's colour depth, or as a PNG picture. The file is
// replaced atomically, so a failed save leaves an old file as it was.
DeviceWriteResult WriteBitmap(const QImage& Picture, int GraphWidth, int GraphHeight,
                              ImageFormat Format, const std::string& FileName);

// How hard a PNG picture is compressed: as Qt does by default, or with the
// fastest settings (EncodeFastPng), for pictures written by the thousand;
// the pixels are the same.
enum class PngCompression { Default, Fast };

// The whole picture in the given format, saved the same way.
DeviceWriteResult WriteImageFile(const QImage& Picture, ImageFormat Format,
                                 const std::string& FileName,
                                 PngCompression Compression = PngCompression::Default);

// The failure every writer of this library reports.
DeviceWriteResult CannotCreate(const std::string& FileName, std::string Reason);
// Writes the encoded bytes of a picture to FileName atomically.
DeviceWriteResult SavePictureBytes(const std::string& FileName, const QByteArray& Bytes);

} // namespace tessel
