/*
 * Asks in one modal dialog which error columns to add to a series and what fills them, and hands
 * the answer back as an ErrorsToAdd. AddErrorsF finds or makes the dialog; Execute runs FormShow,
 * which sets the texts for the axis and clears the last answer, and then blocks in exec.
 * OKBtnClick reads the radio buttons and the amount into Result_. Only an accepted entry sets
 * Result_, so Cancel, Escape and a refused amount all come back as nothing. The widgets outlive
 * each run, so whatever depends on the series or axis must be set again in FormShow.
 */
#include "ui/add_errors_dialog.h"

#include "core/number_parser.h"
#include "core/series.h"
#include "ui/dialog_place.h"
#include "ui/help_topics.h"
#include "ui/help_window.h"
#include "ui/menu_groups.h"
#include "ui/prompts.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace tessel::ui {

namespace {

// Box must have its layout already, since the button is added to it here. The button starts
// without a text: the constructor sets the fixed ones, and FormShow those that name the axis.
QRadioButton* AddChoice(QGroupBox* Box, QButtonGroup* Group, const char* Name) {
    auto* Button = new QRadioButton(Box);
    Button->setObjectName(QString::fromLatin1(Name));
    Box->layout()->addWidget(Button);
    Group->addButton(Button);
    return Button;
}

QString AxisName(ErrorAxis Axis) {
    return Axis == ErrorAxis::Y ? QStringLiteral("Y") : QStringLiteral("X");
}

} // namespace

TAddErrorsF::TAddErrorsF(QWidget* Parent) : QDialog(Parent) {
    setObjectName(QStringLiteral("AddErrorsF"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    SetHelpContext(this, TopicMath);

    SeriesLabel = new QLabel(this);
    SeriesLabel->setObjectName(QStringLiteral("SeriesLabel"));
    SeriesLabel->setTextFormat(Qt::PlainText);

    auto* ShapeBox = new QGroupBox(QStringLiteral("Errors"), this);
    ShapeBox->setLayout(new QVBoxLayout);
    auto* Shapes = new QButtonGroup(this);
    SymmetricBtn = AddChoice(ShapeBox, Shapes, "SymmetricBtn");
    AsymmetricBtn = AddChoice(ShapeBox, Shapes, "AsymmetricBtn");
    SymmetricBtn->setChecked(true);

    auto* FillBox = new QGroupBox(QStringLiteral("Fill"), this);
    FillBox->setLayout(new QVBoxLayout);
    auto* Fills = new QButtonGroup(this);
    ConstantBtn = AddChoice(FillBox, Fills, "ConstantBtn");
    ConstantBtn->setText(QStringLiteral("&Constant"));
    PercentageBtn = AddChoice(FillBox, Fills, "PercentageBtn");
    SquareRootBtn = AddChoice(FillBox, Fills, "SquareRootBtn");
    EmptyBtn = AddChoice(FillBox, Fills, "EmptyBtn");
    EmptyBtn->setText(QStringLiteral("&Empty, to type"));
    ConstantBtn->setChecked(true);
    auto* Amount = new QHBoxLayout;
    AmountLabel = new QLabel(QStringLiteral("A&mount"), FillBox);
    AmountEdit = new QLineEdit(QStringLiteral("1"), FillBox);
    AmountEdit->setObjectName(QStringLiteral("AmountEdit"));
    AmountLabel->setBuddy(AmountEdit);
    Amount->addWidget(AmountLabel);
    Amount->addWidget(AmountEdit);
    // QWidget::layout() returns a plain QLayout, which has no addLayout; the cast holds because
    // FillBox was given a QVBoxLayout above.
    static_cast<QVBoxLayout*>(FillBox->layout())->addLayout(Amount);

    ReplaceLabel = new QLabel(this);
    ReplaceLabel->setObjectName(QStringLiteral("ReplaceLabel"));
    ReplaceLabel->setTextFormat(Qt::PlainText);

    auto MakeButton = [this](const char* Name, const QString& Text) {
        auto* Button = new QPushButton(Text, this);
        Button->setObjectName(QString::fromLatin1(Name));
        // Without this a push button in a dialog becomes the default while it has the focus; with
        // it, Enter presses OK even from Cancel or Help.
        Button->setAutoDefault(false);
        return Button;
    };
    OKBtn = MakeButton("OKBtn", QStringLiteral("OK"));
    CancelBtn = MakeButton("CancelBtn", QStringLiteral("Cancel"));
    HelpBtn = MakeButton("HelpBtn", QStringLiteral("Help"));
    OKBtn->setDefault(true);

    auto* Buttons = new QVBoxLayout;
    Buttons->addWidget(OKBtn);
    Buttons->addWidget(CancelBtn);
    Buttons->addWidget(HelpBtn);
    Buttons->addStretch();
    auto* Choices = new QVBoxLayout;
    Choices->addWidget(SeriesLabel);
    Choices->addWidget(ShapeBox);
    Choices->addWidget(FillBox);
    Choices->addWidget(ReplaceLabel);
    auto* Whole = new QHBoxLayout(this);
    Whole->addLayout(Choices);
    Whole->addLayout(Buttons);
    // Keeps the dialog at its layout's size hint, so it grows or shrinks with the axis texts and
    // with ReplaceLabel, and the user cannot resize it.
    Whole->setSizeConstraint(QLayout::SetFixedSize);

    // Changing the fill toggles two buttons, the old one off and the new one on, so this can run
    // twice. FillChanged reads the buttons' state instead of the signal's arguments, so the last
    // run leaves the right result.
    connect(Fills, &QButtonGroup::buttonToggled, this, [this] { FillChanged(); });
    connect(OKBtn, &QPushButton::clicked, this, [this] { OKBtnClick(); });
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(HelpBtn, &QPushButton::clicked, this, [] { ShowHelp(TopicMath); });
}

void TAddErrorsF::FillChanged() {
    const bool Amount = ConstantBtn->isChecked() || PercentageBtn->isChecked();
    AmountLabel->setEnabled(Amount);
    AmountEdit->setEnabled(Amount);
}

// Prepares a run but does not show the dialog. The radio choices and the amount's text are left as
// the last run had them; the captions, the replace notice and Result_ are renewed.
void TAddErrorsF::FormShow(const Series& S, ErrorAxis Axis) {
    Axis_ = Axis;
    const QString Name = AxisName(Axis);
    setWindowTitle(QStringLiteral("Add ") + Name + QStringLiteral(" Errors"));
    SeriesLabel->setText(QStringLiteral("Series Number  ") + QString::number(S.SeriesNumber));
    SymmetricBtn->setText(QStringLiteral("&One error a point: d") + Name);
    // For the Y axis this reads "Lower and upper: dY- dY+".
    AsymmetricBtn->setText(QStringLiteral("&Lower and upper: d") + Name + QStringLiteral("- d") +
                           Name + QStringLiteral("+"));
    PercentageBtn->setText(QStringLiteral("&Percentage of ") + Name);
    SquareRootBtn->setText(QStringLiteral("&Square root of ") + Name + QStringLiteral(" (counts)"));
    const ErrorShape Has = Axis == ErrorAxis::Y ? S.Errors().Y : S.Errors().X;
    ReplaceLabel->setText(Has == ErrorShape::None ? QString()
                                                  : QStringLiteral("Replaces the ") + Name +
                                                        QStringLiteral(" errors of the series."));
    ReplaceLabel->setVisible(Has != ErrorShape::None);
    // Needed on the first run too: the constructor checks ConstantBtn before it connects the
    // signal, so nothing has matched the amount box to the fill yet.
    FillChanged();
    if (QWidget* Main = parentWidget()) PlaceAtLowerLeft(*this, *Main);
    AmountEdit->selectAll();
    AmountEdit->setFocus();
    // Forgets the answer of the run before; otherwise Cancel would make Execute return it again.
    Result_.reset();
}

void TAddErrorsF::OKBtnClick() {
    ErrorsToAdd Add;
    Add.Axis = Axis_;
    Add.Shape = AsymmetricBtn->isChecked() ? ErrorShape::Asymmetric : ErrorShape::Symmetric;
    Add.Fill = ConstantBtn->isChecked()     ? ErrorFill::Constant
               : PercentageBtn->isChecked() ? ErrorFill::Percentage
               : SquareRootBtn->isChecked() ? ErrorFill::SquareRoot
                                            : ErrorFill::Empty;
    // Only these two fills parse the amount, so leftover text in the disabled box cannot make a
    // square root or empty fill fail. Written as !(Amount >= 0), the test refuses NaN as well as
    // negative numbers.
    if (Add.Fill == ErrorFill::Constant || Add.Fill == ErrorFill::Percentage) {
        Extended Amount = 0;
        // As the constant dialog does: a refused entry beeps and closes.
        if (!ParseNumber(AmountEdit->text().toStdString(), Amount) || !(Amount >= 0) ||
            !CellCanHold(Amount)) {
            CurrentPrompts().Beep();
            reject();
            return;
        }
        // Passed on as typed: 5 with the percentage fill arrives as 5, not 0.05.
        Add.Amount = Amount;
    }
    Result_ = Add;
    accept();
}

std::optional<ErrorsToAdd> TAddErrorsF::Execute(const Series& S, ErrorAxis Axis) {
    FormShow(S, Axis);
    exec();
    return Result_;
}

// The lookup relies on the object name the constructor sets; if the two differed, each call would
// make another dialog. Main is the parent and so deletes it.
TAddErrorsF& AddErrorsF(QWidget& Main) {
    auto* Dialog =
        Main.findChild<TAddErrorsF*>(QStringLiteral("AddErrorsF"), Qt::FindDirectChildrenOnly);
    if (!Dialog) Dialog = new TAddErrorsF(&Main);
    return *Dialog;
}

} // namespace tessel::ui
