#pragma once

#include "ui/help_topics.h"

#include <QKeySequence>
#include <QString>
#include <functional>
#include <vector>

class QAction;
class QMenu;
class QObject;
class QWidget;

namespace tessel::ui {

// The merge groups of the menu bar, in the order their menus stand.
enum MenuGroupId : int {
    FileMenuGroup = 1,
    EditMenuGroup = 2,
    PreferMenuGroup = 3,
    MathMenuGroup = 4,
    RegressionMenuGroup = 5,
    GraphMenuGroup = 7,
    TypeMenuGroup = 9,
    WindowMenuGroup = 15,
    HelpMenuGroup = 20,
};

// One entry of a window's menu bar (a submenu's menuAction() or a command)
// with its merge group.
struct TMenuGroupItem {
    int Group = 0;
    QAction* Action = nullptr;
};

using TMenuGroups = std::vector<TMenuGroupItem>;

// The frame's menu bar while a child is active: every group the child has
// replaces the frame's entries of the same group; the result is in ascending
// group order, entries of one group in their given order.
std::vector<QAction*> MergeMenuGroups(const TMenuGroups& Frame, const TMenuGroups& Child);

// The help topic of a window, dialog, menu or menu item (F1 opens it).
void SetHelpContext(QObject* Object, int Topic);
// Its own topic; 0 when it has none.
int HelpContextOf(const QObject* Object);
// The topic of Widget or of the nearest of its parents that has one.
int HelpContextAround(const QWidget* Widget);

// Paste as Table, in the frame and in the series windows.
inline const QKeySequence PasteTableKey{Qt::CTRL | Qt::SHIFT | Qt::Key_V};

// A menu item with its caption, shortcut and help topic; Command runs when
// it is chosen.
QAction* AddMenuItem(QMenu* Menu, const QString& Caption, const QKeySequence& Shortcut,
                     int HelpContext, std::function<void()> Command);

// The same, but Command runs once the menu has finished handling the choice.
// For commands that may destroy the window that owns the menu (Open, Exit,
// Close All): a menu must not be deleted while it delivers its own click.
QAction* AddDeferredMenuItem(QMenu* Menu, const QString& Caption, const QKeySequence& Shortcut,
                             int HelpContext, QObject* Context, std::function<void()> Command);

// A caption shown literally: "&" stands for itself, not for a mnemonic.
QString LiteralMenuText(const QString& Text);

} // namespace tessel::ui
