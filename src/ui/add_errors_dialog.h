#pragma once

#include "core/error_commands.h"

#include <QDialog>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace tessel {
class Series;
}

namespace tessel::ui {

// "Add Y Errors" and "Add X Errors": the shape of the new error columns
// (one error a point, or a lower and an upper one) and what fills them.
// The choices stay from one command to the next.
class TAddErrorsF final : public QDialog {
    Q_OBJECT

public:
    explicit TAddErrorsF(QWidget* Parent = nullptr);

    // Shows the dialog modally for the errors of Axis of series S. The
    // errors to add when OK was pressed with an amount the fill can take (a
    // number >= 0; none is needed for the square root or an empty fill);
    // an amount that is not is refused with the beep, and nothing is added.
    std::optional<ErrorsToAdd> Execute(const Series& S, ErrorAxis Axis);

    void FormShow(const Series& S, ErrorAxis Axis);
    void OKBtnClick();
    // The amount is asked for only by the fills that use it.
    void FillChanged();

    QLabel* SeriesLabel = nullptr;
    QRadioButton* SymmetricBtn = nullptr;
    QRadioButton* AsymmetricBtn = nullptr;
    QRadioButton* ConstantBtn = nullptr;
    QRadioButton* PercentageBtn = nullptr;
    QRadioButton* SquareRootBtn = nullptr;
    QRadioButton* EmptyBtn = nullptr;
    QLabel* AmountLabel = nullptr;
    QLineEdit* AmountEdit = nullptr;
    // Says that the series' errors on the axis are replaced.
    QLabel* ReplaceLabel = nullptr;
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;
    QPushButton* HelpBtn = nullptr;

private:
    ErrorAxis Axis_ = ErrorAxis::Y;
    std::optional<ErrorsToAdd> Result_;
};

// The one dialog of Main, made when first asked for.
TAddErrorsF& AddErrorsF(QWidget& Main);

} // namespace tessel::ui
