/*
 * Lets the user settle how a text table from a file or the clipboard is read, then turns its
 * columns into series with windows. Choices about the format are kept in Fixed_, and the detector
 * fills in whatever is not fixed there: such a change runs Redetect, which renews format, preview
 * and column roles and refills the controls. A change of role touches only Roles_ and the views
 * drawn from it. Showing_ is raised during a refill, so that the controls' own signals are not
 * taken for the user's. ImportTableWindows then does the import and takes the new series back if
 * it is cancelled or memory runs out.
 */
#include "ui/import_table_dialog.h"

#include "core/data_file.h"
#include "core/document.h"
#include "core/file_checks.h"
#include "core/number_text.h"
#include "core/series.h"
#include "core/text_encoding.h"
#include "ui/file_names.h"
#include "ui/help_topics.h"
#include "ui/help_window.h"
#include "ui/main_window.h"
#include "ui/progress_dialog.h"
#include "ui/prompts.h"
#include "ui/series_form.h"
#include "ui/spread_window.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFont>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>
#include <utility>

namespace tessel::ui {

namespace {

// Enough rows to find every column of an ordinary table; only the first
// PreviewRows of them are shown.
constexpr int ColumnScanRows = 200;

// Both tables follow the order of the items in their combo boxes: the handlers use the box index
// as a subscript here, and ShowFormat turns a value back into an index through IndexOf.
constexpr TableDelimiter Delimiters[] = {TableDelimiter::Comma, TableDelimiter::Semicolon,
                                         TableDelimiter::Tab, TableDelimiter::Blanks};
constexpr DecimalSeparator Decimals[] = {DecimalSeparator::Point, DecimalSeparator::Comma};

template <class T, std::size_t N> int IndexOf(const T (&Items)[N], T Item) {
    for (std::size_t I = 0; I < N; ++I)
        if (Items[I] == Item) return int(I);
    // An item that is not in the table selects the first entry, so the result is a valid index in
    // any case.
    return 0;
}

// A string_view need not end in a null character, so its length is passed along.
QString Caption(ColumnRole Role) {
    const std::string_view Text = RoleCaption(Role);
    return QString::fromLatin1(Text.data(), qsizetype(Text.size()));
}

// Why an error column finds no series to take it.
QString UnusedReason(RoleUse Use) {
    switch (Use) {
    case RoleUse::NoYBefore:
        return QStringLiteral("no Y column before it: left out");
    case RoleUse::Repeated:
        return QStringLiteral("its series has this error already: left out");
    case RoleUse::Mixed:
        return QStringLiteral("its series has errors of the other kind on this axis: left out");
    case RoleUse::Used:
        break;
    }
    // An empty text means there is nothing to explain; as a tooltip it shows nothing.
    return {};
}

} // namespace

// Source is moved into Source_ at once, so the code below must read the member and not the
// parameter.
TImportTableF::TImportTableF(TableTextSource Source, QWidget* Parent)
    : QDialog(Parent), Source_(std::move(Source)) {
    // A decimal separator that comes with the source counts as fixed, just like one picked in the
    // box; without one the detector decides.
    Fixed_.Decimal = Source_.Decimal;
    // An empty file name stands for the clipboard, here as in ImportTableWindows.
    const bool FromFile = !Source_.FileName.isEmpty();
    setObjectName(QStringLiteral("ImportTableF"));
    setWindowTitle(FromFile ? QStringLiteral("Import Table") : QStringLiteral("Paste as Table"));
    SetHelpContext(this, TopicFiles);

    FileLabel = new QLabel(
        FromFile ? QFileInfo(Source_.FileName).fileName() : QStringLiteral("Clipboard"), this);
    DelimiterBox = new QComboBox(this);
    DelimiterBox->addItems({QStringLiteral("Comma ,"), QStringLiteral("Semicolon ;"),
                            QStringLiteral("Tab"), QStringLiteral("Blanks")});
    DecimalBox = new QComboBox(this);
    DecimalBox->addItems({QStringLiteral("Point 1.5"), QStringLiteral("Comma 1,5")});
    SkipBox = new QSpinBox(this);
    SkipBox->setRange(0, 9999);
    NamesBox = new QSpinBox(this);
    // The special text replaces the minimum, 0, which means that no line holds names. The upper
    // limit follows the skipped lines and is set in ShowFormat.
    NamesBox->setSpecialValueText(QStringLiteral("none"));
    XColumnBox = new QComboBox(this);
    // Made before the list beside them: Tab goes down the form first.
    RoleColumnBox = new QComboBox(this);
    // Filled in the order of AllColumnRoles, since RoleChanged uses the box index as a subscript
    // into it.
    RoleBox = new QComboBox(this);
    for (const ColumnRole Role : AllColumnRoles)
        RoleBox->addItem(Caption(Role));
    SeriesBox = new QListWidget(this);
    SeriesBox->setMaximumHeight(120);
    PreviewGrid = new QTableWidget(this);
    PreviewGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    PreviewGrid->setSelectionMode(QAbstractItemView::NoSelection);
    PreviewGrid->verticalHeader()->setDefaultSectionSize(22);
    PreviewGrid->setMinimumSize(520, 260);
    SummaryLabel = new QLabel(this);
    CommaDoubtLabel = new QLabel(this);
    ThousandsBtn = new QRadioButton(this);
    DecimalCommasBtn = new QRadioButton(this);

    auto* Form = new QFormLayout;
    Form->addRow(FromFile ? QStringLiteral("File:") : QStringLiteral("Source:"), FileLabel);
    Form->addRow(QStringLiteral("&Delimiter:"), DelimiterBox);
    Form->addRow(QStringLiteral("Decimal &separator:"), DecimalBox);
    Form->addRow(QStringLiteral("&Header lines to skip:"), SkipBox);
    Form->addRow(QStringLiteral("Column &names in header line:"), NamesBox);
    Form->addRow(QStringLiteral("&X column:"), XColumnBox);
    Form->addRow(QStringLiteral("Role of &column:"), RoleColumnBox);
    Form->addRow(QStringLiteral("&Role:"), RoleBox);
    auto* Top = new QHBoxLayout;
    Top->addLayout(Form, 1);
    auto* SeriesColumn = new QVBoxLayout;
    auto* SeriesLabel = new QLabel(QStringLiteral("Columns that become s&eries or errors:"), this);
    // This label stands outside the form layout, which would have tied it to its field, so its Alt
    // key needs the buddy.
    SeriesLabel->setBuddy(SeriesBox);
    SeriesColumn->addWidget(SeriesLabel);
    SeriesColumn->addWidget(SeriesBox);
    Top->addLayout(SeriesColumn, 1);

    auto* Buttons = new QDialogButtonBox(this);
    OKBtn = Buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    CancelBtn = Buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    OKBtn->setDefault(true);
    connect(Buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(Buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* Layout = new QVBoxLayout(this);
    Layout->addLayout(Top);
    Layout->addWidget(new QLabel(QStringLiteral("Preview (as the rows will be read):"), this));
    Layout->addWidget(PreviewGrid, 1);
    auto* Doubt = new QHBoxLayout;
    Doubt->addWidget(CommaDoubtLabel);
    Doubt->addWidget(ThousandsBtn);
    Doubt->addWidget(DecimalCommasBtn);
    Doubt->addStretch(1);
    Layout->addLayout(Doubt);
    Layout->addWidget(SummaryLabel);
    Layout->addWidget(Buttons);

    connect(DelimiterBox, &QComboBox::currentIndexChanged, this, &TImportTableF::DelimiterChanged);
    connect(DecimalBox, &QComboBox::currentIndexChanged, this, &TImportTableF::DecimalChanged);
    connect(SkipBox, &QSpinBox::valueChanged, this, &TImportTableF::SkipChanged);
    connect(NamesBox, &QSpinBox::valueChanged, this, &TImportTableF::NamesChanged);
    connect(XColumnBox, &QComboBox::currentIndexChanged, this, &TImportTableF::XColumnChanged);
    // The signal also comes while ShowColumns fills the list; Showing_ makes the handler ignore it
    // then.
    connect(SeriesBox, &QListWidget::itemChanged, this, [this] { SeriesChanged(); });
    connect(RoleColumnBox, &QComboBox::currentIndexChanged, this,
            &TImportTableF::RoleColumnChanged);
    connect(RoleBox, &QComboBox::currentIndexChanged, this, &TImportTableF::RoleChanged);
    // A click in the preview chooses the column whose role is shown.
    connect(PreviewGrid, &QTableWidget::cellClicked, RoleColumnBox,
            [this](int, int Column) { RoleColumnBox->setCurrentIndex(Column); });
    connect(PreviewGrid->horizontalHeader(), &QHeaderView::sectionClicked, RoleColumnBox,
            [this](int Column) { RoleColumnBox->setCurrentIndex(Column); });
    // clicked() does not come from setChecked(), so setting the buttons in ShowCommaDoubt starts
    // no new detection.
    connect(ThousandsBtn, &QRadioButton::clicked, this,
            [this] { CommaReadingChosen(DecimalSeparator::Point); });
    connect(DecimalCommasBtn, &QRadioButton::clicked, this,
            [this] { CommaReadingChosen(DecimalSeparator::Comma); });

    // Must come last, as it fills the controls made above.
    Redetect();
}

// Built anew from Format_ and Roles_ at each call. ShowPreview takes its series count from here
// too, so the summary and the import rest on the same choice.
TableImportChoice TImportTableF::Choice() const {
    TableImportChoice C;
    C.Format = Format_;
    ApplyColumnRoles(Roles_, C);
    return C;
}

void TImportTableF::DelimiterChanged(int Index) {
    // The index is -1 when a box has no current item, which would lie outside the table.
    if (Showing_ || Index < 0) return;
    Fixed_.Delimiter = Delimiters[Index];
    Redetect();
}

void TImportTableF::DecimalChanged(int Index) {
    if (Showing_ || Index < 0) return;
    Fixed_.Decimal = Decimals[Index];
    Redetect();
}

void TImportTableF::SkipChanged(int Lines) {
    if (Showing_) return;
    Fixed_.SkipLines = Lines;
    // The names line is sought again among the lines now skipped.
    Fixed_.NamesLine.reset();
    Redetect();
}

// A 0 is fixed like any other line and means no names; SkipChanged is what hands the question back
// to the detector.
void TImportTableF::NamesChanged(int Line) {
    if (Showing_) return;
    Fixed_.NamesLine = Line;
    Redetect();
}

// Roles_ and XColumn_ change together here, so that the old X column gives up the role as the new
// one takes it. Moving X from column 0 to column 2 turns X, Y, Skip into Y, Y, X; what column 2
// was before is lost. Column must be a valid index.
void TImportTableF::MoveX(int Column) {
    // The column X leaves becomes a series again, as every other one is.
    if (XColumn_ < Columns_ && XColumn_ != Column) Roles_[std::size_t(XColumn_)] = ColumnRole::Y;
    XColumn_ = Column;
    Roles_[std::size_t(Column)] = ColumnRole::X;
}

void TImportTableF::XColumnChanged(int Column) {
    if (Showing_ || Column < 0) return;
    MoveX(Column);
    // The series list leaves out the X column, so it has to be rebuilt when X moves.
    ShowColumns();
    ShowPreview();
}

void TImportTableF::SeriesChanged() {
    if (Showing_) return;
    for (int Row = 0; Row < SeriesBox->count(); ++Row) {
        const QListWidgetItem* Item = SeriesBox->item(Row);
        // A row number is not a column number, because X has no row. With X in column 1, row 1
        // stands for column 2, so the column is read from the item.
        const auto Col = std::size_t(Item->data(Qt::UserRole).toInt());
        ColumnRole& Role = Roles_[Col];
        // A ticked column that already has a role keeps it, so a tick elsewhere does not undo
        // roles set by hand.
        if (Item->checkState() != Qt::Checked) {
            Role = ColumnRole::Skip;
        } else if (Role == ColumnRole::Skip) {
            // A column taken in again gets the role it was found to have.
            const ColumnRole Found = Detected_[Col];
            // An error role found by the detector comes back, but one set by hand before the
            // column was unticked does not. X is not given back this way, since another column may
            // hold it by now; such a column becomes a plain series.
            Role = Found == ColumnRole::X || Found == ColumnRole::Skip ? ColumnRole::Y : Found;
        }
    }
    // The list itself is not refilled: it shows the new ticks already, and ShowColumns would
    // delete its items while one of them is still reporting its change.
    ShowRole();
    ShowPreview();
}

void TImportTableF::RoleColumnChanged(int Column) {
    if (Showing_ || Column < 0) return;
    // Just the view moves to another column. No role changes, so the preview cells stay as they
    // are.
    RoleColumn_ = Column;
    ShowRole();
    MarkRoleColumn();
}

// Goes over all headers, so that the column marked before loses its bold type. ShowPreview calls
// this as well, because its new header items start out plain.
void TImportTableF::MarkRoleColumn() {
    for (int Col = 0; Col < PreviewGrid->columnCount(); ++Col) {
        QTableWidgetItem* Header = PreviewGrid->horizontalHeaderItem(Col);
        if (!Header) continue;
        QFont Font = Header->font();
        Font.setBold(Col == RoleColumn_);
        Header->setFont(Font);
    }
}

void TImportTableF::RoleChanged(int Index) {
    if (Showing_ || Index < 0 || RoleColumn_ >= Columns_) return;
    const ColumnRole Role = AllColumnRoles[Index];
    if (Role == ColumnRole::X) {
        MoveX(RoleColumn_);
    } else if (RoleColumn_ != XColumn_) {
        // Not reached for the X column: giving it another role would leave the table without an X.
        // The refill below then shows its role unchanged.
        Roles_[std::size_t(RoleColumn_)] = Role;
    }
    // The role may have moved X or changed between Skip and the rest, and both show in the series
    // list.
    ShowColumns();
    ShowPreview();
}

// The same choice as in DecimalBox, put as a question about the commas: Point reads them as
// thousands separators.
void TImportTableF::CommaReadingChosen(DecimalSeparator Decimal) {
    if (Showing_) return;
    Fixed_.Decimal = Decimal;
    Redetect();
}

// The order counts: the format comes from the text and Fixed_, preview and doubt come from that
// format, and the roles from the names in the preview. The views are drawn once all of these
// agree.
void TImportTableF::Redetect() {
    Format_ = DetectTableFormat(Source_.Text, Fixed_);
    Preview_ = PreviewTable(Source_.Text, Format_, ColumnScanRows, std::size_t(MaxColumns));
    Doubt_ = FindCommaDoubt(Source_.Text, Format_);
    const int Old = Columns_;
    Columns_ = int(Preview_.Names.size());
    // With another number of columns the old indexes may point past the end or at something else,
    // so both go back to the first column. When just the names differ, X stays where it is.
    if (Columns_ != Old) {
        XColumn_ = 0;
        RoleColumn_ = 0;
    }
    // Roles set by hand survive as long as the columns keep their number and names, as when only
    // the decimal separator changes. Otherwise they are detected anew: choosing no names line for
    // a table that had names drops them.
    if (Columns_ != Old || Preview_.Names != Names_) {
        Names_ = Preview_.Names;
        Detected_ = DetectColumnRoles(Names_, XColumn_);
        Roles_ = Detected_;
    }
    ShowFormat();
    ShowColumns();
    ShowPreview();
    ShowCommaDoubt();
}

// The question appears only when a field was found whose commas can be read in two ways.
void TImportTableF::ShowCommaDoubt() {
    const bool Shown = Doubt_.has_value();
    CommaDoubtLabel->setVisible(Shown);
    ThousandsBtn->setVisible(Shown);
    DecimalCommasBtn->setVisible(Shown);
    if (!Shown) return;
    // Puts the doubtful field beside the value a reading gives it. A field 1,234 stands for 1234
    // with thousands separators and for 1.234 with decimal commas.
    const auto Reading = [this](Extended Value) {
        return QString::fromStdString(Doubt_->Field) + QStringLiteral(" is ") +
               QString::fromStdString(FormatCell(Value)).trimmed();
    };
    CommaDoubtLabel->setText(
        QString::fromLatin1(CommaDoubtMessage.data(), qsizetype(CommaDoubtMessage.size())) +
        QLatin1Char(':'));
    ThousandsBtn->setText(QStringLiteral("&Thousands separators: ") + Reading(Doubt_->AsThousands));
    DecimalCommasBtn->setText(QStringLiteral("Decimal co&mmas: ") + Reading(Doubt_->AsDecimal));
    Showing_ = true;
    // Radio buttons with the same parent exclude each other, so the one set to true clears the
    // other.
    ThousandsBtn->setChecked(Format_.Decimal == DecimalSeparator::Point);
    DecimalCommasBtn->setChecked(Format_.Decimal == DecimalSeparator::Comma);
    Showing_ = false;
}

void TImportTableF::ShowFormat() {
    // Without the flag, setting a box would fix the detected value in Fixed_ as if the user had
    // chosen it, and would start Redetect again from within itself.
    Showing_ = true;
    DelimiterBox->setCurrentIndex(IndexOf(Delimiters, Format_.Delimiter));
    DecimalBox->setCurrentIndex(IndexOf(Decimals, Format_.Decimal));
    SkipBox->setValue(Format_.SkipLines);
    NamesBox->setRange(0, Format_.SkipLines);
    NamesBox->setValue(Format_.NamesLine);
    Showing_ = false;
}

// Captions count from 1: column 0 is "1: Time" when its name is Time and "Column 1" when it has
// none.
QString TImportTableF::ColumnCaption(int Column) const {
    const QString Number = QString::number(Column + 1);
    const std::string& Name = Preview_.Names[std::size_t(Column)];
    return Name.empty() ? QStringLiteral("Column ") + Number
                        : Number + QStringLiteral(": ") + QString::fromStdString(Name);
}

void TImportTableF::ShowColumns() {
    Showing_ = true;
    XColumnBox->clear();
    SeriesBox->clear();
    RoleColumnBox->clear();
    for (int Col = 0; Col < Columns_; ++Col) {
        XColumnBox->addItem(ColumnCaption(Col));
        RoleColumnBox->addItem(ColumnCaption(Col));
        // X stays in both combo boxes, so their index equals the column number; in the list it is
        // passed over.
        if (Col == XColumn_) continue;
        // Giving the list as parent appends the item and makes the list its owner.
        auto* Item = new QListWidgetItem(ColumnCaption(Col), SeriesBox);
        Item->setData(Qt::UserRole, Col);
        Item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        Item->setCheckState(Roles_[std::size_t(Col)] != ColumnRole::Skip ? Qt::Checked
                                                                         : Qt::Unchecked);
    }
    XColumnBox->setCurrentIndex(XColumn_);
    RoleColumnBox->setCurrentIndex(RoleColumn_);
    ShowRole();
    Showing_ = false;
}

void TImportTableF::ShowRole() {
    // The old value is put back instead of false, because ShowColumns calls this while it holds
    // the flag itself.
    const bool Was = Showing_;
    Showing_ = true;
    // False for a table without columns; the box is then disabled and no role is looked up.
    const bool Any = RoleColumn_ < Columns_;
    if (Any) RoleBox->setCurrentIndex(IndexOf(AllColumnRoles, Roles_[std::size_t(RoleColumn_)]));
    // X moves only to another column: the table always has one.
    RoleBox->setEnabled(Any && RoleColumn_ != XColumn_);
    Showing_ = Was;
}

void TImportTableF::ShowPreview() {
    // The counts of unreadable and negative cells cover just these rows, which is why the summary
    // speaks of the preview and not of the table.
    const int Rows = std::min(int(Preview_.Rows.size()), PreviewRows);
    // clear() deletes the header items along with the cells; the grid owns both, so they are made
    // anew below.
    PreviewGrid->clear();
    PreviewGrid->setColumnCount(Columns_);
    PreviewGrid->setRowCount(Rows);
    const TableImportChoice Now = Choice();
    const std::vector<RoleUse> Uses = RoleUses(Roles_);
    long long Unreadable = 0, Negative = 0;
    for (int Col = 0; Col < Columns_; ++Col) {
        const ColumnRole Role = Roles_[std::size_t(Col)];
        const RoleUse Use = Uses[std::size_t(Col)];
        const bool IsError = ErrorKindOfRole(Role).has_value();
        // A role alone is not enough: an error column needs a series to take it. Without one its
        // cells turn grey and stay out of the counts.
        const bool Used = Role != ColumnRole::Skip && Use == RoleUse::Used;
        QString Header = ColumnCaption(Col);
        Header += Role == ColumnRole::X      ? QStringLiteral("\n(X)")
                  : Role == ColumnRole::Y    ? QStringLiteral("\n(series)")
                  : Role == ColumnRole::Skip ? QStringLiteral("\n(left out)")
                  : Used ? QStringLiteral("\n(") + Caption(Role) + QLatin1Char(')')
                         : QStringLiteral("\n(") + Caption(Role) + QStringLiteral(", left out)");
        auto* HeaderItem = new QTableWidgetItem(Header);
        HeaderItem->setToolTip(UnusedReason(Use));
        PreviewGrid->setHorizontalHeaderItem(Col, HeaderItem);
        for (int Row = 0; Row < Rows; ++Row) {
            // Indexed without a check, so a preview row must have at least Columns_ cells, short
            // lines of the text included.
            const TablePreviewCell& Cell = Preview_.Rows[std::size_t(Row)][std::size_t(Col)];
            auto* Item = new QTableWidgetItem(QString::fromStdString(Cell.Text));
            Item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            if (Cell.Kind == FieldKind::Unreadable) {
                // Shown as it stands, but marked: it will be an empty cell.
                Item->setForeground(Qt::red);
                Item->setToolTip(QStringLiteral("not a number: left empty"));
                if (Used) ++Unreadable;
            }
            // The sign is read from the text. A cell -1 is marked and counted in an error column,
            // but is an ordinary value in a Y column.
            if (Used && IsError && Cell.Kind == FieldKind::Number && Cell.Text.starts_with('-')) {
                // A table's mark of a missing error.
                Item->setForeground(Qt::red);
                Item->setToolTip(QStringLiteral("negative error: left empty"));
                ++Negative;
            }
            // Comes after the red marks, so grey wins in a column left out, while the tooltip of
            // an unreadable cell remains.
            if (!Used) Item->setForeground(Qt::gray);
            PreviewGrid->setItem(Row, Col, Item);
        }
    }
    MarkRoleColumn();
    PreviewGrid->resizeColumnsToContents();
    QString Summary = QString::number(Now.YColumns.size()) + QStringLiteral(" series");
    if (Unreadable > 0)
        Summary += QStringLiteral("; ") + QString::number(Unreadable) +
                   QStringLiteral(" cells of the preview are no numbers");
    if (Negative > 0)
        Summary += QStringLiteral("; ") + QString::number(Negative) +
                   QStringLiteral(" errors of the preview are negative and will be left empty");
    Summary += QLatin1Char('.');
    if (Preview_.MoreColumns)
        Summary += QStringLiteral(" Only the first ") + QString::number(MaxColumns) +
                   QStringLiteral(" columns are shown and can be imported.");
    SummaryLabel->setText(Summary);
    // X and error columns make no series of their own, so without a Y column there is nothing to
    // import.
    OKBtn->setEnabled(!Now.YColumns.empty());
}

void ImportTable1Click(TMDIMainF& Main) {
    FileDialogRequest Request;
    Request.Filters = {{QStringLiteral("Table"), QStringLiteral("*.csv *.tsv *.txt")},
                       {QStringLiteral("Any File"), QStringLiteral("*")}};
    Request.FilterIndex = 1;
    Request.HideReadOnly = true;
    Request.MustExist = true;
    Request.HelpContext = TopicFiles;
    const std::optional<FileChoice> Chosen = CurrentPrompts().OpenFile(Request);
    if (!Chosen) return;
    ImportTableFile(Main, AbsoluteFileName(Chosen->FileName));
}

// True means that the dialog was accepted, even if the import then stopped, since
// ImportTableWindows reports its own failures. A file that fails to load, a cancelled load and a
// cancelled dialog give false.
bool ImportTableFile(TMDIMainF& Main, const QString& FileName) {
    std::string Text, Error;
    try {
        // Lives inside the try block, so the progress window is gone before the table dialog
        // opens.
        TProgressDialog Progress(&Main, FileProgressLabel(QStringLiteral("Opening"), FileName));
        if (LoadInputText(ToFileSystemName(FileName), InputKinds::RegularOnly, UINT64_MAX, Text,
                          Error, &Progress) != LoadOutcome::Loaded) {
            CurrentPrompts().StandardError(FromFileSystemName(Error));
            return false;
        }
    } catch (const TCancelled&) {
        return false;
    }
    // Comes before the dialog, which makes its captions and cells with fromStdString, and that
    // expects UTF-8.
    DecodeToUtf8(Text);
    // The last field leaves the decimal separator to the detector.
    TableTextSource Source{std::move(Text), FileName, std::nullopt};
    TImportTableF Dialog(std::move(Source), &Main);
    if (Dialog.exec() != QDialog::Accepted) return false;
    // The text was moved into the dialog, so it is fetched from there.
    ImportTableWindows(Main, Dialog.Source(), Dialog.Choice());
    return true;
}

// The reader announces each series through the first callback, which makes its window and notes
// both in Opened, so that a stopped import can be undone. Cancelling and lack of memory take
// everything back; after any other standard exception the series made so far stay.
void ImportTableWindows(TMDIMainF& Main, const TableTextSource& Source,
                        const TableImportChoice& Choice) {
    if (!Main.Hooks().NewSeriesWindow) return;
    OpenedSeries Opened;
    // A reference, so it sees the windows that the callback adds later.
    const std::vector<QPointer<TSpreadF>>& Windows = Opened.Windows;
    TableOpenResult Result;
    const std::string Name = ToFileSystemName(Source.FileName);
    try {
        TProgressDialog Progress(
            &Main, Source.FileName.isEmpty()
                       ? QStringLiteral("Pasting")
                       : FileProgressLabel(QStringLiteral("Importing"), Source.FileName));
        Result = ImportTableText(
            Source.Text, Name, Choice, Main.Doc(),
            [&Main, &Opened](Series& S) {
                // Noted before the window is made, so the series can still be taken back if making
                // the window throws.
                Opened.Made.push_back(&S);
                TSeriesForm* Window = Main.Hooks().NewSeriesWindow(Main, S);
                // The entry is null for a window that is no TSpreadF, and turns null when the
                // window is destroyed, so its users must expect that.
                Opened.Windows.emplace_back(qobject_cast<TSpreadF*>(Window));
            },
            [](const DataOpenPlan& Plan) {
                // A message goes before a beep; a plan with neither passes silently.
                if (!Plan.Message.empty())
                    ShowLimitMessage(FromFileSystemName(Plan.Message));
                else if (Plan.Beep)
                    CurrentPrompts().Beep();
            },
            &Progress);
    } catch (const TCancelled&) {
        // As Open leaves the chart when it stops.
        TakeBackOpenedSeries(Main, Opened);
        return;
    } catch (const std::bad_alloc& Failure) {
        // This handler must stand before the one for std::exception, from which bad_alloc derives.
        TakeBackOpenedSeries(Main, Opened);
        const auto* Shortage = dynamic_cast<const TMemoryShortage*>(&Failure);
        const std::string Shown = Name.empty() ? std::string(ClipboardTableName) : Name;
        // A TMemoryShortage brings the file name and the amount needed. A plain bad_alloc knows
        // neither, so the table's own name and 0 are used.
        CurrentPrompts().StandardError(FromFileSystemName(NotEnoughMemoryMessage(
            Shortage ? Shortage->FileName : Shown, Shortage ? Shortage->Need : 0)));
        return;
    } catch (const std::exception& Failure) {
        Main.SortSeriesList();
        CurrentPrompts().StandardError(QString::fromLocal8Bit(Failure.what()));
        return;
    }
    // This refusal comes back as text in the result instead of an exception, so the handlers above
    // do not see it.
    if (!Result.MemoryRefusal.empty()) {
        CurrentPrompts().StandardError(FromFileSystemName(Result.MemoryRefusal));
        return;
    }
    if (Windows.empty()) return;
    Main.SortSeriesList();
    // The reader filled the series after their windows came up.
    NotifyFilledWindows(Main, Windows);
    // A pasted table has no file behind it. Its series get new revisions first, and the history is
    // notified once after the last of them.
    if (Source.FileName.isEmpty()) {
        for (Series* S : Result.Created)
            S->Revision = Main.Doc().NextRevision();
        Main.Doc().Notify(DocumentChange::History, nullptr);
    }
    Main.Doc().Notify(DocumentChange::Redraw, nullptr);
    // Shown last, when the chart is already up to date; an empty note means no message.
    if (const std::string Note = LeftEmptyMessage(Result); !Note.empty())
        CurrentPrompts().Message(QString::fromStdString(Note), MessageIcon::Information, OkButton);
}

} // namespace tessel::ui
