/*
 * Asks for the constant K of a column calculation and keeps it in the document. AskConstantK gets
 * the window's one dialog and runs Execute; FormShow takes the colour, the operation's text and
 * the present K from the series and its document, and OKBtnClick parses the entry and writes K
 * back. The caller learns only whether a number was accepted, and finds the number itself in the
 * document. Since K stays there, it is also the next proposal.
 */
#include "ui/constant_dialog.h"

#include "core/colors.h"
#include "core/column_math.h"
#include "core/document.h"
#include "core/graph_settings.h"
#include "core/number_parser.h"
#include "core/number_text.h"
#include "core/series.h"
#include "ui/dialog_place.h"
#include "ui/fonts.h"
#include "ui/help_topics.h"
#include "ui/help_window.h"
#include "ui/main_window.h"
#include "ui/menu_groups.h"
#include "ui/prompts.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>
#include <cmath>
#include <string>

namespace tessel::ui {

namespace {
constexpr int FormFontHeight = 14;
// Digits before the point beyond which, and exponents below which, the
// proposal switches to scientific notation.
constexpr int GeneralDigits = 15;
// 0.00001 has the exponent -5 and is still written out; 0.000001, with -6, becomes 1E-6.
constexpr int SmallestFixedExponent = -5;
} // namespace

QColor ScreenQColor(std::int32_t SeriesNumber) {
    const TColor C = ScreenColor(SeriesNumber);
    return QColor(RedOf(C), GreenOf(C), BlueOf(C));
}

// Writes Value rounded to 15 significant digits without trailing zeros. Exponent is the power of
// ten of the first digit, which decides the form: 1234.5 has the digits 12345 and exponent 3, so
// the point goes after the fourth digit. Negative zero also equals 0 and gives "0"; infinities and
// NaN are left to FormatCell.
QString GeneralNumberText(Extended Value) {
    if (Value == 0) return QStringLiteral("0");
    if (!std::isfinite(Value)) return QString::fromStdString(FormatCell(Value));
    const DecimalDigits D = RoundToDigits(Value, GeneralDigits);
    std::string Digits = D.Digits;
    // Stops at one digit, because the scientific form reads Digits[0].
    while (Digits.size() > 1 && Digits.back() == '0')
        Digits.pop_back();
    std::string Text = D.Negative ? "-" : "";
    // At exponent 15 a number would need 16 digits before the point, more than were kept, so 1E15
    // is written in this form.
    if (D.Exponent >= GeneralDigits || D.Exponent < SmallestFixedExponent) {
        Text += Digits[0];
        if (Digits.size() > 1) Text += "." + Digits.substr(1);
        Text += "E" + std::to_string(D.Exponent);
    } else if (D.Exponent < 0) {
        // Exponent -3 puts two zeros after the point: the digits 12 become 0.0012.
        Text += "0." + std::string(std::size_t(-D.Exponent - 1), '0') + Digits;
    } else {
        // Lead counts the digits before the point. Trimming may have left fewer: 1500 has the
        // digits 15 and Lead 4, so two zeros are put back.
        const std::size_t Lead = std::size_t(D.Exponent) + 1;
        if (Digits.size() <= Lead)
            Text += Digits + std::string(Lead - Digits.size(), '0');
        else
            Text += Digits.substr(0, Lead) + "." + Digits.substr(Lead);
    }
    return QString::fromStdString(Text);
}

TConstantF::TConstantF(QWidget* Parent) : QDialog(Parent) {
    setObjectName(QStringLiteral("ConstantF"));
    setWindowTitle(QStringLiteral("Input Constant \"K\""));
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    SetHelpContext(this, TopicMath);
    setFont(FontByName(QString::fromLatin1(FormFontName), FormFontHeight, FontWeight::Bold));
    setAutoFillBackground(true);

    auto MakeLabel = [this](const char* Name, const QString& Text, const QRect& Place) {
        auto* Label = new QLabel(Text, this);
        Label->setObjectName(QString::fromLatin1(Name));
        Label->setTextFormat(Qt::PlainText);
        Label->setGeometry(Place);
        return Label;
    };
    SeriesLabel = MakeLabel("SeriesLabel", QString(), QRect(16, 12, 220, 20));
    CommandLabel = MakeLabel("CommandLabel", QString(), QRect(16, 38, 220, 20));
    PromptLabel =
        MakeLabel("PromptLabel", QStringLiteral("Input value for \"K\""), QRect(16, 72, 220, 20));

    ConstantEdit = new QLineEdit(this);
    ConstantEdit->setObjectName(QStringLiteral("ConstantEdit"));
    ConstantEdit->setGeometry(16, 96, 200, 26);

    auto MakeButton = [this](const char* Name, const QString& Text, int Top) {
        auto* Button = new QPushButton(Text, this);
        Button->setObjectName(QString::fromLatin1(Name));
        Button->setGeometry(244, Top, 80, 30);
        Button->setAutoDefault(false);
        return Button;
    };
    OKBtn = MakeButton("OKBtn", QStringLiteral("OK"), 12);
    CancelBtn = MakeButton("CancelBtn", QStringLiteral("Cancel"), 52);
    HelpBtn = MakeButton("HelpBtn", QStringLiteral("Help"), 92);
    OKBtn->setDefault(true);

    connect(OKBtn, &QPushButton::clicked, this, [this] { OKBtnClick(); });
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(HelpBtn, &QPushButton::clicked, this, [this] { Button1Click(); });
    // The widgets sit at fixed coordinates with no layout, so the size must be fixed too. The
    // buttons end at 244 + 80 = 324, leaving the 16 pixels the labels have on the left.
    setFixedSize(340, 136);
}

void TConstantF::FormShow(const Series& S) {
    const QColor Background = ScreenQColor(S.SeriesNumber);
    QPalette Colours = palette();
    Colours.setColor(QPalette::Window, Background);
    // Black texts on the light series colours, white ones on the dark.
    Colours.setColor(QPalette::WindowText,
                     Background.lightnessF() >= 0.45 ? QColor(Qt::black) : QColor(Qt::white));
    // Lightness here is the mean of the largest and smallest colour channel: pure red gives 0.5
    // and black text, a blue of 128 alone gives 0.25 and white text.
    setPalette(Colours);
    if (QWidget* Main = parentWidget()) PlaceAtLowerLeft(*this, *Main);
    // Set before the lines below that read K and the operation from it, and kept for OKBtnClick to
    // write to.
    Doc_ = &S.Doc();
    ConstantEdit->setText(GeneralNumberText(Doc_->ConstantK));
    ConstantEdit->selectAll();
    ConstantEdit->setFocus();
    SeriesLabel->setText(QStringLiteral("Series Number  ") + QString::number(S.SeriesNumber));
    const std::string_view OpText = MathOpText(Doc_->MathOp);
    CommandLabel->setText(QString::fromLatin1(OpText.data(), qsizetype(OpText.size())));
    Result_ = false;
}

// An entry that is no number beeps, leaves K as it was and still closes the dialog through
// accept(). Result_, not the dialog's return code, therefore tells whether K was taken.
void TConstantF::OKBtnClick() {
    Extended Value = 0;
    if (ParseNumber(ConstantEdit->text().toStdString(), Value)) {
        if (Doc_) Doc_->ConstantK = Value;
        Result_ = true;
    } else {
        CurrentPrompts().Beep();
    }
    accept();
}

void TConstantF::Button1Click() {
    ShowHelp(TopicMath);
}

// FormShow has set Result_ to false, so Cancel and Escape return false without further code.
bool TConstantF::Execute(const Series& S) {
    FormShow(S);
    exec();
    return Result_;
}

// Finds the dialog by the object name its constructor sets, so the two must stay the same. Main
// owns it and deletes it.
TConstantF& ConstantF(QWidget& Main) {
    auto* Dialog =
        Main.findChild<TConstantF*>(QStringLiteral("ConstantF"), Qt::FindDirectChildrenOnly);
    if (!Dialog) Dialog = new TConstantF(&Main);
    return *Dialog;
}

bool AskConstantK(QWidget& Main, const Series& S) {
    return ConstantF(Main).Execute(S);
}

} // namespace tessel::ui
