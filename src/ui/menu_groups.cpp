/*
 * Builds menu items, merges two menu bars by group number and ties help topics to objects. A topic
 * is kept as a dynamic property on the object itself, so widgets and actions share one pair of
 * accessors. Both item makers end in AddMenuItem; the deferred one only wraps its command in a
 * zero timer first.
 */
#include "ui/menu_groups.h"

#include <QAction>
#include <QMenu>
#include <QTimer>
#include <QVariant>
#include <QWidget>
#include <algorithm>

namespace tessel::ui {

namespace {
constexpr const char* HelpContextProperty = "tesselHelpContext";
} // namespace

std::vector<QAction*> MergeMenuGroups(const TMenuGroups& Frame, const TMenuGroups& Child) {
    TMenuGroups Merged = Child;
    for (const TMenuGroupItem& Item : Frame) {
        const bool Replaced = std::any_of(Child.begin(), Child.end(), [&](const TMenuGroupItem& C) {
            return C.Group == Item.Group;
        });
        if (!Replaced) Merged.push_back(Item);
    }
    // The sort must be stable: entries of one group compare equal, and a plain sort could shuffle
    // them. With child groups 1, 3 and frame groups 1, 2, 20, the result is 1, 2, 3, 20, with
    // group 1 from the child.
    std::stable_sort(
        Merged.begin(), Merged.end(),
        [](const TMenuGroupItem& A, const TMenuGroupItem& B) { return A.Group < B.Group; });
    std::vector<QAction*> Actions;
    Actions.reserve(Merged.size());
    for (const TMenuGroupItem& Item : Merged)
        Actions.push_back(Item.Action);
    return Actions;
}

void SetHelpContext(QObject* Object, int Topic) {
    if (Object) Object->setProperty(HelpContextProperty, Topic);
}

int HelpContextOf(const QObject* Object) {
    if (!Object) return 0;
    // An object without the property yields an invalid QVariant, which toInt turns into 0, the
    // value for no topic.
    return Object->property(HelpContextProperty).toInt();
}

int HelpContextAround(const QWidget* Widget) {
    for (const QWidget* W = Widget; W; W = W->parentWidget())
        if (const int Topic = HelpContextOf(W)) return Topic;
    return 0;
}

QAction* AddMenuItem(QMenu* Menu, const QString& Caption, const QKeySequence& Shortcut,
                     int HelpContext, std::function<void()> Command) {
    QAction* Action = Menu->addAction(Caption);
    Action->setShortcut(Shortcut);
    SetHelpContext(Action, HelpContext);
    QObject::connect(Action, &QAction::triggered, Action,
                     [Command = std::move(Command)] { Command(); });
    return Action;
}

QAction* AddDeferredMenuItem(QMenu* Menu, const QString& Caption, const QKeySequence& Shortcut,
                             int HelpContext, QObject* Context, std::function<void()> Command) {
    // Context bounds the life of the pending call: if it is destroyed before the event loop gets
    // to the timer, Command does not run.
    return AddMenuItem(
        Menu, Caption, Shortcut, HelpContext,
        [Context, Command = std::move(Command)] { QTimer::singleShot(0, Context, Command); });
}

QString LiteralMenuText(const QString& Text) {
    QString Literal = Text;
    Literal.replace(QLatin1Char('&'), QStringLiteral("&&"));
    return Literal;
}

} // namespace tessel::ui
