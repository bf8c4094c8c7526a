#pragma once

#include "core/series_columns.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QHeaderView>
#include <QString>
#include <vector>

class QPainter;

namespace tessel {
class Series;
}

namespace tessel::ui {

// The cells of a series as a table view shows them. Model rows 0..MaxIndex-1
// are grid rows 1..MaxIndex and model columns the grid's data columns (X, Y,
// Y Fit and the error columns the series carries); the fixed row and column
// (grid row 0 and column 0) are header data.
// Every text is read from the series when it is drawn, so a series of a
// million rows costs the view nothing until its rows scroll into sight.
class TSeriesTableModel final : public QAbstractTableModel {
    Q_OBJECT

public:
    explicit TSeriesTableModel(Series& S, QObject* Parent = nullptr);

    int rowCount(const QModelIndex& Parent = {}) const override;
    int columnCount(const QModelIndex& Parent = {}) const override;
    QVariant data(const QModelIndex& Index, int Role) const override;
    QVariant headerData(int Section, Qt::Orientation Orientation, int Role) const override;
    Qt::ItemFlags flags(const QModelIndex& Index) const override;

    // Grid coordinates of a model index and back.
    static int GridCol(const QModelIndex& Index) { return Index.column() + 1; }
    static int GridRow(const QModelIndex& Index) { return Index.row() + 1; }
    QModelIndex CellIndex(int Col, int Row) const { return index(Row - 1, Col - 1); }

    // Any grid cell, fixed ones included.
    QString CellText(int Col, int Row) const;

    // The series' cells or headers were changed behind the view's back.
    void CellsChanged();
    void CellChanged(int Col, int Row);
    // The series grew or shrank: the view gets its rows added or removed.
    void SyncRowCount();
    // The series' columns changed (errors added or taken away): the view
    // is given the new ones.
    void SyncColumns();
    // The data columns the view knows.
    const std::vector<ColumnKind>& KnownColumns() const { return Layout_; }

private:
    Series& Series_;
    // The row count the view knows, which SyncRowCount brings up to date.
    int Rows_ = 0;
    // The data columns the view knows.
    std::vector<ColumnKind> Layout_;
    int Columns_ = 0;
};

// The fixed row or the fixed column of the grid: cells in the series colour
// with black text, bordered like the fixed cells of a string grid.
class TFixedCellHeader final : public QHeaderView {
    Q_OBJECT

public:
    TFixedCellHeader(Qt::Orientation Orientation, QWidget* Parent = nullptr);

    void SetFixedColor(const QColor& Color);
    const QColor& FixedColor() const { return Color_; }

    // One fixed cell; the corner cell is drawn with it too.
    static void PaintFixedCell(QPainter& Painter, const QRect& Rect, const QString& Text,
                               Qt::Alignment Alignment, const QColor& Color);

protected:
    void paintSection(QPainter* Painter, const QRect& Rect, int LogicalIndex) const override;

private:
    QColor Color_ = Qt::white;
};

} // namespace tessel::ui
