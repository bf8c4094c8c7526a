#pragma once

#include "number_text.h"
#include "series.h"

#include <algorithm>
#include <cstddef>
#include <string>

namespace tessel {

// Adds one line per grid row of S to Out, the X and Y fields straight from
// the cells, as data and graph files hold them; calls Before(Row) before each.
template <class BeforeRow>
void PutPointLines(std::string& Out, const Series& S, const BeforeRow& Before) {
    const std::size_t Rows = std::size_t(std::max(S.MaxIndex, 0));
    const KindColumn &KX = S.ColumnKinds(Series::ColX), &KY = S.ColumnKinds(Series::ColY);
    const ValueColumn &X = S.ColumnValues(Series::ColX), &Y = S.ColumnValues(Series::ColY);
    for (std::size_t R = 0; R < Rows; ++R) {
        Before(R);
        if (KX[R] != CellKind::Empty)
            Out += FormatRealField(X[R]);
        else
            Out += EmptyRealField;
        Out += ' ';
        if (KY[R] != CellKind::Empty)
            Out += FormatRealField(Y[R]);
        else
            Out += EmptyRealField;
        Out += "\r\n";
    }
}

} // namespace tessel
