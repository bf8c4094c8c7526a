#include "ui/mdi_tiling.h"

#include <algorithm>
#include <cmath>

namespace tessel::ui {

std::vector<QRect> TileRects(int Count, const QRect& Area, TileDirection Direction) {
    std::vector<QRect> Rects;
    if (Count <= 0 || Area.isEmpty()) return Rects;
    Rects.reserve(std::size_t(Count));
    // Lines run across the tiling direction: columns when tiling vertically.
    const int Across = std::max(1, int(std::sqrt(double(Count))));
    // Across never exceeds Count, so Lines is at least 1 and the division for LineSize holds.
    const int Lines = Count / Across;
    const bool Vertical = Direction == TileDirection::Vertical;
    const int Extent = Vertical ? Area.width() : Area.height();
    const int Depth = Vertical ? Area.height() : Area.width();
    const int LineSize = Extent / Lines;
    int Placed = 0;
    for (int Line = 0; Line < Lines; ++Line) {
        const int InLine = Line == Lines - 1 ? Count - Placed : Across;
        // The division rounds down: 100 pixels for 3 cells gives 33 each and leaves one uncovered.
        const int CellSize = Depth / InLine;
        for (int I = 0; I < InLine; ++I) {
            const int Along = Line * LineSize;
            const int Down = I * CellSize;
            if (Vertical)
                Rects.emplace_back(Area.left() + Along, Area.top() + Down, LineSize, CellSize);
            else
                Rects.emplace_back(Area.left() + Down, Area.top() + Along, CellSize, LineSize);
        }
        Placed += InLine;
    }
    return Rects;
}

} // namespace tessel::ui
