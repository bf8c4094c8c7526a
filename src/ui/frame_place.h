#pragma once

#include <QRect>

class QWidget;

namespace tessel::ui {

// The frame's place on a first start: centred in Available (a screen's area
// without its panels) at 80 % of its width and height.
QRect FirstStartPlace(const QRect& Available);

// Frame at the place, size and state (normal or maximized) it had when the
// program last closed, as the user settings keep them; on a first start, or
// when that place lies on no screen now, FirstStartPlace of its screen.
void RestoreFramePlace(QWidget& Frame);

// Frame's place, size and state into the user settings.
void SaveFramePlace(const QWidget& Frame);

} // namespace tessel::ui
