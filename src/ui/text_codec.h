#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace tessel::ui {

// How a text file's bytes became characters, so that saving gives the same
// bytes back. A file that is not UTF-8 is read as Windows-1252, with the five
// bytes that code page leaves undefined kept as the control characters of the
// same number: every byte has its own character and comes back unchanged.
enum class TextEncoding { Utf8, Windows1252 };

struct DecodedText {
    QString Text;
    TextEncoding Encoding = TextEncoding::Utf8;
};

DecodedText DecodeTextBytes(const QByteArray& Bytes);

// The bytes of Text in Encoding; when Text holds a character Windows-1252
// cannot write, the whole text is written as UTF-8 instead and Encoding says
// so, rather than losing the character.
QByteArray EncodeText(const QString& Text, TextEncoding& Encoding);

// The lines of a text: a line ends at a carriage return, a line feed or the
// two together; the end of the last line needs no line end.
QStringList SplitTextLines(const QString& Text);

// The editor's text for Lines: each line followed by a line feed, so that the
// caret can stand on the empty line after the last one.
QString EditorTextOfLines(const QStringList& Lines);

// The lines an editor's blocks stand for: an empty last block only ends the
// line before it.
QStringList LinesOfEditorBlocks(QStringList Blocks);

// The file of Lines: every line followed by carriage return and line feed.
QString TextFileOfLines(const QStringList& Lines);

// At most the first Limit characters of Text, never half of a surrogate pair.
QString LeadingCharacters(const QString& Text, qsizetype Limit);

} // namespace tessel::ui
