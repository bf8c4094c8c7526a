#pragma once

#include <QRect>
#include <vector>

namespace tessel::ui {

// Tile Vert. puts the windows side by side, Tile Horz. one above another.
enum class TileDirection { Vertical, Horizontal };

// The places of Count windows tiled over Area, topmost window first. The
// windows form a grid of about square-root-of-Count rows and columns; the
// last column (row when tiling horizontally) takes the windows left over.
std::vector<QRect> TileRects(int Count, const QRect& Area, TileDirection Direction);

} // namespace tessel::ui
