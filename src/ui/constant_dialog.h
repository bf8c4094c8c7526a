#pragma once

#include "core/extended.h"

#include <QColor>
#include <QDialog>
#include <QString>
#include <cstdint>

class QLabel;
class QLineEdit;
class QPushButton;

namespace tessel {
class Series;
class TDocument;
} // namespace tessel

namespace tessel::ui {

// The colour of a series number on screen, for the dialogs that show it.
QColor ScreenQColor(std::int32_t SeriesNumber);

// K as the constant dialog proposes it: general notation with up to 15
// significant digits, "0", "2.5", "1E-10", "1.5E20".
QString GeneralNumberText(Extended Value);

// 'Input Constant "K"': asks for the constant of a Math command, on the
// colour of the series it works on, with the operation it is for.
class TConstantF : public QDialog {
    Q_OBJECT

public:
    explicit TConstantF(QWidget* Parent = nullptr);

    // Shows the dialog modally for series S and its document's MathOp.
    // True when OK was pressed on a number; the document's ConstantK then
    // holds it.
    bool Execute(const Series& S);

    void FormShow(const Series& S);
    void OKBtnClick();
    void Button1Click();

    // Set false whenever the dialog comes up, true only by OK on a number.
    bool Result() const { return Result_; }

    QLabel* SeriesLabel = nullptr;
    QLabel* CommandLabel = nullptr;
    QLabel* PromptLabel = nullptr;
    QLineEdit* ConstantEdit = nullptr;
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;
    QPushButton* HelpBtn = nullptr;

private:
    bool Result_ = false;
    TDocument* Doc_ = nullptr;
};

// The one constant dialog of Main, made when first asked for.
TConstantF& ConstantF(QWidget& Main);

// Asks for K for a command on S; true when the command may run.
bool AskConstantK(QWidget& Main, const Series& S);

} // namespace tessel::ui
