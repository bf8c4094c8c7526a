/*
 * Adds shortcuts to actions without dropping those they have, and finds an action by its object
 * name. AddKeys skips a null action, so the null ActionOf gives when nothing matches may be passed
 * on.
 */
#include "ui/window_keys.h"

#include <QAction>
#include <QMdiSubWindow>
#include <QMenu>

namespace tessel::ui {

namespace {

void AddKeys(QAction* Action, std::initializer_list<QKeySequence> Keys) {
    if (!Action) return;
    QList<QKeySequence> All = Action->shortcuts();
    // A key already there is not added twice, so a repeated call changes nothing.
    for (const QKeySequence& Key : Keys)
        if (!All.contains(Key)) All.push_back(Key);
    Action->setShortcuts(All);
}

} // namespace

void AddSaveKey(QAction* Action) {
    AddKeys(Action, {QKeySequence(Qt::CTRL | Qt::Key_S)});
}

void AddPrintKey(QAction* Action) {
    AddKeys(Action, {QKeySequence(Qt::CTRL | Qt::Key_P)});
}

void AddCloseKeys(QAction* Action, QMdiSubWindow& Window) {
    const QKeySequence Keys[] = {QKeySequence(Qt::CTRL | Qt::Key_W),
                                 QKeySequence(Qt::CTRL | Qt::Key_F4)};
    // The keys leave the system menu first: Qt takes a key held by two active actions as ambiguous
    // and triggers neither.
    if (QMenu* System = Window.systemMenu())
        for (QAction* Item : System->actions()) {
            QList<QKeySequence> Left = Item->shortcuts();
            for (const QKeySequence& Key : Keys)
                Left.removeAll(Key);
            if (Left != Item->shortcuts()) Item->setShortcuts(Left);
        }
    AddKeys(Action, {Keys[0], Keys[1]});
}

QAction* ActionOf(const QMenu* Menu, const char* Name) {
    for (QAction* Action : Menu->actions())
        if (Action->objectName() == QLatin1String(Name)) return Action;
    return nullptr;
}

} // namespace tessel::ui
