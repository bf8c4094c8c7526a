#pragma once

#include <QByteArray>
#include <QImage>

namespace tessel {

// The picture as a PNG file made for speed: eight-bit RGB rows with the Sub
// filter only, compressed at zlib's fastest level, with the picture's dots per
// metre. Decoded, it gives the picture's pixels exactly (its alpha channel,
// if any, aside). False when the picture is empty or the encoder fails.
bool EncodeFastPng(const QImage& Picture, QByteArray& Bytes);

} // namespace tessel
