/*
 * Runs pdftotext on a PDF file with the word boxes sent to its standard output, then reads that
 * markup into pages and their words. A program that does not start, a crash, a nonzero exit code
 * and malformed markup all give the same empty list.
 */
#include "pdf_words.h"

#include <QProcess>
#include <QXmlStreamReader>

namespace tessel::ui::test {

namespace {

double Attribute(const QXmlStreamReader& Xml, const char* Name) {
    return Xml.attributes().value(QLatin1String(Name)).toDouble();
}

} // namespace

QList<PdfWordPage> PdfWordsOf(const QString& FileName) {
    QProcess Reader;
    Reader.start(QStringLiteral("pdftotext"),
                 {QStringLiteral("-bbox"), FileName, QStringLiteral("-")});
    if (!Reader.waitForFinished(-1) || Reader.exitStatus() != QProcess::NormalExit ||
        Reader.exitCode() != 0)
        return {};
    QList<PdfWordPage> Pages;
    QXmlStreamReader Xml(Reader.readAllStandardOutput());
    while (!Xml.atEnd()) {
        if (Xml.readNext() != QXmlStreamReader::StartElement) continue;
        if (Xml.name() == QLatin1String("page")) {
            Pages.push_back({QSizeF(Attribute(Xml, "width"), Attribute(Xml, "height")), {}});
        } else if (Xml.name() == QLatin1String("word") && !Pages.isEmpty()) {
            const QPointF TopLeft(Attribute(Xml, "xMin"), Attribute(Xml, "yMin"));
            const QPointF BottomRight(Attribute(Xml, "xMax"), Attribute(Xml, "yMax"));
            // Reading the text moves Xml on to the word's end tag, where the start tag's
            // attributes are gone, so both corners are read before it.
            Pages.back().Words.push_back({Xml.readElementText(), QRectF(TopLeft, BottomRight)});
        }
    }
    if (Xml.hasError()) return {};
    return Pages;
}

} // namespace tessel::ui::test
