/*
 * Lets the user type a formula, keeps a table of its parameters in step with it, and turns both
 * into a model to fit. Typing runs FormulaEdited, which parses the text and has MakeRows rebuild
 * the table; Model parses again and reads the starts and ticks from the rows. ShowEquation goes
 * the other way, from a model to the fields, and ShowResult fills the last two columns. Table rows
 * and the formula's parameter list are matched by index, so their order must agree. The Fit button
 * only emits FitRequested; the fit itself is left to whoever is connected.
 */
#include "ui/equation_panel.h"

#include "core/number_parser.h"
#include "core/number_text.h"
#include "ui/fit_preferences.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace tessel::ui {

namespace {

QString Trimmed(const std::string& Text) {
    return QString::fromStdString(Text).trimmed();
}

// Without the editable flag the cell can be selected but not typed in.
QTableWidgetItem* FixedItem(const QString& Text) {
    auto* Item = new QTableWidgetItem(Text);
    Item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return Item;
}

} // namespace

TEquationPanel::TEquationPanel(QWidget* Parent) : QGroupBox(QStringLiteral("Equation"), Parent) {
    setObjectName(QStringLiteral("EquationBox"));
    auto* Layout = new QVBoxLayout(this);
    Layout->setContentsMargins(10, 6, 10, 10);
    auto* Prompt = new QLabel(QStringLiteral("Y ="), this);
    Prompt->setObjectName(QStringLiteral("FormulaPrompt"));
    Layout->addWidget(Prompt);
    FormulaEdit = new QLineEdit(this);
    FormulaEdit->setObjectName(QStringLiteral("FormulaEdit"));
    FormulaEdit->setPlaceholderText(QStringLiteral("a*exp(-x/b) + c"));
    FormulaEdit->setToolTip(QStringLiteral(
        "x, numbers, parameter names, + - * / ^ **, ( ), exp ln log log10 sqrt abs sin cos tan "
        "asin acos atan arctan sinh cosh tanh, pi"));
    Layout->addWidget(FormulaEdit);
    MessageLabel = new QLabel(this);
    MessageLabel->setObjectName(QStringLiteral("FormulaMessage"));
    // Plain text keeps a "<" in a message from being taken for markup by the label's automatic
    // detection.
    MessageLabel->setTextFormat(Qt::PlainText);
    MessageLabel->setWordWrap(true);
    QPalette Warning = MessageLabel->palette();
    Warning.setColor(QPalette::WindowText, QColor(176, 0, 0));
    MessageLabel->setPalette(Warning);
    Layout->addWidget(MessageLabel);
    ParameterTable = new QTableWidget(0, ColumnCount, this);
    ParameterTable->setObjectName(QStringLiteral("ParameterTable"));
    ParameterTable->setHorizontalHeaderLabels({QStringLiteral("Name"), QStringLiteral("Start"),
                                               QStringLiteral("Fixed"), QStringLiteral("Result"),
                                               QStringLiteral("SE")});
    ParameterTable->verticalHeader()->hide();
    QHeaderView* Header = ParameterTable->horizontalHeader();
    // This sets the mode of all columns at once, so it has to come before the exception for the SE
    // column, which it would otherwise undo.
    Header->setSectionResizeMode(QHeaderView::Interactive);
    // The errors take what the others leave: no scrolling sideways.
    Header->setSectionResizeMode(ColSE, QHeaderView::Stretch);
    ParameterTable->setColumnWidth(ColName, 56);
    ParameterTable->setColumnWidth(ColStart, 84);
    ParameterTable->setColumnWidth(ColFixed, 44);
    ParameterTable->setColumnWidth(ColResult, 106);
    Layout->addWidget(ParameterTable, 1);
    FitBtn = new QPushButton(QStringLiteral("Fit"), this);
    FitBtn->setObjectName(QStringLiteral("FitBtn"));
    // In a dialog, an auto-default button could be pressed by Enter in the formula line.
    FitBtn->setAutoDefault(false);
    FitBtn->setEnabled(false);
    Layout->addWidget(FitBtn, 0, Qt::AlignRight);

    // textEdited comes only from the user's typing, not from setText. A formula set by the program
    // therefore does not pass through FormulaEdited, and ShowEquation has to make the rows and
    // enable the button itself.
    connect(FormulaEdit, &QLineEdit::textEdited, this, [this] { FormulaEdited(); });
    connect(FitBtn, &QPushButton::clicked, this, [this] { emit FitRequested(); });
}

void TEquationPanel::FormulaEdited() {
    const FormulaParse Read = ParseFormula(FormulaEdit->text().toStdString());
    FitBtn->setEnabled(Read.Ok());
    if (!Read.Ok()) {
        // The table keeps the parameters of the last formula that read.
        ShowMessage(FormulaEdit->text().trimmed().isEmpty() ? QString()
                                                            : QString::fromStdString(Read.Message));
        return;
    }
    ShowMessage(QString());
    MakeRows(Read.Parsed.Parameters());
}

// Rebuilds the whole table, even when the names are unchanged, so Result and SE go blank with each
// edit that parses. Every cell of every row gets an item here, and the other methods rely on that
// when they use item() without a null check.
void TEquationPanel::MakeRows(const std::vector<std::string>& Names) {
    // The old rows are saved before setRowCount deletes surplus ones. If b starts at 5 in "a*x +
    // b", shortening the formula to "a*x" drops its row, and typing "+ b" again brings the 5 back.
    for (int Row = 0; Row < ParameterTable->rowCount(); ++Row)
        Remembered_[ParameterTable->item(Row, ColName)->text()] = {
            ParameterTable->item(Row, ColStart)->text(),
            ParameterTable->item(Row, ColFixed)->checkState() == Qt::Checked};
    ParameterTable->setRowCount(int(Names.size()));
    for (int Row = 0; Row < int(Names.size()); ++Row) {
        const QString Name = QString::fromStdString(Names[std::size_t(Row)]);
        // A name not seen before starts at 1 and is not fixed.
        const auto Found = Remembered_.find(Name);
        const Kept Was =
            Found != Remembered_.end() ? Found->second : Kept{QStringLiteral("1"), false};
        ParameterTable->setItem(Row, ColName, FixedItem(Name));
        ParameterTable->setItem(Row, ColStart, new QTableWidgetItem(Was.Start));
        auto* Fixed = new QTableWidgetItem;
        Fixed->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        Fixed->setCheckState(Was.Fixed ? Qt::Checked : Qt::Unchecked);
        ParameterTable->setItem(Row, ColFixed, Fixed);
        ParameterTable->setItem(Row, ColResult, FixedItem(QString()));
        ParameterTable->setItem(Row, ColSE, FixedItem(QString()));
    }
}

// Builds the model from the fields as they stand and stops at the first thing that cannot be read,
// leaving its reason on the message line. Success clears that line.
std::shared_ptr<const EquationFitModel> TEquationPanel::Model() {
    const std::string Text = FormulaEdit->text().toStdString();
    FormulaParse Read = ParseFormula(Text);
    if (!Read.Ok()) {
        ShowMessage(Text.empty() ? QStringLiteral("Type the formula of Y first.")
                                 : QString::fromStdString(Read.Message));
        return nullptr;
    }
    // The table lists the formula's names (it is made as the formula is
    // typed; a formula set by the program makes it here).
    const std::vector<std::string>& Names = Read.Parsed.Parameters();
    // The row count is compared first, so the loop below never asks for a row that is not there;
    // it ends at the first name that differs.
    bool Listed = ParameterTable->rowCount() == int(Names.size());
    for (int Row = 0; Listed && Row < int(Names.size()); ++Row)
        Listed =
            ParameterTable->item(Row, ColName)->text().toStdString() == Names[std::size_t(Row)];
    if (!Listed) MakeRows(Names);
    std::vector<EquationParameter> Starts(Names.size());
    for (int Row = 0; Row < int(Names.size()); ++Row) {
        const std::string Start =
            ParameterTable->item(Row, ColStart)->text().trimmed().toStdString();
        if (!ParseNumber(Start, Starts[std::size_t(Row)].Start)) {
            ShowMessage(QStringLiteral("The start of %1 is not a number.")
                            .arg(QString::fromStdString(Names[std::size_t(Row)])));
            return nullptr;
        }
        Starts[std::size_t(Row)].Fixed =
            ParameterTable->item(Row, ColFixed)->checkState() == Qt::Checked;
    }
    ShowMessage(QString());
    // The parsed formula is moved into the model, so neither Read.Parsed nor Names may be used
    // after this.
    return std::make_shared<const EquationFitModel>(std::move(Read.Parsed), Text,
                                                    std::move(Starts));
}

void TEquationPanel::ShowEquation(const EquationFitModel& Equation, const FitResult* Fitted) {
    FormulaEdit->setText(QString::fromStdString(Equation.Text()));
    FitBtn->setEnabled(true);
    ShowMessage(QString());
    // The rows go before the memory is cleared: MakeRows first saves the rows it finds, and would
    // otherwise carry starts of the former equation into this one.
    ParameterTable->setRowCount(0);
    Remembered_.clear();
    MakeRows(Equation.Parsed().Parameters());
    for (int Row = 0; Row < ParameterTable->rowCount(); ++Row) {
        // Needs one start for each parameter, in the order of Parameters(), which is how Model()
        // builds them.
        const EquationParameter& Start = Equation.Starts()[std::size_t(Row)];
        ParameterTable->item(Row, ColStart)->setText(Trimmed(FormatCell(Start.Start)));
        ParameterTable->item(Row, ColFixed)
            ->setCheckState(Start.Fixed ? Qt::Checked : Qt::Unchecked);
    }
    ShowResult(Fitted);
}

// Fills both columns or blanks them. Null, or a result whose number of parameters differs from the
// number of rows, leaves them empty, which also keeps the indexing below in range.
void TEquationPanel::ShowResult(const FitResult* Fitted) {
    const int Rows = ParameterTable->rowCount();
    const bool Fits = Fitted != nullptr && int(Fitted->Parameters.size()) == Rows;
    // The scaling is asked for at each call, so calling again with the same result picks up a
    // changed preference.
    const std::vector<Extended>* SE = Fits ? &Fitted->ErrorsFor(FitErrorScaling()) : nullptr;
    // The errors are checked by themselves: without a full set of them the parameters still show
    // and only SE stays blank.
    const bool Errors = SE != nullptr && int(SE->size()) == Rows;
    for (int Row = 0; Row < Rows; ++Row) {
        ParameterTable->item(Row, ColResult)
            ->setText(Fits ? Trimmed(FormatCell(Fitted->Parameters[std::size_t(Row)])) : QString());
        ParameterTable->item(Row, ColSE)
            ->setText(Errors ? Trimmed(FormatCell((*SE)[std::size_t(Row)])) : QString());
    }
}

void TEquationPanel::ShowMessage(const QString& Text) {
    MessageLabel->setText(Text);
}

} // namespace tessel::ui
