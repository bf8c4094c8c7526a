#pragma once

#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>

namespace tessel::ui::test {

// A word of a PDF page as poppler's pdftotext reads it: its text and its box
// in points from the top left corner of the page.
struct PdfWord {
    QString Text;
    QRectF Box;
};

struct PdfWordPage {
    QSizeF Size;
    QList<PdfWord> Words;
};

// The pages of the PDF file FileName with their words, in reading order;
// empty when pdftotext cannot read the file.
QList<PdfWordPage> PdfWordsOf(const QString& FileName);

} // namespace tessel::ui::test
