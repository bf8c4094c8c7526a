/*
 * Pulls pages out of a PDF by searching its bytes, not by parsing its structure. A regular
 * expression finds each page object, and the number it captures leads StreamOfObject to the
 * drawing. One unreadable page empties the whole result, so callers never get a partial list.
 */
#include "pdf_pages.h"

#include <QRegularExpression>
#include <QtEndian>

namespace tessel::ui::test {

namespace {

// The body of object Number's stream, inflated.
bool StreamOfObject(const QByteArray& Pdf, const QByteArray& Number, QByteArray& Content) {
    // The leading newline keeps object 2 from matching inside "12 0 obj".
    const QByteArray Header = "\n" + Number + " 0 obj\n";
    const qsizetype Object = Pdf.indexOf(Header);
    if (Object < 0) return false;
    const qsizetype End = Pdf.indexOf("\nendobj", Object);
    const qsizetype Start = Pdf.indexOf("stream\n", Object);
    // An object without a stream would find a later object's, which then starts past End.
    if (Start < 0 || End < 0 || Start > End) return false;
    // 7 is the length of "stream\n".
    const qsizetype From = Start + 7;
    const qsizetype To = Pdf.lastIndexOf("endstream", End);
    if (To < From) return false;
    const QByteArray Deflated = Pdf.mid(From, To - From);
    if (!Pdf.mid(Object, Start - Object).contains("/FlateDecode")) {
        Content = Deflated;
        return true;
    }
    // qUncompress wants zlib data behind a big-endian size; the size is only
    // a first guess that it grows from.
    QByteArray Sized(4, '\0');
    // For 1000 deflated bytes the announced size is 8000.
    qToBigEndian<quint32>(quint32(Deflated.size()) * 8, Sized.data());
    Content = qUncompress(Sized + Deflated);
    return !Content.isEmpty();
}

} // namespace

QList<PdfPage> PdfPagesOf(const QByteArray& Pdf) {
    static const QRegularExpression Page(
        QStringLiteral("/Type /Page\n(?:[^>]*\n)?/Contents (\\d+) 0 R\n[^>]*/MediaBox \\[([-0-9. "
                       "]+)\\]"));
    QList<PdfPage> Pages;
    // Latin-1 turns each byte into one character, so binary streams cannot upset the search.
    const QString Text = QString::fromLatin1(Pdf);
    for (auto It = Page.globalMatch(Text); It.hasNext();) {
        const QRegularExpressionMatch M = It.next();
        PdfPage P;
        if (!StreamOfObject(Pdf, M.captured(1).toLatin1(), P.Content)) return {};
        const QStringList Box = M.captured(2).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (Box.size() != 4) return {};
        P.MediaBox =
            QSizeF(Box[2].toDouble() - Box[0].toDouble(), Box[3].toDouble() - Box[1].toDouble());
        Pages.push_back(P);
    }
    return Pages;
}

} // namespace tessel::ui::test
