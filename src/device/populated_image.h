#pragma once

#include <QImage>

namespace tessel {

// A picture of Width x Height pixels of 32 bits whose memory is mapped in
// whole when it is made, as one request to the system, rather than a page at
// a time as the drawing first touches it. Its pixels are not set. Null when
// there is no memory for it.
QImage PopulatedImage(int Width, int Height, QImage::Format Format);

} // namespace tessel
