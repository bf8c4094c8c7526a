#pragma once

#include <QKeySequence>
#include <QList>

class QAction;
class QMdiSubWindow;
class QMenu;

namespace tessel::ui {

// The keys users expect beside the program's own: Ctrl+S saves what the
// window shows, Ctrl+P prints it, Ctrl+W and Ctrl+F4 close it. An action
// keeps the shortcut it has and gains these.
void AddSaveKey(QAction* Action);
void AddPrintKey(QAction* Action);
// The close keys move from the system menu of Window (where the frame's
// window area puts them) to Action, its own close item: one key, one item.
void AddCloseKeys(QAction* Action, QMdiSubWindow& Window);

// The action of Menu with the object name Name; none when it has none.
QAction* ActionOf(const QMenu* Menu, const char* Name);

} // namespace tessel::ui
