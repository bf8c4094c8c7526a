/*
 * Keeps the recently opened files in the user settings: each change reads the list, alters it and
 * writes it back whole.
 */
#include "ui/recent_files.h"

#include "ui/menu_groups.h"
#include "ui/user_settings.h"

namespace tessel::ui {

namespace {
const QString ListKey = QStringLiteral("RecentFiles/List");

void Store(const QStringList& List) {
    QSettings Settings = UserSettings();
    Settings.setValue(ListKey, List);
}
} // namespace

QStringList WithRecentFile(const QStringList& List, const QString& File) {
    if (File.isEmpty()) return List;
    QStringList Result{File};
    for (const QString& Name : List)
        if (Name != File && Result.size() < MaxRecentFiles) Result.push_back(Name);
    return Result;
}

QStringList RecentFiles() {
    const QStringList Stored = UserSettings().value(ListKey).toStringList();
    // A list edited by hand may be longer or repeat itself.
    QStringList List;
    // Going from oldest to newest puts each name in front in turn: a stored A, B, A grows as A,
    // then B A, then A B.
    for (auto It = Stored.rbegin(); It != Stored.rend(); ++It)
        List = WithRecentFile(List, *It);
    return List;
}

void RememberRecentFile(const QString& File) {
    Store(WithRecentFile(RecentFiles(), File));
}

void ForgetRecentFile(const QString& File) {
    QStringList List = RecentFiles();
    List.removeAll(File);
    Store(List);
}

QString RecentFileCaption(int Index, const QString& File) {
    // A mnemonic is a single key, so index 8 gives "&9 " but index 9 a plain "10 ".
    const QString Number =
        Index < 9 ? QStringLiteral("&%1 ").arg(Index + 1) : QStringLiteral("%1 ").arg(Index + 1);
    return Number + LiteralMenuText(File);
}

} // namespace tessel::ui
