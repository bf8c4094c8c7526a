#pragma once

#include "ui/mdi_tiling.h"

#include <QObject>
#include <QPointer>
#include <QRect>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

class QMdiArea;
class QMdiSubWindow;

namespace tessel::ui {

// Keeps tiled windows tiled: once the frame has tiled its windows, a new
// size of the area (the frame resized or maximized) tiles them again, as long
// as each is still where the tiling put it and no window came or went.
class TTileFollower final : public QObject {
public:
    // Retile tiles Area's windows again in the direction given.
    TTileFollower(QMdiArea& Area, std::function<void(TileDirection)> Retile);

    // The frame has just put Windows at Places.
    void Tiled(TileDirection Direction, const std::vector<QMdiSubWindow*>& Windows,
               const std::vector<QRect>& Places);

    // Whether the windows are still as the last tiling left them.
    bool StillTiled() const;

    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    QMdiArea& Area_;
    std::function<void(TileDirection)> Retile_;
    std::optional<TileDirection> Direction_;
    std::vector<std::pair<QPointer<QMdiSubWindow>, QRect>> Places_;
    bool Retiling_ = false;
};

} // namespace tessel::ui
