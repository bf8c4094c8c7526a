/*
 * Edits a proposed figure size and its drawing options, and hands them back through Choice(). The
 * constructor fills the fields before it connects their signals; after that each change of unit,
 * width, height or resolution ends in ShowPixels. Unit_, Aspect_ and Setting_ are the state the
 * handlers share: the unit the numbers are in, the ratio to keep, and a flag that mutes the
 * handlers while the code itself writes to the fields. OK and Cancel only close the dialog, so the
 * caller reads Choice() after it was accepted.
 */
#include "ui/export_figure_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace tessel::ui {

namespace {

// The order must match the items of UnitBox, whose index is looked up here. The constructor also
// casts a SizeUnit to an index, so the enum's values have to run the same way.
constexpr SizeUnit Units[] = {SizeUnit::Pixels, SizeUnit::Millimetres, SizeUnit::Inches};

// The largest side in any unit: 10 000 pixels, or a metre.
constexpr double MostLength = 10000;

} // namespace

TExportFigureF::TExportFigureF(const FigureChoice& Proposed, QWidget* Parent) : QDialog(Parent) {
    setObjectName(QStringLiteral("ExportFigureF"));
    setWindowTitle(QStringLiteral("Export Figure"));
    UnitBox = new QComboBox(this);
    UnitBox->setObjectName(QStringLiteral("UnitBox"));
    UnitBox->addItems({QStringLiteral("pixels"), QStringLiteral("mm"), QStringLiteral("inches")});
    const auto MakeLength = [this](const char* Name) {
        auto* Edit = new QDoubleSpinBox(this);
        Edit->setObjectName(QLatin1String(Name));
        // The lower limit of 1 keeps both lengths above zero, so their ratio can always be formed.
        Edit->setRange(1, MostLength);
        return Edit;
    };
    WidthEdit = MakeLength("WidthEdit");
    HeightEdit = MakeLength("HeightEdit");
    DpiEdit = new QSpinBox(this);
    DpiEdit->setObjectName(QStringLiteral("DpiEdit"));
    DpiEdit->setRange(MinFigureDpi, MaxFigureDpi);
    DpiEdit->setSuffix(QStringLiteral(" dpi"));
    PixelsLabel = new QLabel(this);
    PixelsLabel->setObjectName(QStringLiteral("PixelsLabel"));
    LockAspect = new QCheckBox(QStringLiteral("&Keep the aspect ratio"), this);
    LockAspect->setObjectName(QStringLiteral("LockAspect"));
    ScreenColours = new QRadioButton(QStringLiteral("&Screen colours"), this);
    ScreenColours->setObjectName(QStringLiteral("ScreenColours"));
    PaperColours = new QRadioButton(QStringLiteral("&Paper colours"), this);
    PaperColours->setObjectName(QStringLiteral("PaperColours"));
    SmoothLines = new QCheckBox(QStringLiteral("Smooth &lines"), this);
    SmoothLines->setObjectName(QStringLiteral("SmoothLines"));

    auto* Buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    OkButton = Buttons->button(QDialogButtonBox::Ok);
    OkButton->setObjectName(QStringLiteral("OkButton"));
    CancelButton = Buttons->button(QDialogButtonBox::Cancel);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    connect(Buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(Buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* Form = new QFormLayout;
    auto* SizeRow = new QHBoxLayout;
    SizeRow->addWidget(WidthEdit);
    SizeRow->addWidget(new QLabel(QStringLiteral("x"), this));
    SizeRow->addWidget(HeightEdit);
    SizeRow->addWidget(UnitBox);
    auto* SizeLabel = new QLabel(QStringLiteral("Si&ze:"), this);
    SizeLabel->setBuddy(WidthEdit);
    Form->addRow(SizeLabel, SizeRow);
    Form->addRow(QStringLiteral("&Resolution:"), DpiEdit);
    Form->addRow(QString(), PixelsLabel);
    Form->addRow(QString(), LockAspect);
    auto* ColourRow = new QHBoxLayout;
    ColourRow->addWidget(ScreenColours);
    ColourRow->addWidget(PaperColours);
    Form->addRow(QStringLiteral("Colours:"), ColourRow);
    Form->addRow(QString(), SmoothLines);
    auto* Page = new QVBoxLayout(this);
    Page->addLayout(Form);
    Page->addWidget(Buttons);

    Unit_ = Proposed.Unit;
    UnitBox->setCurrentIndex(int(Proposed.Unit));
    // The decimals come before the size, because a spin box rounds a value to the decimals it has
    // when the value is set.
    SetDecimals(Proposed.Unit);
    DpiEdit->setValue(Proposed.DotsPerInch);
    SetSize(Proposed.Width, Proposed.Height);
    // Taken from the proposal rather than the fields, which may have rounded it: 800 by 600 gives
    // 1.333. A height of zero falls back to 1.
    Aspect_ = Proposed.Height > 0 ? Proposed.Width / Proposed.Height : 1;
    LockAspect->setChecked(Proposed.LockAspect);
    (Proposed.PaperColours ? PaperColours : ScreenColours)->setChecked(true);
    SmoothLines->setChecked(Proposed.Smooth);
    ShowPixels();

    // Connected last, so that filling the fields above neither converts the size nor replaces
    // Aspect_.
    connect(UnitBox, &QComboBox::currentIndexChanged, this, [this] { UnitChanged(); });
    connect(WidthEdit, &QDoubleSpinBox::valueChanged, this, [this] { WidthChanged(); });
    connect(HeightEdit, &QDoubleSpinBox::valueChanged, this, [this] { HeightChanged(); });
    connect(DpiEdit, &QSpinBox::valueChanged, this, [this] { ShowPixels(); });
    // Locking adopts the ratio shown at that moment: at 900 x 600 it becomes 1.5, and a width of
    // 600 then gives a height of 400.
    connect(LockAspect, &QCheckBox::toggled, this, [this](bool On) {
        if (On && HeightEdit->value() > 0) Aspect_ = WidthEdit->value() / HeightEdit->value();
    });
}

FigureChoice TExportFigureF::Choice() const {
    FigureChoice C;
    // The unit comes from Unit_ and not from UnitBox, which already shows the new unit while
    // UnitChanged still needs the old numbers.
    C.Unit = Unit_;
    C.Width = WidthEdit->value();
    C.Height = HeightEdit->value();
    C.DotsPerInch = DpiEdit->value();
    C.LockAspect = LockAspect->isChecked();
    C.PaperColours = PaperColours->isChecked();
    C.Smooth = SmoothLines->isChecked();
    return C;
}

// Changing the decimals also rounds the value a spin box holds, so callers set the size
// afterwards. DpiEdit keeps its number while disabled, and Choice() still passes it on.
void TExportFigureF::SetDecimals(SizeUnit Unit) {
    const int Decimals = Unit == SizeUnit::Pixels ? 0 : Unit == SizeUnit::Millimetres ? 1 : 2;
    WidthEdit->setDecimals(Decimals);
    HeightEdit->setDecimals(Decimals);
    // A size in pixels needs no resolution.
    DpiEdit->setEnabled(Unit != SizeUnit::Pixels);
}

// With Setting_ on, the two writes do not set off the aspect lock, which would change one side
// while the other is being set. Callers refresh the pixel label themselves.
void TExportFigureF::SetSize(double Width, double Height) {
    Setting_ = true;
    WidthEdit->setValue(Width);
    HeightEdit->setValue(Height);
    Setting_ = false;
}

// The same size in the new unit, at the resolution shown.
void TExportFigureF::UnitChanged() {
    // An index of -1, for no selection, counts as the first unit.
    const SizeUnit Unit = Units[std::size_t(std::max(0, UnitBox->currentIndex()))];
    // The size is read and converted before Unit_ and the decimals change. Otherwise the old
    // numbers would pass for the new unit, or 3.35 inches would be rounded to 3 on the way to
    // pixels.
    const FigureChoice Now = InUnit(Choice(), Unit);
    Unit_ = Unit;
    SetDecimals(Unit);
    // Writes both fields from the converted size, replacing whatever the new decimals made of the
    // old numbers.
    SetSize(Now.Width, Now.Height);
    ShowPixels();
}

// With the lock on, the height follows: at a ratio of 1.5 a width of 900 gives 600. The spin box
// holds the result within its range, so at the limits the shown ratio can differ, while Aspect_
// stays as it was.
void TExportFigureF::WidthChanged() {
    if (Setting_) return;
    if (LockAspect->isChecked() && Aspect_ > 0) {
        Setting_ = true;
        HeightEdit->setValue(WidthEdit->value() / Aspect_);
        Setting_ = false;
    }
    ShowPixels();
}

void TExportFigureF::HeightChanged() {
    if (Setting_) return;
    if (LockAspect->isChecked()) {
        // The flag keeps the new width from running WidthChanged, which would work the height out
        // again from a rounded width and alter what the user is typing.
        Setting_ = true;
        WidthEdit->setValue(HeightEdit->value() * Aspect_);
        Setting_ = false;
    }
    ShowPixels();
}

void TExportFigureF::ShowPixels() {
    const QSize Pixels = PixelsOf(Choice());
    PixelsLabel->setText(QStringLiteral("%1 x %2 pixels").arg(Pixels.width()).arg(Pixels.height()));
}

} // namespace tessel::ui
