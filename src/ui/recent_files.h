#pragma once

#include <QString>
#include <QStringList>

namespace tessel::ui {

// How many files File > Recent Files lists.
inline constexpr int MaxRecentFiles = 8;

// List with File in front, once, cut to MaxRecentFiles; an empty name
// changes nothing.
QStringList WithRecentFile(const QStringList& List, const QString& File);

// The files opened last, newest first, as the user settings keep them.
QStringList RecentFiles();
// File in front of them.
void RememberRecentFile(const QString& File);
// File taken out of them (it could not be found).
void ForgetRecentFile(const QString& File);

// The caption of entry Index (from 0) of the submenu: its number as the
// mnemonic, then the file's name shown literally.
QString RecentFileCaption(int Index, const QString& File);

} // namespace tessel::ui
