#pragma once

#include "core/table_commas.h"
#include "core/table_file.h"
#include "core/table_roles.h"

#include <QDialog>
#include <QString>
#include <optional>
#include <string>

class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTableWidget;

namespace tessel::ui {

class TMDIMainF;

// The text of a table and where it comes from: a file, or the clipboard when
// FileName is empty.
struct TableTextSource {
    std::string Text;
    QString FileName;
    // How its commas read when that is known already (the clipboard's, by
    // the user's locale); the dialog starts from it.
    std::optional<DecimalSeparator> Decimal;
};

// Import Table: how a CSV or TSV file, or a table on the clipboard, is to be
// read, with a preview of its first rows as they will be read and the role
// of each column (X, a series, an error of the series before it, or left
// out). Everything starts as detected from the text; a choice the user makes
// is kept, and what depends on it (the header lines on the delimiter, the
// names on the header lines, the roles on the names) is detected again.
class TImportTableF final : public QDialog {
    Q_OBJECT

public:
    static constexpr int PreviewRows = 10;
    // The columns shown and offered: a table of a million columns on a line
    // is read in its first columns only until it is imported.
    static constexpr int MaxColumns = int(TableSampleFields);

    explicit TImportTableF(TableTextSource Source, QWidget* Parent = nullptr);
    const TableTextSource& Source() const { return Source_; }

    // What OK imports.
    TableImportChoice Choice() const;
    const TableFormat& Format() const { return Format_; }
    // Columns found in the first rows.
    int ColumnCount() const { return Columns_; }
    const std::vector<ColumnRole>& Roles() const { return Roles_; }

    QLabel* FileLabel = nullptr;       // the file's name, or "Clipboard"
    QComboBox* DelimiterBox = nullptr; // Comma, Semicolon, Tab, Blanks
    QComboBox* DecimalBox = nullptr;   // Point, Comma
    QSpinBox* SkipBox = nullptr;
    QSpinBox* NamesBox = nullptr; // 0 shows "none"
    QComboBox* XColumnBox = nullptr;
    QListWidget* SeriesBox = nullptr; // one checkable item per column
    // The role of one column: the column (also chosen by a click in the
    // preview), and its role.
    QComboBox* RoleColumnBox = nullptr;
    QComboBox* RoleBox = nullptr; // the captions of AllColumnRoles
    QTableWidget* PreviewGrid = nullptr;
    QLabel* SummaryLabel = nullptr;
    // Shown when the table's commas read both ways: the reading of its first
    // such number as thousands separators and as decimal commas, to choose.
    QLabel* CommaDoubtLabel = nullptr;
    QRadioButton* ThousandsBtn = nullptr;
    QRadioButton* DecimalCommasBtn = nullptr;
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;

private:
    void DelimiterChanged(int Index);
    void DecimalChanged(int Index);
    void SkipChanged(int Lines);
    void NamesChanged(int Line);
    void XColumnChanged(int Column);
    void SeriesChanged();
    void RoleColumnChanged(int Column);
    void RoleChanged(int Index);
    // X goes to Column; the column it leaves becomes a series.
    void MoveX(int Column);
    // Detects what the user has not fixed, then shows it all again.
    void Redetect();
    void ShowFormat();
    void ShowColumns();
    void ShowPreview();
    void ShowRole();
    // The header of the column whose role is shown stands out.
    void MarkRoleColumn();
    void ShowCommaDoubt();
    void CommaReadingChosen(DecimalSeparator Decimal);
    QString ColumnCaption(int Column) const;

    // The text and where it came from, held once.
    TableTextSource Source_;
    TableFormatChoice Fixed_;
    TableFormat Format_;
    TablePreview Preview_;
    std::optional<CommaDoubt> Doubt_;
    int Columns_ = 0;
    int XColumn_ = 0;
    // The names the roles were found from, the roles found, and the roles
    // as they stand.
    std::vector<std::string> Names_;
    std::vector<ColumnRole> Detected_;
    std::vector<ColumnRole> Roles_;
    int RoleColumn_ = 0;
    bool Showing_ = false;
};

// File > Import Table...: the open dialog, the import dialog, then one series
// window per chosen column as Open makes them for a data file (the limit
// messages included), and the count of cells that were no numbers.
void ImportTable1Click(TMDIMainF& Main);

// The same once the file is chosen: its text read (behind the progress bar,
// UTF-16 and UTF-32 decoded), the import dialog, the windows. False when the
// file could not be read or the dialog was cancelled.
bool ImportTableFile(TMDIMainF& Main, const QString& FileName);

// The windows of an import once text and choice are known, read behind the
// progress bar. A table from the clipboard is saved nowhere yet: its series
// start unsaved. As with Open, an import refused for memory, cancelled, or
// short of memory part way leaves the chart as it was, its history
// included.
void ImportTableWindows(TMDIMainF& Main, const TableTextSource& Source,
                        const TableImportChoice& Choice);

} // namespace tessel::ui
