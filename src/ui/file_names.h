#pragma once

#include <QFile>
#include <QString>
#include <string>

namespace tessel::ui {

// File names cross into the core as the bytes the file system knows them by.
inline std::string ToFileSystemName(const QString& Name) {
    return QFile::encodeName(Name).toStdString();
}

inline QString FromFileSystemName(const std::string& Name) {
    return QFile::decodeName(QByteArray::fromStdString(Name));
}

// The part of Name that Open compares with ".PRN" and ".GRA": from the last
// "." of its last path element, at most four characters, in upper case; empty
// when that element has no ".". So "run.prnx" counts as ".PRN".
QString OpenExtensionKey(const QString& Name);

// Name as an absolute path without "." or ".." steps; empty stays empty.
QString AbsoluteFileName(const QString& Name);

// The configuration file of this program: TESSEL_CONFIG when set, else the
// one beside the program file where it can be kept, else the same file in
// the user's configuration folder.
std::string ProgramConfigPath();

} // namespace tessel::ui
