/*
 * Remembers where the last tiling put each window and asks for a new tiling when the area changes
 * size while they all still stand there.
 */
#include "ui/tile_follower.h"

#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>

namespace tessel::ui {

TTileFollower::TTileFollower(QMdiArea& Area, std::function<void(TileDirection)> Retile)
    : QObject(&Area), Area_(Area), Retile_(std::move(Retile)) {
    Area_.installEventFilter(this);
}

void TTileFollower::Tiled(TileDirection Direction, const std::vector<QMdiSubWindow*>& Windows,
                          const std::vector<QRect>& Places) {
    Direction_ = Direction;
    Places_.clear();
    for (std::size_t I = 0; I < Windows.size() && I < Places.size(); ++I)
        Places_.emplace_back(Windows[I], Places[I]);
}

bool TTileFollower::StillTiled() const {
    if (!Direction_ || Places_.empty()) return false;
    std::size_t Shown = 0;
    for (QMdiSubWindow* Window : Area_.subWindowList())
        if (Window->isVisible() && !Window->isMinimized()) ++Shown;
    // The count finds an added window; the loop below finds one closed, hidden or moved, even when
    // another took its place and the count still agrees.
    if (Shown != Places_.size()) return false;
    for (const auto& [Window, Place] : Places_)
        if (!Window || !Window->isVisible() || Window->isMinimized() || Window->geometry() != Place)
            return false;
    return true;
}

bool TTileFollower::eventFilter(QObject* Watched, QEvent* Event) {
    if (Watched == &Area_ && Event->type() == QEvent::Resize && !Retiling_ && StillTiled()) {
        Retiling_ = true;
        // Retile_ must lead to a new call of Tiled: otherwise Places_ keeps the old places and the
        // next resize does nothing. Retiling_ stops resizes caused meanwhile from starting another
        // tiling.
        Retile_(*Direction_);
        Retiling_ = false;
    }
    return QObject::eventFilter(Watched, Event);
}

} // namespace tessel::ui
