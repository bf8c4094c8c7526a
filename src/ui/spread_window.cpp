#include "ui/spread_window.h"

#include "core/clipboard_text.h"
#include "core/colors.h"
#include "core/data_file.h"
#include "core/error_commands.h"
#include "core/file_checks.h"
#include "core/series.h"
#include "core/undo_history.h"
#include "device/paged_document.h"
#include "device/qt_canvas.h"
#include "render/data_tables.h"
#include "ui/file_names.h"
#include "ui/fit_preferences.h"
#include "ui/fonts.h"
#include "ui/graph_form.h"
#include "ui/graph_window.h"
#include "ui/help_topics.h"
#include "ui/main_window.h"
#include "ui/paste_table.h"
#include "ui/print_job.h"
#include "ui/program_state.h"
#include "ui/progress_dialog.h"
#include "ui/prompts.h"
#include "ui/save_csv.h"
#include "ui/save_prompt.h"
#include "ui/series_table_model.h"
#include "ui/window_keys.h"

#include <QAbstractButton>
#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QPainter>
#include <QPrinter>
#include <QStyledItemDelegate>
#include <algorithm>
#include <exception>
#include <utility>
#include <vector>

namespace tessel::ui {

namespace {

constexpr int WindowWidth = 480;
constexpr int WindowHeight = 350;
constexpr int IndexColumnWidth = 64;
constexpr int DataColumnWidth = 128;
constexpr int RowHeight = 24;
constexpr int GridFontPixels = 18;
// The program's grid font is the platform's narrow, heavy system face. A
// narrow bold stand-in keeps its proportions: a 14-character number fits a
// 128-pixel column and a seven-digit row number the 64-pixel index column.
constexpr const char* GridFontName = "Arial Narrow";

bool IsModifierKey(int Key) {
    return Key == Qt::Key_Shift || Key == Qt::Key_Control || Key == Qt::Key_Alt ||
           Key == Qt::Key_Meta || Key == Qt::Key_AltGr;
}

// The modifiers held while Event's key went down, the key itself included
// when it is one: platforms differ in whether a modifier's own press
// reports it.
Qt::KeyboardModifiers HeldModifiers(const QKeyEvent* Event) {
    Qt::KeyboardModifiers Held = Event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier |
                                                       Qt::AltModifier | Qt::MetaModifier);
    switch (Event->key()) {
    case Qt::Key_Shift:
    case Qt::Key_Backtab:
        Held |= Qt::ShiftModifier;
        break;
    case Qt::Key_Control:
        Held |= Qt::ControlModifier;
        break;
    case Qt::Key_Alt:
        Held |= Qt::AltModifier;
        break;
    case Qt::Key_Meta:
        Held |= Qt::MetaModifier;
        break;
    default:
        break;
    }
    return Held;
}

// Shift+Tab arrives as its own key; the handlers see Tab with Shift held.
int KeyOf(const QKeyEvent* Event) {
    return Event->key() == Qt::Key_Backtab ? int(Qt::Key_Tab) : Event->key();
}

bool IsEnter(int Key) {
    return Key == Qt::Key_Return || Key == Qt::Key_Enter;
}

bool IsNavigationKey(int Key) {
    switch (Key) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
        return true;
    default:
        return false;
    }
}

// The editor's caret or selection reaches its left end (nothing but the
// start, or everything, is selected): the arrow keys leave the cell then.
bool AtLeftSide(const QLineEdit& Editor) {
    const int Start = Editor.hasSelectedText() ? Editor.selectionStart() : Editor.cursorPosition();
    const int End = Editor.hasSelectedText() ? Editor.selectionEnd() : Start;
    return Start == 0 && (End == 0 || End == int(Editor.text().size()));
}

bool AtRightSide(const QLineEdit& Editor) {
    const int Length = int(Editor.text().size());
    const int Start = Editor.hasSelectedText() ? Editor.selectionStart() : Editor.cursorPosition();
    const int End = Editor.hasSelectedText() ? Editor.selectionEnd() : Start;
    return (Start == 0 || End == Start) && End == Length;
}

// The in-place editor of the grid. Its keys go to the grid's handlers, not
// to the usual delegate rules; its text goes to the cell as it is typed.
class TCellEditorDelegate final : public QStyledItemDelegate {
public:
    explicit TCellEditorDelegate(TSeriesGrid& Grid) : QStyledItemDelegate(&Grid), Grid_(Grid) {}

    QWidget* createEditor(QWidget* Parent, const QStyleOptionViewItem&,
                          const QModelIndex&) const override {
        auto* Editor = new QLineEdit(Parent);
        Editor->setObjectName(QStringLiteral("InplaceEditor"));
        Editor->setFrame(false);
        Editor->setFont(Grid_.font());
        Grid_.EditorOpened(Editor);
        return Editor;
    }

    void setEditorData(QWidget* Editor, const QModelIndex& Index) const override {
        auto* Line = static_cast<QLineEdit*>(Editor);
        const QString Text = Index.data(Qt::EditRole).toString();
        // Typing puts the text into the cell, which calls this again: the
        // caret must stay where it is then.
        if (Line->text() != Text) Line->setText(Text);
    }

    // The cell already holds what the editor shows.
    void setModelData(QWidget*, QAbstractItemModel*, const QModelIndex&) const override {}

protected:
    bool eventFilter(QObject* Object, QEvent* Event) override {
        auto* Editor = qobject_cast<QLineEdit*>(Object);
        return Editor && Grid_.EditorEvent(Editor, Event);
    }

private:
    TSeriesGrid& Grid_;
};

// A QColor from the program's colour tables.
QColor FixedCellColor(int SeriesNumber) {
    return ToQColor(ScreenColor(SeriesNumber));
}

} // namespace

// ---- The grid ----------------------------------------------------------------

TSeriesGrid::TSeriesGrid(TSpreadF& Owner, TSeriesTableModel& Model) : Owner_(Owner), Model_(Model) {
    setObjectName(QStringLiteral("StringGrid1"));
    auto* Columns = new TFixedCellHeader(Qt::Horizontal, this);
    auto* Rows = new TFixedCellHeader(Qt::Vertical, this);
    setHorizontalHeader(Columns);
    setVerticalHeader(Rows);

    // Uniform, fixed sections: the view never measures a row, however many
    // there are. They are set before the model comes, so that a series of a
    // million rows is not resized row by row.
    Rows->setSectionResizeMode(QHeaderView::Fixed);
    Rows->setMinimumSectionSize(1);
    Rows->setDefaultSectionSize(RowHeight);
    Rows->setFixedWidth(IndexColumnWidth);
    Rows->setDefaultAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Rows->setSectionsClickable(false);
    Rows->setHighlightSections(false);
    Columns->setSectionResizeMode(QHeaderView::Fixed);
    Columns->setMinimumSectionSize(1);
    Columns->setDefaultSectionSize(DataColumnWidth);
    Columns->setFixedHeight(RowHeight);
    Columns->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    Columns->setSectionsClickable(false);
    Columns->setHighlightSections(false);
    setModel(&Model);
    setItemDelegate(new TCellEditorDelegate(*this));

    setCornerButtonEnabled(false);
    if (auto* Corner = findChild<QAbstractButton*>()) Corner->installEventFilter(this);

    setSelectionMode(QAbstractItemView::ContiguousSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setTabKeyNavigation(false);
    setWordWrap(false);
    setTextElideMode(Qt::ElideNone);
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);

    QPalette Colours = palette();
    Colours.setColor(QPalette::Base, Qt::white);
    Colours.setColor(QPalette::Text, Qt::black);
    setPalette(Colours);
}

int TSeriesGrid::Col() const {
    const QModelIndex Current = currentIndex();
    return Current.isValid() ? TSeriesTableModel::GridCol(Current) : 0;
}

int TSeriesGrid::Row() const {
    const QModelIndex Current = currentIndex();
    return Current.isValid() ? TSeriesTableModel::GridRow(Current) : 0;
}

void TSeriesGrid::SetCurrentCell(int Col, int Row) {
    const QModelIndex Cell = Model_.CellIndex(Col, Row);
    if (Cell.isValid())
        selectionModel()->setCurrentIndex(Cell, QItemSelectionModel::ClearAndSelect);
}

GridRect TSeriesGrid::Selection() const {
    const QItemSelection Ranges = selectionModel()->selection();
    if (Ranges.isEmpty()) return {Col(), Row(), Col(), Row()};
    GridRect Rect{Ranges.front().left() + 1, Ranges.front().top() + 1, Ranges.front().right() + 1,
                  Ranges.front().bottom() + 1};
    for (const QItemSelectionRange& Range : Ranges) {
        Rect.Left = std::min(Rect.Left, Range.left() + 1);
        Rect.Top = std::min(Rect.Top, Range.top() + 1);
        Rect.Right = std::max(Rect.Right, Range.right() + 1);
        Rect.Bottom = std::max(Rect.Bottom, Range.bottom() + 1);
    }
    return Rect;
}

void TSeriesGrid::SetSelection(const GridRect& Rect) {
    const QModelIndex TopLeft = Model_.CellIndex(Rect.Left, Rect.Top);
    const QModelIndex BottomRight = Model_.CellIndex(Rect.Right, Rect.Bottom);
    if (!TopLeft.isValid() || !BottomRight.isValid()) return;
    selectionModel()->setCurrentIndex(TopLeft, QItemSelectionModel::NoUpdate);
    selectionModel()->select(QItemSelection(TopLeft, BottomRight),
                             QItemSelectionModel::ClearAndSelect);
}

void TSeriesGrid::SetEditingOption(bool On) {
    EditingOption_ = On;
}

void TSeriesGrid::ShowEditor() {
    if (!EditingOption_ || Editor_) return;
    const QModelIndex Current = currentIndex();
    if (!Current.isValid() || !(Model_.flags(Current) & Qt::ItemIsEditable)) return;
    if (state() == QAbstractItemView::EditingState) return;
    edit(Current, QAbstractItemView::AllEditTriggers, nullptr);
    if (Editor_) Owner_.StringGrid1GetEditText(Col(), Row());
}

void TSeriesGrid::HideEditor() {
    if (!Editor_) return;
    QLineEdit* Closing = Editor_;
    Editor_ = nullptr;
    // The view hands the keyboard back only if its window is active; the
    // keys must come back to the grid in an inactive window too.
    const bool HadKeyboard = Closing->hasFocus() || window()->focusWidget() == Closing;
    closeEditor(Closing, QAbstractItemDelegate::NoHint);
    if (HadKeyboard) setFocus();
}

void TSeriesGrid::ReloadEditor() {
    if (!Editor_) return;
    const QString Text = Model_.CellText(Col(), Row());
    if (Editor_->text() == Text) return;
    Editor_->setText(Text);
    Editor_->selectAll();
    Owner_.StringGrid1GetEditText(Col(), Row());
}

void TSeriesGrid::EditorOpened(QLineEdit* Editor) {
    Editor_ = Editor;
    connect(Editor, &QLineEdit::textEdited, this,
            [this](const QString& Text) { Owner_.EditorTextEdited(Text); });
}

void TSeriesGrid::Navigate(QKeyEvent* Event) {
    // Down from the last row goes on to a new empty row, so that a column
    // can be typed past the rows the series had.
    if (Event->key() == Qt::Key_Down && Event->modifiers() == Qt::NoModifier &&
        Row() == Model_.rowCount() && !Owner_.AppendRow())
        return;
    QTableView::keyPressEvent(Event);
}

bool TSeriesGrid::EditorEvent(QLineEdit* Editor, QEvent* Event) {
    switch (Event->type()) {
    case QEvent::ShortcutOverride: {
        // The Edit menu's keys reach the menu, not the editor's own clipboard
        // and undo: the editor reopens after every Enter, so its own undo
        // would take the Edit menu's Ctrl+Z away for good.
        const auto* Key = static_cast<QKeyEvent*>(Event);
        const QKeySequence Pressed(Key->keyCombination());
        if (Pressed == QKeySequence(Qt::CTRL | Qt::Key_X) ||
            Pressed == QKeySequence(Qt::CTRL | Qt::Key_C) ||
            Pressed == QKeySequence(Qt::CTRL | Qt::Key_V) ||
            Pressed == QKeySequence(Qt::CTRL | Qt::Key_Z) ||
            Pressed == QKeySequence(Qt::CTRL | Qt::Key_Y) ||
            Pressed == QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)) {
            Event->ignore();
            return true;
        }
        return false;
    }
    case QEvent::KeyPress: {
        auto* Key = static_cast<QKeyEvent*>(Event);
        const int Code = KeyOf(Key);
        Owner_.StringGrid1KeyDown(Code, HeldModifiers(Key));
        if (Editor_ != Editor) return true; // the handler switched editing off
        if (IsEnter(Code)) {
            Owner_.StringGrid1KeyPress(QChar(13));
            return true;
        }
        switch (Code) {
        case Qt::Key_Tab:
        case Qt::Key_Escape:
            return true; // Tab moves when it is released; Escape does nothing
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
            Navigate(Key);
            return true;
        case Qt::Key_Left:
        case Qt::Key_Home:
            if (!AtLeftSide(*Editor)) return false;
            Navigate(Key);
            return true;
        case Qt::Key_Right:
        case Qt::Key_End:
            if (!AtRightSide(*Editor)) return false;
            Navigate(Key);
            return true;
        default:
            return false;
        }
    }
    case QEvent::KeyRelease: {
        const auto* Key = static_cast<QKeyEvent*>(Event);
        Owner_.StringGrid1KeyUp(KeyOf(Key), HeldModifiers(Key));
        return true;
    }
    default:
        return false;
    }
}

bool TSeriesGrid::event(QEvent* Event) {
    // Tab and Shift+Tab are the grid's keys, not a move to the next widget.
    if (Event->type() == QEvent::KeyPress) {
        auto* Key = static_cast<QKeyEvent*>(Event);
        if (Key->key() == Qt::Key_Tab || Key->key() == Qt::Key_Backtab) {
            keyPressEvent(Key);
            return true;
        }
    }
    return QTableView::event(Event);
}

void TSeriesGrid::keyPressEvent(QKeyEvent* Event) {
    const int Code = KeyOf(Event);
    Owner_.StringGrid1KeyDown(Code, HeldModifiers(Event));
    Event->accept();
    if (IsModifierKey(Code) || Code == Qt::Key_Tab) return;
    if (IsEnter(Code)) {
        Owner_.StringGrid1KeyPress(QChar(13));
        return;
    }
    if (IsNavigationKey(Code)) {
        Navigate(Event);
        return;
    }
    // A key that opened the editor is its first keystroke: it replaces the
    // text the editor opened with. Keys with Ctrl, Alt or Meta held type
    // nothing (those are commands and menu letters).
    const bool Typed =
        !Event->text().isEmpty() && Event->text().front().isPrint() &&
        !(HeldModifiers(Event) & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    if (Editor_ && (Typed || Code == Qt::Key_Backspace)) {
        QKeyEvent Copy(QEvent::KeyPress, Event->key(), Event->modifiers(), Event->text(),
                       Event->isAutoRepeat(), ushort(Event->count()));
        QCoreApplication::sendEvent(Editor_, &Copy);
    }
}

void TSeriesGrid::keyReleaseEvent(QKeyEvent* Event) {
    Owner_.StringGrid1KeyUp(KeyOf(Event), HeldModifiers(Event));
    Event->accept();
}

void TSeriesGrid::mousePressEvent(QMouseEvent* Event) {
    // A right click opens the context menu on the cells as they are selected.
    if (Event->button() == Qt::RightButton) {
        Event->accept();
        return;
    }
    QTableView::mousePressEvent(Event);
}

void TSeriesGrid::contextMenuEvent(QContextMenuEvent* Event) {
    Owner_.StringGrid1ContextMenu(Event->globalPos());
    Event->accept();
}

void TSeriesGrid::mouseDoubleClickEvent(QMouseEvent* Event) {
    QTableView::mouseDoubleClickEvent(Event);
    Owner_.StringGrid1DblClick();
}

void TSeriesGrid::currentChanged(const QModelIndex& Current, const QModelIndex& Previous) {
    const int FromCol = Previous.isValid() ? TSeriesTableModel::GridCol(Previous) : 0;
    if (Current.isValid())
        Owner_.StringGrid1SelectCell(FromCol, TSeriesTableModel::GridCol(Current));
    QTableView::currentChanged(Current, Previous);
    // While editing is on the editor goes along with the current cell.
    ShowEditor();
}

bool TSeriesGrid::eventFilter(QObject* Watched, QEvent* Event) {
    // The corner is the fixed cell (0, 0).
    if (Event->type() == QEvent::Paint && qobject_cast<QAbstractButton*>(Watched)) {
        auto* Corner = static_cast<QWidget*>(Watched);
        QPainter Painter(Corner);
        Painter.setFont(horizontalHeader()->font());
        const auto* Header = static_cast<TFixedCellHeader*>(horizontalHeader());
        TFixedCellHeader::PaintFixedCell(Painter, Corner->rect(), Model_.CellText(0, 0),
                                         Qt::AlignLeft, Header->FixedColor());
        return true;
    }
    return QTableView::eventFilter(Watched, Event);
}

// ---- The window --------------------------------------------------------------

TSpreadF::TSpreadF(TMDIMainF& Main, Series& Record)
    : TSeriesForm(Main, Record, TopicSeries), Series_(&Record) {
    setObjectName(QStringLiteral("SpreadF"));
    resize(WindowWidth, WindowHeight);

    Model_ = new TSeriesTableModel(*Series_, this);
    StringGrid1 = new TSeriesGrid(*this, *Model_);
    // The grid carries the window's font; the caption keeps the frame's.
    StringGrid1->setFont(
        FontByName(QString::fromLatin1(GridFontName), GridFontPixels, FontWeight::Bold));
    const QColor Fixed = FixedCellColor(Series_->SeriesNumber);
    static_cast<TFixedCellHeader*>(StringGrid1->horizontalHeader())->SetFixedColor(Fixed);
    static_cast<TFixedCellHeader*>(StringGrid1->verticalHeader())->SetFixedColor(Fixed);
    setWidget(StringGrid1);

    UpdateCaption();
    BuildMenus();
    AddSaveKey(SaveData1);
    AddPrintKey(PrintData1);
    AddCloseKeys(CloseData1, *this);

    StringGrid1->SetCurrentCell(Series::ColX, 1);
    StringGrid1->SetEditingOption(false);
    StringGrid1->HideEditor();
    // A series read with errors shows their columns.
    if (Series_->ColumnCount() > 4) ShowAllColumns();
}

TSpreadF::~TSpreadF() {
    LeaveSeriesList();
    // The grid shows the series: it goes first.
    delete StringGrid1;
    StringGrid1 = nullptr;
    delete Model_;
    Model_ = nullptr;
    Series_ = nullptr;
    // The frame hears of the series' going and redraws the graph without it.
    CloseSeriesRecord();
}

void TSpreadF::BuildMenus() {
    TMDIMainF& Main = MainF();
    File1 = AddMenu(FileMenuGroup, QStringLiteral("&File"), TopicSeries);
    Main.AddNewAndOpenItems(File1);
    SaveData1 =
        AddMenuItem(File1, QStringLiteral("&Save Data"), {}, TopicSeries, [this] { SaveData(); });
    // The table opens again through Open and Recent Files.
    AddMenuItem(File1, QStringLiteral("Save Data &as CSV..."), {}, TopicSeries, [this] {
        if (const std::optional<QString> Saved = SaveDataCsv(*Series_))
            MainF().NoteRecentFile(AbsoluteFileName(*Saved));
    });
    const bool GraphWindows = bool(Main.Hooks().NewGraphWindow);
    if (GraphWindows) {
        SaveGraph1 = AddMenuItem(File1, QStringLiteral("Save &Graph"), {}, TopicSeries,
                                 [this] { SaveGraph1Click(); });
        SaveGraph1->setObjectName(QStringLiteral("SaveGraph1"));
        SaveBitmap1 = AddMenuItem(File1, QStringLiteral("Save &Bitmap"), {}, TopicSeries,
                                  [this] { SaveBitmap1Click(); });
    }
    CloseData1 = AddMenuItem(File1, QStringLiteral("&Close Data"),
                             QKeySequence(Qt::ALT | Qt::Key_F3), TopicSeries, [this] { close(); });
    File1->addSeparator();
    PrintData1 =
        AddMenuItem(File1, QStringLiteral("Print &Data"), {}, TopicSeries, [this] { PrintData(); });
    if (GraphWindows)
        PrintGraph1 = AddMenuItem(File1, QStringLiteral("&Print Graph"), {}, TopicSeries,
                                  [this] { PrintGraph1Click(); });
    PrintSetup1 = AddMenuItem(File1, QStringLiteral("P&rint Setup..."), {}, TopicSeries,
                              [this] { PrintSetup1Click(); });
    File1->addSeparator();
    Main.AddExitItem(File1);

    Edit1 = AddMenu(EditMenuGroup, QStringLiteral("&Edit"), TopicSeries);
    Cut1 = AddMenuItem(Edit1, QStringLiteral("Cu&t"), QKeySequence(Qt::CTRL | Qt::Key_X),
                       TopicSeries, [this] { Cut1Click(); });
    Copy1 = AddMenuItem(Edit1, QStringLiteral("&Copy"), QKeySequence(Qt::CTRL | Qt::Key_C),
                        TopicSeries, [this] { Copy1Click(); });
    // A series moves whole to the chart of another frame (and to other
    // programs), where the program offers other frames.
    if (Main.Hooks().NewFrame) {
        CopySeries1 = AddMenuItem(Edit1, QStringLiteral("Copy &Series"), {}, TopicSeries,
                                  [this] { CopySeries1Click(); });
        CopySeries1->setObjectName(QStringLiteral("CopySeries1"));
    }
    Paste1 = AddMenuItem(Edit1, QStringLiteral("&Paste"), QKeySequence(Qt::CTRL | Qt::Key_V),
                         TopicSeries, [this] { Paste1Click(); });
    if (Main.Hooks().PasteTable)
        PasteTable1 =
            AddDeferredMenuItem(Edit1, QStringLiteral("Paste &as Table..."), PasteTableKey,
                                TopicSeries, this, [this] { MainF().Hooks().PasteTable(MainF()); });
    Edit1->addSeparator();
    Undo1 = AddMenuItem(Edit1, QStringLiteral("&Undo"), QKeySequence(Qt::CTRL | Qt::Key_Z),
                        TopicSeries, [this] { UndoClick(); });
    Redo1 = AddMenuItem(Edit1, QStringLiteral("&Redo"), QKeySequence(Qt::CTRL | Qt::Key_Y),
                        TopicSeries, [this] { RedoClick(); });
    Redo1->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
    UpdateUndoItems();
}

QMenu* TSpreadF::AddSeriesMenu(int Group, const QString& Caption, int HelpContext) {
    return AddMenu(Group, Caption, HelpContext);
}

void TSpreadF::SyncColumns() {
    if (Model_->KnownColumns() == Series_->Columns()) return;
    const int Col = StringGrid1->Col(), Row = StringGrid1->Row();
    // The editor goes before the view loses its cells (what it holds is
    // in its cell already), and comes back on the same cell.
    StringGrid1->HideEditor();
    Model_->SyncColumns();
    // New columns leave the grid without a current cell: it stays where it
    // was, or goes to the last column left.
    if (Row >= 1) {
        StringGrid1->SetCurrentCell(
            std::min(std::max(Col, int(Series::ColX)), Series_->ColumnCount() - 1), Row);
        StringGrid1->ShowEditor();
    }
    ShowAllColumns();
}

void TSpreadF::GridChanged() {
    SyncColumns();
    Model_->CellsChanged();
    StringGrid1->ReloadEditor();
}

void TSpreadF::UpdateCaption() {
    SetCaption(FromFileSystemName(Series_->Caption));
}

// ---- Cell editing -----------------------------------------------------------

void TSpreadF::StringGrid1GetEditText(int ACol, int ARow) {
    Series& S = *Series_;
    S.EditOldText = S.DataCell(ACol, ARow);
    S.EditOldContent = S.Content(ACol, ARow);
    S.EditRow = ARow;
    S.EditCol = ACol;
    Typed_ = false;
}

void TSpreadF::EditorTextEdited(const QString& Text) {
    Series& S = *Series_;
    if (S.EditCol < Series::ColX || S.EditCol >= S.ColumnCount() || S.EditRow < 1 ||
        S.EditRow > S.MaxIndex)
        return;
    S.SetCell(S.EditCol, S.EditRow, Text.toStdString());
    Typed_ = true;
    S.Doc().Notify(DocumentChange::Cells, &S);
}

void TSpreadF::CommitCellEdit() {
    Series& S = *Series_;
    if (S.EditCol == 0 || S.EditRow == 0) return;
    const int Col = S.EditCol, Row = S.EditRow;
    if (!Typed_) {
        // Nothing was typed since the editor opened: a cell changed since by
        // a command keeps what the command gave it, every digit of it.
        S.EditOldText = S.DataCell(Col, Row);
        S.EditOldContent = S.Content(Col, Row);
        return;
    }
    Typed_ = false;
    S.EditNewText = S.DataCell(Col, Row);
    if (S.EditNewText == S.EditOldText) {
        // Typed back to what it showed: the cell keeps its value in full,
        // not the number its shown text reads as.
        if (S.DataCellKind(Col, Row) == CellKind::Typed) {
            S.SetContent(Col, Row, S.EditOldContent);
            S.Doc().Notify(DocumentChange::Cells, &S);
        }
        return;
    }
    if (S.EditNewText.empty()) {
        // The step starts from the cell as it was before the typing.
        S.SetContent(Col, Row, S.EditOldContent);
        {
            const TUndoRecorder Step(S.Doc(), "Typing", S, {{Col, Row, Col, Row}});
            S.ClearCell(Col, Row);
        }
        S.EditOldText.clear();
        S.EditOldContent = {};
        return;
    }
    Extended Value = 0;
    // An error is never below 0: such an entry is refused as text is.
    if (!ParseCellNumber(S.EditNewText, Value) || !CellTakes(S.KindOfColumn(Col), Value)) {
        S.SetContent(Col, Row, S.EditOldContent);
        S.Doc().Notify(DocumentChange::Cells, &S);
        CurrentPrompts().Beep();
        return;
    }
    S.EditValue = Value;
    S.SetContent(Col, Row, S.EditOldContent);
    {
        TUndoRecorder Step(S.Doc(), "Typing", S, StoreCellArea(S, Col, Row));
        Step.DrawWhenDone();
        StoreCellNumber(S, Col, Row, Value);
    }
    // An editor still open on the cell now starts from the stored number.
    S.EditOldText = S.DataCell(Col, Row);
    S.EditOldContent = S.Content(Col, Row);
}

void TSpreadF::SettleEdit() {
    if (StringGrid1->EditorActive()) CommitCellEdit();
}

void TSpreadF::EditingOn() {
    if (StringGrid1->Col() == Series::ColYFit) return;
    StringGrid1->SetEditingOption(true);
    StringGrid1->ShowEditor();
}

void TSpreadF::EditingOff() {
    // What was typed is validated rather than left in the cell unchecked.
    if (StringGrid1->EditorActive()) CommitCellEdit();
    StringGrid1->SetEditingOption(false);
    StringGrid1->HideEditor();
}

void TSpreadF::StringGrid1KeyPress(QChar Key) {
    if (Key != QChar(13)) return;
    CommitCellEdit();
    // The editor opens again on the same cell with the stored text.
    StringGrid1->HideEditor();
    EditingOn();
}

void TSpreadF::StringGrid1KeyDown(int Key, Qt::KeyboardModifiers Shift) {
    const bool ShiftCtrl = Shift == (Qt::ShiftModifier | Qt::ControlModifier);
    if (StringGrid1->Col() == Series::ColYFit) {
        EditingOff();
        return;
    }
    if (StringGrid1->EditorActive() && ShiftCtrl) {
        EditingOff();
        return;
    }
    if (ShiftCtrl) {
        StringGrid1->SetEditingOption(true);
        return;
    }
    // A modifier on its own starts nothing, so that Ctrl+Shift switches the
    // mode whichever key goes down first, and menu keys leave the grid alone.
    if (!StringGrid1->EditorActive() && Shift != Qt::ShiftModifier && !IsModifierKey(Key))
        EditingOn();
}

void TSpreadF::StringGrid1KeyUp(int Key, Qt::KeyboardModifiers Shift) {
    if (Key == Qt::Key_Delete && StringGrid1->EditorActive()) DeleteSelection();
    if (StringGrid1->Col() == Series::ColYFit) {
        EditingOff();
        return;
    }
    if (Key != Qt::Key_Tab) return;
    const int Col = StringGrid1->Col(), Row = StringGrid1->Row();
    if (Shift == Qt::ShiftModifier) {
        if (Col == Series::ColY)
            StringGrid1->SetCurrentCell(Series::ColX, Row);
        else if (Col == Series::ColX)
            StringGrid1->SetCurrentCell(Series::ColY, std::max(Row - 1, 1));
    } else {
        if (Col == Series::ColX)
            StringGrid1->SetCurrentCell(Series::ColY, Row);
        else if (Col == Series::ColY)
            StringGrid1->SetCurrentCell(Series::ColX, std::min(Row + 1, Series_->MaxIndex));
    }
}

void TSpreadF::StringGrid1SelectCell(int FromCol, int ACol) {
    if (FromCol == Series::ColYFit) EditingOff();
    if (StringGrid1->EditorActive()) {
        CommitCellEdit();
        StringGrid1->HideEditor();
    }
    // Whatever way it is entered, the Y Fit column is never edited.
    if (ACol == Series::ColYFit) EditingOff();
}

void TSpreadF::StringGrid1DblClick() {
    if (StringGrid1->EditorActive())
        EditingOff();
    else if (StringGrid1->Col() != Series::ColYFit)
        EditingOn();
}

void TSpreadF::DeleteSelection() {
    Series& S = *Series_;
    const GridRect Sel = StringGrid1->Selection();
    const bool EditorInside = S.EditCol >= Sel.Left && S.EditCol <= Sel.Right &&
                              S.EditRow >= Sel.Top && S.EditRow <= Sel.Bottom;
    if (!EditorInside) CommitCellEdit();
    // A cell being typed into counts as what it held before the typing.
    if (EditorInside && S.EditCol >= Series::ColX && S.EditRow >= 1 && S.EditRow <= S.MaxIndex)
        S.SetContent(S.EditCol, S.EditRow, S.EditOldContent);
    TUndoRecorder Step(S.Doc(), "Delete", S, ClearCellsArea(S, Sel));
    Step.DrawWhenDone();
    for (int Row = Sel.Top; Row <= Sel.Bottom; ++Row)
        for (int Col = Sel.Left; Col <= Sel.Right; ++Col)
            S.ClearCell(Col, Row);
    S.ClearFit();
    StringGrid1->SetSelection({Sel.Left, Sel.Top, Sel.Left, Sel.Top});
    S.GridToData();
}

// ---- Activation and closing -------------------------------------------------

void TSpreadF::FormActivate() {
    if (UpdateMenuMarks) UpdateMenuMarks();
    MainF().RememberActiveChild();
}

void TSpreadF::StringGrid1ContextMenu(const QPoint& GlobalPos) {
    if (ShowPopupMenu) ShowPopupMenu(GlobalPos);
}

bool TSpreadF::HoldsUnsavedWork() const {
    return Series_->ChangedSinceSaved() || (Typed_ && StringGrid1->EditorActive());
}

bool TSpreadF::FormCloseQuery() {
    return !HoldsUnsavedWork() || ConfirmDataLoss();
}

// ---- File menu --------------------------------------------------------------

void TSpreadF::SaveData() {
    FileDialogRequest Request;
    Request.Filters = {{QStringLiteral("Data File"), QStringLiteral("*.prn")}};
    Request.FilterIndex = 1;
    Request.FileName = FromFileSystemName(ProposedDataName(Series_->FileName));
    Request.DefaultExtension = QStringLiteral("prn");
    Request.HideReadOnly = true;
    Request.HelpContext = TopicSeries;
    OverwriteRules Rules;
    Rules.OwnFile = [this](const QString& Name) {
        return ToFileSystemName(Name) == Series_->FileName;
    };
    Rules.Question = DataOverwriteQuestion;
    if (const std::optional<FileChoice> Chosen = AskSaveFileName(Request, Rules))
        WriteData(Chosen->FileName);
}

void TSpreadF::WriteData(const QString& Name) {
    WriteDataResult Result;
    try {
        TProgressDialog Progress(&MainF(), FileProgressLabel(QStringLiteral("Saving"), Name));
        Result = WriteDataFile(*Series_, ToFileSystemName(Name), &Progress);
    } catch (const TCancelled&) {
        // The old file and the series' name are as they were.
        return;
    } catch (const std::exception& Failure) {
        Result.Ok = false;
        Result.Error = Failure.what();
    }
    // The series' file name and caption, and its saved revision.
    Series_->Doc().Notify(DocumentChange::Record, Series_);
    Series_->Doc().Notify(DocumentChange::History, nullptr);
    if (!Result.Ok) {
        CurrentPrompts().StandardError(FromFileSystemName(Result.Error));
        return;
    }
    MainF().NoteRecentFile(AbsoluteFileName(Name));
    // A data file holds X and Y alone.
    if (Series_->Errors().Any())
        ShowStatusNote(MainF(), QStringLiteral("The errors are kept in the graph file and in CSV, "
                                               "not in the data file."));
}

void TSpreadF::SaveGraph1Click() {
    TMDIMainF& Main = MainF();
    if (!Main.GraphForm()) {
        Main.ShowGraph();
        Main.RedrawGraphIfOpen();
    }
    if (TGraphF* Graph = GraphWindow(Main)) Graph->SaveGraph();
}

void TSpreadF::SaveBitmap1Click() {
    TMDIMainF& Main = MainF();
    if (!Main.GraphForm()) {
        Main.ShowGraph();
        Main.RedrawGraphIfOpen();
    }
    if (TGraphF* Graph = GraphWindow(Main)) Graph->SaveBitmap();
}

void TSpreadF::PrintGraph1Click() {
    MainF().ShowGraph();
    if (TGraphF* Graph = GraphWindow(MainF())) Graph->PrintGraph1Click();
}

// Print Data asks before a job of more pages than this.
constexpr int PagesPrintedUnasked = 1000;

void TSpreadF::PrintData() {
    QPrinter& Printer = ProgramPrinter();
    PrintDialogRequest Request;
    Request.PageNumbers = true;
    Request.HelpContext = TopicSeries;
    if (!CurrentPrompts().Print(Printer, Request)) return;
    // The page range the dialog offers is not used: the whole document prints.
    Printer.setPrintRange(QPrinter::AllPages);
    bool Stopped = false;
    RunPrintJob(Printer, QStringLiteral("Tessel Graphics"), UnfinishedJob::Unreported,
                [this, &Printer, &Stopped](QPainter& Painter) {
                    const PageOrientation Orientation =
                        Printer.pageLayout().orientation() == QPageLayout::Landscape
                            ? PageOrientation::Landscape
                            : PageOrientation::Portrait;
                    try {
                        PagedDocument Document(Printer, Painter, PaperDotsPerInch);
                        // A job of thousands of pages is asked for before a page is made.
                        const int Pages =
                            DataTablePages(Document.Page().Width(), Document.Page().Height(),
                                           Orientation, MainF().Doc(), PrintFitStatistics());
                        if (Pages > PagesPrintedUnasked &&
                            CurrentPrompts().Message(
                                QStringLiteral("This prints ") + QString::number(Pages) +
                                    QStringLiteral(" pages. Continue?"),
                                MessageIcon::Warning, YesAbortButtons) != MessageButton::Yes)
                            throw TCancelled{};
                        TProgressDialog Progress(&MainF(), QStringLiteral("Printing"));
                        PrintDataTables(Document, Orientation, MainF().Doc(), PrintFitStatistics(),
                                        FitErrorScaling(), &Progress);
                    } catch (const TCancelled&) {
                        Stopped = true;
                        Printer.abort();
                    } catch (const std::exception& Error) {
                        return QString::fromLocal8Bit(Error.what());
                    }
                    return QString();
                });
    // A print engine that cannot abort has ended the job with the pages
    // made so far: printed to a file, the half-made file goes.
    if (Stopped && Printer.printerState() != QPrinter::Aborted &&
        !Printer.outputFileName().isEmpty())
        QFile::remove(Printer.outputFileName());
}

void TSpreadF::PrintSetup1Click() {
    CurrentPrompts().PrinterSetup(ProgramPrinter(), TopicSeries);
}

// ---- Edit menu --------------------------------------------------------------

void TSpreadF::Copy1Click() {
    const std::string Text = CopyCellsText(*Series_, StringGrid1->Selection());
    QGuiApplication::clipboard()->setText(QString::fromStdString(Text));
}

void TSpreadF::CopySeries1Click() {
    // What is being typed is part of the series copied.
    SettleEdit();
    QGuiApplication::clipboard()->setText(QString::fromStdString(CopySeriesText(*Series_)));
    if (const int Row = FirstRowWithoutX(*Series_))
        ShowStatusNote(MainF(), QStringLiteral("Row ") + QString::number(Row) +
                                    QStringLiteral(" holds a Y but no X: Paste puts that Y in X."));
}

void TSpreadF::Cut1Click() {
    CutResult Result;
    {
        TUndoRecorder Step(Series_->Doc(), "Cut", *Series_,
                           ClearCellsArea(*Series_, StringGrid1->Selection()));
        Result = CutCells(*Series_, StringGrid1->Selection());
        QGuiApplication::clipboard()->setText(QString::fromStdString(Result.Text));
        StringGrid1->SetSelection(Result.Selection);
        Step.DrawWhenDone(Result.Redraw);
    }
}

void TSpreadF::Paste1Click() {
    // A half-typed cell is settled first, so that the paste cannot be stored
    // a second time when the editor closes.
    if (StringGrid1->EditorActive()) CommitCellEdit();
    StringGrid1->HideEditor();
    const std::string Pasted = ClipboardText();
    const CommaReading Commas = ReadPastedCommas(PastedText(Pasted), LocaleDecimalSeparator());
    PasteResult Result;
    {
        TUndoRecorder Step(Series_->Doc(), "Paste", *Series_,
                           PasteArea(*Series_, StringGrid1->Col(), StringGrid1->Row(), Pasted));
        Result = PasteCells(*Series_, StringGrid1->Col(), StringGrid1->Row(), Pasted, Commas);
        if (Result.EditingOff) StringGrid1->SetEditingOption(false);
        Step.DrawWhenDone(Result.Redraw);
    }
    StringGrid1->ShowEditor();
    // How the commas were read, and what the paste left out, is said where
    // it does not stop the work.
    std::string Note = CommaReadingMessage(Commas);
    // Lines past the limit are not in the series: the user must know.
    if (PastedText(Pasted).size() < Pasted.size())
        Note += (Note.empty() ? "" : " ") + PasteCutMessage(bool(MainF().Hooks().PasteTable));
    if (Result.ColumnsLeftOut > 0)
        Note += (Note.empty() ? "" : " ") + ColumnsLeftOutMessage(Result.ColumnsLeftOut);
    if (!Note.empty()) ShowStatusNote(MainF(), QString::fromStdString(Note));
    if (Result.RowLimitReached) ShowLimitMessage(QString::fromStdString(RowLimitMessage()));
}

void TSpreadF::UndoClick() {
    // What is being typed is settled first: it becomes the step undone.
    if (StringGrid1->EditorActive()) CommitCellEdit();
    StringGrid1->HideEditor();
    StringGrid1->SetEditingOption(false);
    MainF().UndoStep();
}

void TSpreadF::RedoClick() {
    if (StringGrid1->EditorActive()) CommitCellEdit();
    StringGrid1->HideEditor();
    StringGrid1->SetEditingOption(false);
    MainF().RedoStep();
}

void TSpreadF::UpdateUndoItems() {
    if (!Undo1 || !Redo1) return;
    const TUndoHistory& History = Series_->Doc().History;
    Undo1->setText(History.CanUndo()
                       ? QStringLiteral("&Undo ") + QString::fromStdString(History.UndoName())
                       : QStringLiteral("&Undo"));
    Undo1->setEnabled(History.CanUndo());
    Redo1->setText(History.CanRedo()
                       ? QStringLiteral("&Redo ") + QString::fromStdString(History.RedoName())
                       : QStringLiteral("&Redo"));
    Redo1->setEnabled(History.CanRedo());
    SetUnsavedMark(Series_->ChangedSinceSaved());
}

void TSpreadF::SeriesCellsChanged() {
    // The editor must not write a stale text back over what an undo or a
    // redo brought back.
    if (Series_->Doc().Applying()) {
        StringGrid1->HideEditor();
        StringGrid1->SetEditingOption(false);
    }
    GridChanged();
}

void TSpreadF::SeriesRecordChanged() {
    // The headers (the Y Fit one names the fit) are cells of the fixed row.
    SyncColumns();
    for (int Col = Series::ColX; Col < Series_->ColumnCount(); ++Col)
        Model_->CellChanged(Col, 0);
    UpdateCaption();
}

void TSpreadF::ShowAllColumns() {
    // As wide as the columns need, within the frame's work area, moved to
    // the left as far as that takes; the grid scrolls sideways beyond it.
    const int Needed = WindowWidth + (Series_->ColumnCount() - 4) * DataColumnWidth;
    int Width = std::max(width(), Needed);
    if (const QMdiArea* Area = mdiArea()) {
        const int Room = Area->viewport()->width();
        Width = std::min(Width, std::max(Room, width()));
        if (x() + Width > Room) move(std::max(0, Room - Width), y());
    }
    if (Width != width()) resize(Width, height());
}

bool TSpreadF::AppendRow() {
    Series& S = *Series_;
    if (S.MaxIndex >= MaxDataRows) {
        ShowLimitMessage(QString::fromStdString(RowLimitMessage()));
        return false;
    }
    {
        // A step of its own: a later step's undo and redo keep the row.
        const TUndoRecorder Step(S.Doc(), "New Row", {&S}, TUndoRecorder::Scope::SeriesOnly,
                                 TUndoRecorder::Cells::Untouched);
        S.SetRowCount(S.MaxIndex + 1);
    }
    S.Doc().Notify(DocumentChange::Cells, &S);
    return true;
}

// ---- New Data and Open ------------------------------------------------------

void NotifyFilledWindows(TMDIMainF& Main, const std::vector<QPointer<TSpreadF>>& Windows) {
    for (const QPointer<TSpreadF>& Window : Windows) {
        if (!Window) continue;
        Main.Doc().Notify(DocumentChange::Record, &Window->SeriesRecord());
        Main.Doc().Notify(DocumentChange::Cells, &Window->SeriesRecord());
    }
}

void TakeBackOpenedSeries(TMDIMainF& Main, const OpenedSeries& Opened) {
    TUndoHistory Kept = std::move(Main.Doc().History);
    for (const QPointer<TSpreadF>& Window : Opened.Windows)
        delete Window.data();
    for (Series* S : Opened.Made) {
        const std::vector<Series*>& List = Main.Doc().SeriesList();
        if (std::find(List.begin(), List.end(), S) != List.end()) Main.Doc().CloseSeries(*S);
    }
    Main.SortSeriesList();
    Main.Doc().History = std::move(Kept);
}

OpenOutcome OpenDataFileWindows(TMDIMainF& Main, const QString& FileName) {
    if (!Main.Hooks().NewSeriesWindow) return OpenOutcome::Failed;
    OpenedSeries Opened;
    std::vector<QPointer<TSpreadF>>& Windows = Opened.Windows;
    DataOpenResult Result;
    DataOpenPlan Planned;
    try {
        TProgressDialog Progress(&Main, FileProgressLabel(QStringLiteral("Opening"), FileName));
        Result = OpenDataFile(
            Main.Doc(), ToFileSystemName(FileName),
            [&Main, &Opened](Series& S) {
                Opened.Made.push_back(&S);
                TSeriesForm* Window = Main.Hooks().NewSeriesWindow(Main, S);
                Opened.Windows.emplace_back(qobject_cast<TSpreadF*>(Window));
            },
            [&Planned](const DataOpenPlan& Plan) {
                Planned = Plan;
                if (!Plan.Message.empty())
                    ShowLimitMessage(FromFileSystemName(Plan.Message));
                else if (Plan.Beep)
                    CurrentPrompts().Beep();
            },
            &Progress);
    } catch (const TCancelled&) {
        TakeBackOpenedSeries(Main, Opened);
        return OpenOutcome::Cancelled;
    } catch (const std::bad_alloc&) {
        // The estimate fell short of what the file took.
        TakeBackOpenedSeries(Main, Opened);
        CurrentPrompts().StandardError(FromFileSystemName(NotEnoughMemoryMessage(
            ToFileSystemName(FileName),
            DataOpenNeed(std::uint64_t(std::max(Planned.Rows, 0)),
                         std::uint64_t(std::max(Planned.SeriesToCreate, 1))))));
        return OpenOutcome::Cancelled;
    } catch (const std::exception& Failure) {
        Main.SortSeriesList();
        CurrentPrompts().StandardError(QString::fromLocal8Bit(Failure.what()));
        return OpenOutcome::Failed;
    }
    if (!Result.ScanError.empty()) {
        CurrentPrompts().StandardError(FromFileSystemName(Result.ScanError));
        return OpenOutcome::Failed;
    }
    if (Windows.empty()) return OpenOutcome::Read;
    Main.SortSeriesList();
    // The reader filled the series after their windows came up.
    NotifyFilledWindows(Main, Windows);
    if (!Result.Read.Ok) {
        ShowErrorMessage(FromFileSystemName(Result.Read.Message));
        if (Result.Read.CloseLastWindow && Windows.back()) Windows.back()->close();
        return OpenOutcome::Failed;
    }
    Main.Doc().Notify(DocumentChange::Redraw, nullptr);
    return OpenOutcome::Read;
}

} // namespace tessel::ui
