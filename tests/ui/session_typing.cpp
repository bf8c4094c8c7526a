/*
 * Types into series and text windows through simulated key events, so input takes the same path as
 * a user's keystrokes, and writes the state of a frame's document and windows as one text. A
 * series window is made first, then filled cell by cell. The dump only reads: it takes the
 * document, then the series windows, then the text windows, each in the frame's list order.
 */
#include "session_typing.h"

#include "core/series.h"
#include "ui/main_window.h"
#include "ui/spread_window.h"
#include "ui/text_memo.h"
#include "ui/text_window.h"

#include <QApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QTest>
#include <QTextCursor>
#include <cstdio>

namespace tessel::ui::test {

namespace {

// A cell's value in every bit, as a hexadecimal fraction; empty for an empty cell.
std::string ExactValue(const Series& S, int Col, int Row) {
    if (S.CellEmpty(Col, Row)) return {};
    char Text[64];
    // Rows count from 1 but the column's values from 0, so row 1 reads element 0. The L in the
    // format requires long double elements.
    std::snprintf(Text, sizeof Text, "%La", S.ColumnValues(Col)[std::size_t(Row - 1)]);
    return Text;
}

// Looked up again for every key, because an in-place editor may open or close between two
// keystrokes of one cell.
QWidget* Keyboard(TSpreadF& W) {
    if (QLineEdit* Editor = W.StringGrid1->Editor()) return Editor;
    return W.StringGrid1;
}

} // namespace

// The row limit is set before the window is made and stays set on the document afterwards. The
// frame must create TSpreadF windows, since the cast result is dereferenced unchecked.
TSpreadF& NewTypingSeries(TMDIMainF& Frame, int Rows) {
    Frame.Doc().MaxDataIndex = Rows;
    Frame.NewData1Click();
    QApplication::processEvents();
    return *qobject_cast<TSpreadF*>(Frame.SeriesList().back());
}

void TypeCell(TSpreadF& Window, int Col, int Row, const QString& Text) {
    Window.StringGrid1->SetCurrentCell(Col, Row);
    // Text must be Latin-1; toLatin1 turns other characters into 0.
    for (const QChar C : Text)
        QTest::keyClick(Keyboard(Window), C.toLatin1());
    QTest::keyClick(Keyboard(Window), Qt::Key_Return);
}

// Appends after any text already there, with each newline sent as Return.
void TypeText(TTextF& Window, const QString& Text) {
    Window.TextMemo->moveCursor(QTextCursor::End);
    for (const QChar C : Text) {
        if (C == QLatin1Char('\n'))
            QTest::keyClick(Window.TextMemo, Qt::Key_Return);
        else
            QTest::keyClick(Window.TextMemo, C.toLatin1());
    }
}

std::string SessionDump(const TMDIMainF& Frame) {
    const TDocument& Doc = Frame.Doc();
    std::string Out = "graph " + Doc.GraphFileName + (Doc.ChangedSinceSaved() ? " *" : "") +
                      "\ntitle " + Doc.GraphSettings.TitTop1 + "\n";
    for (const TSeriesForm* Window : Frame.SeriesList()) {
        const Series& S = Window->SeriesRecord();
        Out += "series " + std::to_string(S.SeriesNumber) + " rows " + std::to_string(S.MaxIndex) +
               " style " + std::to_string(S.Look.Style) + " fit " +
               std::to_string(S.FitObj.FitType) + (S.FitPresent ? "+" : "-") + " title " +
               S.Look.Title + " file " + S.FileName + (Window->UnsavedMark() ? " *" : "") + "\n";
        for (int Row = 1; Row <= S.MaxIndex; ++Row) {
            const std::string X = S.DataCell(Series::ColX, Row), Y = S.DataCell(Series::ColY, Row);
            const std::string Fit = ExactValue(S, Series::ColYFit, Row);
            // A row with only a fit value is still listed. Skipped rows show as gaps in the
            // numbering: if row 2 of 3 is blank, the lines read 1 and 3.
            if (!X.empty() || !Y.empty() || !Fit.empty())
                Out += "  " + std::to_string(Row) + ": " + X + " | " + Y + " = " +
                       ExactValue(S, Series::ColX, Row) + " | " + ExactValue(S, Series::ColY, Row) +
                       " | " + Fit + "\n";
        }
    }
    // A line with a single dot closes each text, as the text itself may span several lines.
    for (const TTextF* Window : Frame.TextList())
        Out += "text " + Window->Caption().toStdString() + (Window->UnsavedMark() ? " *" : "") +
               "\n" + Window->TextMemo->toPlainText().toStdString() + "\n.\n";
    return Out;
}

} // namespace tessel::ui::test
