// The columns of a printed table with errors measured in the face the
// printer's canvas draws them in: the widest texts a column can hold end
// before the next column and within the page.
#include "core/document.h"
#include "core/number_text.h"
#include "core/series.h"
#include "device/qt_canvas.h"
#include "render/data_table_columns.h"
#include "render/data_tables.h"

#include <QFontMetrics>
#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tessel {
namespace {

// The widest advance of Texts in the tables' bold face at PointSize.
int WidestAdvance(const std::vector<std::string>& Texts, int PointSize) {
    CanvasFont Font;
    Font.Name = DataTableTypeface;
    Font.PointSize = PointSize;
    Font.Bold = true;
    const QFontMetrics Metrics(QtCanvas::QtFont(Font, 300));
    int Widest = 0;
    for (const std::string& Text : Texts)
        Widest = std::max(Widest, Metrics.horizontalAdvance(QString::fromStdString(Text)));
    return Widest;
}

TEST(DataTableWidthsTest, TheWidestCellTextsEndBeforeTheNextColumn) {
    // The longest texts FormatCell makes, in exponent and in fixed notation.
    std::vector<std::string> Cells;
    for (const Extended V : {-8.88888e-188L, -4.44444e3333L, -8888888.88888L, -0.888888888888L,
                             -1888888888.88L, -1.23457e12L})
        Cells.push_back(FormatCell(V));
    for (const std::string& Text : Cells)
        EXPECT_LE(Text.size(), 14u) << Text;
    const std::vector<std::string> Headings{"Index", "YFit", "dY-", "dY+", "dX-", "dX+"};

    struct Case {
        ErrorShapes Shapes;
        DataTableKind Kind;
        int Width;
    };
    const ErrorShape Sym = ErrorShape::Symmetric, Asym = ErrorShape::Asymmetric,
                     None = ErrorShape::None;
    const Case Cases[] = {
        {{Asym, Asym}, DataTableKind::Fitted, 2400}, {{Asym, Asym}, DataTableKind::Fitted, 3300},
        {{Sym, Sym}, DataTableKind::Fitted, 2330},   {{Sym, None}, DataTableKind::Plain, 2400},
        {{Asym, Sym}, DataTableKind::Plain, 1200},   {{Sym, None}, DataTableKind::Plain, 1600},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Width);
        TDocument Chart;
        Series& S = Chart.NewSeriesNumbered(999999, 1);
        S.SetErrorShapes(C.Shapes);
        const PrintedTableLayout L = DataTableColumns(S, C.Kind, C.Width, 300);
        const int Index = WidestAdvance({"Index", "999999"}, L.PointSize);
        std::vector<std::string> Values = Cells;
        Values.insert(Values.end(), Headings.begin(), Headings.end());
        const int Value = WidestAdvance(Values, L.PointSize);
        EXPECT_LT(L.Columns[0].X + Index, L.Columns[1].X);
        for (std::size_t K = 1; K + 1 < L.Columns.size(); ++K)
            EXPECT_LT(L.Columns[K].X + Value, L.Columns[K + 1].X) << K;
        EXPECT_LE(L.Columns.back().X + Value, C.Width);
    }
}

} // namespace
} // namespace tessel
