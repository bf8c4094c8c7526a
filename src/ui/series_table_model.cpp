/*
 * Gives a Qt table view the cell texts of a series and paints the fixed cells around them. Texts
 * are read from the series at each request, but the row count and column layout are copies that,
 * once set up, change only between Qt's begin and end notices, so the view never meets a size it
 * was not told of. After the series changes, CellsChanged updates these copies first and then has
 * the view read the texts again.
 */
#include "ui/series_table_model.h"

#include "core/series.h"

#include <QPainter>

namespace tessel::ui {

namespace {
// Texts start this far from the left edge of a cell, and right-aligned
// texts end this far from its right edge.
constexpr int TextMargin = 2;
} // namespace

TSeriesTableModel::TSeriesTableModel(Series& S, QObject* Parent)
    : QAbstractTableModel(Parent), Series_(S), Rows_(S.MaxIndex), Layout_(S.Columns()),
      Columns_(int(Layout_.size())) {}

// A reset costs the view its current cell and selection, so it is made only when the layout
// differs. The row count is taken along, which leaves a following SyncRowCount nothing to do.
void TSeriesTableModel::SyncColumns() {
    if (Series_.Columns() == Layout_) return;
    beginResetModel();
    Layout_ = Series_.Columns();
    Columns_ = int(Layout_.size());
    Rows_ = Series_.MaxIndex;
    endResetModel();
}

int TSeriesTableModel::rowCount(const QModelIndex& Parent) const {
    return Parent.isValid() ? 0 : Rows_;
}

// Rows come and go at the end, so the others keep their selection. With Rows_ at 5 and MaxIndex at
// 8, model rows 5 to 7 are inserted, which are grid rows 6 to 8.
void TSeriesTableModel::SyncRowCount() {
    const int Rows = Series_.MaxIndex;
    if (Rows > Rows_) {
        beginInsertRows({}, Rows_, Rows - 1);
        Rows_ = Rows;
        endInsertRows();
    } else if (Rows < Rows_) {
        beginRemoveRows({}, Rows, Rows_ - 1);
        Rows_ = Rows;
        endRemoveRows();
    }
}

int TSeriesTableModel::columnCount(const QModelIndex& Parent) const {
    return Parent.isValid() ? 0 : Columns_;
}

QVariant TSeriesTableModel::data(const QModelIndex& Index, int Role) const {
    if (!Index.isValid()) return {};
    switch (Role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return CellText(GridCol(Index), GridRow(Index));
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
    default:
        return {};
    }
}

QVariant TSeriesTableModel::headerData(int Section, Qt::Orientation Orientation, int Role) const {
    if (Role != Qt::DisplayRole) return {};
    if (Orientation == Qt::Horizontal) return CellText(Section + 1, 0);
    return CellText(0, Section + 1);
}

Qt::ItemFlags TSeriesTableModel::flags(const QModelIndex& Index) const {
    if (!Index.isValid()) return Qt::NoItemFlags;
    Qt::ItemFlags Flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // The Y Fit column shows what the fit computed; nobody types into it.
    if (GridCol(Index) != Series::ColYFit) Flags |= Qt::ItemIsEditable;
    return Flags;
}

QString TSeriesTableModel::CellText(int Col, int Row) const {
    if (Row == 0 || Col == Series::ColIndex) return QString::fromStdString(Series_.Cell(Col, Row));
    return QString::fromStdString(Series_.DataCell(Col, Row));
}

void TSeriesTableModel::CellsChanged() {
    // Columns and rows come first, because the ranges below are built from the updated counts.
    // Without rows there is no last cell to name, so only the headers are announced.
    SyncColumns();
    SyncRowCount();
    if (Rows_ > 0)
        emit dataChanged(index(0, 0), index(Rows_ - 1, columnCount() - 1),
                         {Qt::DisplayRole, Qt::EditRole});
    emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

void TSeriesTableModel::CellChanged(int Col, int Row) {
    // Grid row 0 is no model row, so its change goes out as a header notice; Col 1 is section 0.
    if (Row == 0) {
        emit headerDataChanged(Qt::Horizontal, Col - 1, Col - 1);
        return;
    }
    const QModelIndex Cell = CellIndex(Col, Row);
    emit dataChanged(Cell, Cell, {Qt::DisplayRole, Qt::EditRole});
}

TFixedCellHeader::TFixedCellHeader(Qt::Orientation Orientation, QWidget* Parent)
    : QHeaderView(Orientation, Parent) {}

void TFixedCellHeader::SetFixedColor(const QColor& Color) {
    Color_ = Color;
    viewport()->update();
}

void TFixedCellHeader::PaintFixedCell(QPainter& Painter, const QRect& Rect, const QString& Text,
                                      Qt::Alignment Alignment, const QColor& Color) {
    Painter.save();
    Painter.fillRect(Rect, Color);
    // A raised edge inside the grid's dark lines, as fixed cells have.
    Painter.setPen(QColor(255, 255, 255));
    // The white lines stop one pixel short, and the black ones drawn after them own the shared
    // corners.
    Painter.drawLine(Rect.topLeft(), Rect.topRight() - QPoint(1, 0));
    Painter.drawLine(Rect.topLeft(), Rect.bottomLeft() - QPoint(0, 1));
    Painter.setPen(QColor(0, 0, 0));
    Painter.drawLine(Rect.bottomLeft(), Rect.bottomRight());
    Painter.drawLine(Rect.topRight(), Rect.bottomRight());
    Painter.setPen(QColor(0, 0, 0));
    // One more pixel at the right and one at the bottom keep the text off the dark lines: a cell
    // 128 wide leaves 123 for text.
    const QRect TextRect = Rect.adjusted(TextMargin, 0, -TextMargin - 1, -1);
    Painter.setClipRect(Rect);
    Painter.drawText(TextRect, int(Alignment | Qt::AlignVCenter | Qt::TextSingleLine), Text);
    Painter.restore();
}

void TFixedCellHeader::paintSection(QPainter* Painter, const QRect& Rect, int LogicalIndex) const {
    if (!Rect.isValid() || !model()) return;
    const QString Text =
        model()->headerData(LogicalIndex, orientation(), Qt::DisplayRole).toString();
    PaintFixedCell(*Painter, Rect, Text, defaultAlignment() & Qt::AlignHorizontal_Mask, Color_);
}

} // namespace tessel::ui
