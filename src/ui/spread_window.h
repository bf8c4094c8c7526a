#pragma once

#include "ui/series_form.h"
#include "ui/window_hooks.h"

#include <QLineEdit>
#include <QPointer>
#include <QString>
#include <QTableView>
#include <functional>
#include <memory>
#include <vector>

class QAction;
class QMenu;

namespace tessel {
class Series;
struct GridRect;
} // namespace tessel

namespace tessel::ui {

class TSpreadF;
class TSeriesTableModel;

// The grid of a series window: a table view with a string grid's ways. Each
// key, click and change of the current cell goes to the window's handlers,
// which decide about the in-place editor; the grid only carries it out.
// Editing has two parts, as in a string grid: the permission (the editing
// option) and the editor itself, shown on the current cell whenever the
// permission is given and the cell may be edited.
class TSeriesGrid final : public QTableView {
    Q_OBJECT

public:
    TSeriesGrid(TSpreadF& Owner, TSeriesTableModel& Model);

    TSeriesTableModel& CellModel() const { return Model_; }

    // The current cell in grid coordinates (column 1..3, row 1..MaxIndex).
    int Col() const;
    int Row() const;
    // Moves the current cell as the keyboard does: through the window's
    // handler for a cell change, the selection reduced to the new cell.
    void SetCurrentCell(int Col, int Row);

    // The selected rectangle; the current cell when nothing is selected.
    GridRect Selection() const;
    // Selects Rect, its top-left cell becoming the current cell.
    void SetSelection(const GridRect& Rect);

    bool EditingOption() const { return EditingOption_; }
    void SetEditingOption(bool On);
    // The editor, open on the current cell; none while editing is off.
    QLineEdit* Editor() const { return Editor_; }
    bool EditorActive() const { return Editor_ != nullptr; }
    // Opens the editor on the current cell if the option allows it.
    void ShowEditor();
    // Closes the editor; what it holds is already in the cell.
    void HideEditor();
    // The editor shows the cell's text again after the cell was changed
    // other than by typing into it.
    void ReloadEditor();

    // For the editor's keys (see the delegate in the source).
    bool EditorEvent(QLineEdit* Editor, QEvent* Event);
    void EditorOpened(QLineEdit* Editor);

protected:
    bool event(QEvent* Event) override;
    void keyPressEvent(QKeyEvent* Event) override;
    void keyReleaseEvent(QKeyEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseDoubleClickEvent(QMouseEvent* Event) override;
    void contextMenuEvent(QContextMenuEvent* Event) override;
    void currentChanged(const QModelIndex& Current, const QModelIndex& Previous) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void Navigate(QKeyEvent* Event);

    TSpreadF& Owner_;
    TSeriesTableModel& Model_;
    QPointer<QLineEdit> Editor_;
    bool EditingOption_ = false;
};

// The window of one series: the grid of its cells with the File and Edit
// menus. It owns the series record. The series menus (Math, Regression,
// Graph, Type and the grid's context menu) are attached by whoever makes the
// window (NewSpreadWindow).
class TSpreadF final : public TSeriesForm {
    Q_OBJECT

public:
    // The window of Record, a series of the frame's document. The creator
    // shows it.
    TSpreadF(TMDIMainF& Main, Series& Record);
    ~TSpreadF() override;

    TSeriesGrid* StringGrid1 = nullptr;

    QMenu* File1 = nullptr;
    QAction* SaveData1 = nullptr;
    QAction* SaveGraph1 = nullptr;
    QAction* SaveBitmap1 = nullptr;
    QAction* CloseData1 = nullptr;
    QAction* PrintData1 = nullptr;
    QAction* PrintGraph1 = nullptr;
    QAction* PrintSetup1 = nullptr;
    QMenu* Edit1 = nullptr;
    QAction* Cut1 = nullptr;
    QAction* Copy1 = nullptr;
    QAction* CopySeries1 = nullptr; // when the program offers other frames
    QAction* Paste1 = nullptr;
    QAction* PasteTable1 = nullptr; // when the frame offers Paste as Table
    QAction* Undo1 = nullptr;
    QAction* Redo1 = nullptr;

    // A submenu of this window's menu bar, for the series menus.
    QMenu* AddSeriesMenu(int Group, const QString& Caption, int HelpContext);
    // What the series menus do when the window is activated (their check
    // marks) and when the grid is right-clicked (their context menu).
    std::function<void()> UpdateMenuMarks;
    std::function<void(const QPoint& GlobalPos)> ShowPopupMenu;

    // After the series' cells, headers or caption were changed by code other
    // than this window's: the grid and the caption show the series again.
    void GridChanged();
    void UpdateCaption();

    // The grid's handlers.
    void StringGrid1GetEditText(int ACol, int ARow);
    void StringGrid1KeyPress(QChar Key);
    void StringGrid1KeyDown(int Key, Qt::KeyboardModifiers Shift);
    void StringGrid1KeyUp(int Key, Qt::KeyboardModifiers Shift);
    void StringGrid1SelectCell(int FromCol, int ACol);
    void StringGrid1DblClick();
    // Typing into the editor: the cell holds what the editor shows.
    void EditorTextEdited(const QString& Text);

    // Validates the cell the editor opened on last and stores its number.
    void CommitCellEdit();
    // CommitCellEdit when the editor is open; the editor stays.
    void SettleEdit();
    void EditingOn();
    void EditingOff();

    void SaveData();
    void SaveGraph1Click();
    void SaveBitmap1Click();
    void PrintData();
    void PrintGraph1Click();
    void PrintSetup1Click();
    void Cut1Click();
    void Copy1Click();
    // Edit > Copy Series: the whole series to the clipboard as text.
    void CopySeries1Click();
    void Paste1Click();
    // One empty row more at the end, or the row limit's message; true when
    // the row was added.
    bool AppendRow();
    void UndoClick();
    void RedoClick();
    // The Undo and Redo entries name the steps they would take, and the
    // caption's "*" shows unsaved changes.
    void UpdateUndoItems() override;
    // The series' cells, or its record, came back from an undo or redo.
    void SeriesCellsChanged() override;
    void SeriesRecordChanged() override;

    void FormActivate() override;
    // The series as no file holds it, or a cell being typed.
    bool HoldsUnsavedWork() const override;
    // The grid was right-clicked.
    void StringGrid1ContextMenu(const QPoint& GlobalPos);

protected:
    bool FormCloseQuery() override;

private:
    void BuildMenus();
    void WriteData(const QString& Name);
    // Widens the window to show every column of the series.
    void ShowAllColumns();
    // The grid takes the series' columns when they changed.
    void SyncColumns();
    void DeleteSelection();

    Series* Series_;
    // Something was typed into the editor since it opened on its cell.
    bool Typed_ = false;
    TSeriesTableModel* Model_ = nullptr;
};

// Open of a data file: count its lines and columns, the limit message, one
// series window per Y column (made by the frame's NewSeriesWindow), the read, its failure message
// (closing the last new window with its question), the redraw.
OpenOutcome OpenDataFileWindows(TMDIMainF& Main, const QString& FileName);
// The windows a reader filled after they came up show their series as read;
// those closed since are passed over.
void NotifyFilledWindows(TMDIMainF& Main, const std::vector<QPointer<TSpreadF>>& Windows);

// What a read made of the chart before it stopped (cancelled, or short of
// memory): the series Made, each shown in a window of Windows or not yet.
struct OpenedSeries {
    std::vector<Series*> Made;
    std::vector<QPointer<TSpreadF>> Windows;
};
// Takes it all away again: the windows close, a series that never got its
// window goes too, and the chart is as it was before the read, its history
// included (these series are in none of its steps).
void TakeBackOpenedSeries(TMDIMainF& Main, const OpenedSeries& Opened);

} // namespace tessel::ui
