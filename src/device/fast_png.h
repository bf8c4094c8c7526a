#pragma once

#include <QByteArray>
#include <QImage>

namespace tessel {

// The picture as a PNG file made for speed: bands of rows are indexed and
// compressed at zlib's fastest level on the processor's cores and joined
// into one stream (the same bytes whatever the number of cores), with the
// picture's dots per metre. A picture of at most 256 colours
// (a chart drawn without smoothing has a few dozen) is written with a
// palette, one, two, four or eight bits a pixel; others as eight-bit RGB rows
// with the Sub filter. Decoded, it gives the picture's pixels exactly (its
// alpha channel, if any, aside). False when the picture is empty or the
// encoder fails.
bool EncodeFastPng(const QImage& Picture, QByteArray& Bytes);

} // namespace tessel
