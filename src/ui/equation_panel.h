#pragma once

#include "core/equation_fit_model.h"

#include <QGroupBox>
#include <QString>
#include <map>
#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace tessel::ui {

// The fit explorer's equation typed by the user: a line for the formula, a
// table of its parameters (name, start, fixed, result, SE) made again as the
// formula is typed, a message line that names what cannot be read and
// where, and Fit.
class TEquationPanel final : public QGroupBox {
    Q_OBJECT

public:
    enum Column { ColName, ColStart, ColFixed, ColResult, ColSE, ColumnCount };

    explicit TEquationPanel(QWidget* Parent = nullptr);

    QLineEdit* FormulaEdit = nullptr;
    QLabel* MessageLabel = nullptr;
    QTableWidget* ParameterTable = nullptr;
    QPushButton* FitBtn = nullptr;

    // The model of the formula with the table's starts and fixed
    // parameters; nullptr, and the reason on the message line, when the
    // formula cannot be read or a start is no number.
    std::shared_ptr<const EquationFitModel> Model();
    // Shows Equation: its formula and starts, and Fitted's parameters and
    // standard errors when it is a result of it.
    void ShowEquation(const EquationFitModel& Equation, const FitResult* Fitted);
    // The result and SE columns from Fitted (empty when it is not a result
    // of the formula shown).
    void ShowResult(const FitResult* Fitted);
    // A line under the formula: a refusal, or empty.
    void ShowMessage(const QString& Text);

signals:
    void FitRequested();

private:
    void FormulaEdited();
    // Rows for Names, each with the start and fixed it had when it was
    // last listed (a name can drop out of the table while the formula is
    // typed again).
    void MakeRows(const std::vector<std::string>& Names);

    struct Kept {
        QString Start;
        bool Fixed = false;
    };
    std::map<QString, Kept> Remembered_;
};

} // namespace tessel::ui
