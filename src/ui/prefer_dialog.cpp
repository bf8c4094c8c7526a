/*
 * Shows the preferences and takes them back on OK, from two stores: the two number boxes belong to
 * the frame's document and go to the configuration file, while the four check boxes go through
 * getter and setter functions of their own. One dialog serves each frame: Instance makes it on
 * first use and the constructor enters it in the frame's Dialogs(). FormShow fills the boxes from
 * the values in force, and OKBtnClick stores them, redraws the graph where needed and then saves.
 */
#include "ui/prefer_dialog.h"

#include "core/config_file.h"
#include "core/graph_settings.h"
#include "ui/auto_axes_command.h"
#include "ui/file_names.h"
#include "ui/fit_preferences.h"
#include "ui/fonts.h"
#include "ui/graph_export.h"
#include "ui/help_topics.h"
#include "ui/main_window.h"
#include "ui/prompts.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>

namespace tessel::ui {

namespace {
constexpr int PreferInset = 30;
constexpr int BoxWidth = 64;
} // namespace

void ShowPreferencesDialog(TMDIMainF& Main) {
    TPreferF::Instance(Main).Execute();
}

TPreferF::TPreferF(TMDIMainF& Main)
    : TChartDialog(Main, "PreferF", QStringLiteral("Set Perferences"), TopicPreferences,
                   PreferInset,
                   FontByName(QString::fromLatin1(FormFontName), 13, FontWeight::Bold)) {
    // Instance relies on this entry: it drops the pointer that new gives and reads the dialog back
    // from here.
    Main.Dialogs().PreferF = this;
    PreferBox1 = new QGroupBox(QStringLiteral("Preferences"), this);
    PreferBox1->setObjectName(QStringLiteral("PreferBox1"));
    MaxLenth1 = NewEdit("MaxLenth1", BoxWidth, PreferBox1);
    BarWidth1 = NewEdit("BarWidth1", BoxWidth, PreferBox1);
    auto* Boxes = new QFormLayout(PreferBox1);
    // Keeps the number boxes at their own width instead of letting them stretch across the form.
    Boxes->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    Boxes->setLabelAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    Boxes->addRow(NewLabel(QStringLiteral("Max Data  Index [ 1..10000 ]"), PreferBox1), MaxLenth1);
    Boxes->addRow(NewLabel(QStringLiteral("Bar Width [ 1..10 ]"), PreferBox1), BarWidth1);
    AutoAxes1 = new QCheckBox(QStringLiteral("&Auto axes for new charts"), PreferBox1);
    AutoAxes1->setObjectName(QStringLiteral("AutoAxes1"));
    Boxes->addRow(AutoAxes1);
    FitStatistics1 = new QCheckBox(QStringLiteral("Print fit statistics"), PreferBox1);
    FitStatistics1->setObjectName(QStringLiteral("FitStatistics1"));
    Boxes->addRow(FitStatistics1);
    ErrorsAbsolute1 = new QCheckBox(QStringLiteral("Errors are absolute"), PreferBox1);
    ErrorsAbsolute1->setObjectName(QStringLiteral("ErrorsAbsolute1"));
    ErrorsAbsolute1->setToolTip(QStringLiteral(
        "Standard errors of weighted fits as the Y errors give them, not scaled by the reduced "
        "chi^2"));
    Boxes->addRow(ErrorsAbsolute1);
    PaperColours1 = new QCheckBox(QStringLiteral("Draw new charts on paper colours"), PreferBox1);
    PaperColours1->setObjectName(QStringLiteral("PaperColours1"));
    Boxes->addRow(PaperColours1);

    HelpBtn = HelpButton();
    HelpBtn->setObjectName(QStringLiteral("HelpBtn"));
    connect(HelpBtn, &QPushButton::clicked, this, &TPreferF::Button1Click);
    // Drops every connection from Cancel to this dialog, so that a click runs CancelBtnClick
    // alone. It has to come before the connect below, which it would otherwise undo as well.
    disconnect(CancelBtn, nullptr, this, nullptr);
    connect(CancelBtn, &QPushButton::clicked, this, &TPreferF::CancelBtnClick);

    auto* Layout = new QHBoxLayout(this);
    Layout->addWidget(PreferBox1, 0, Qt::AlignTop);
    Layout->addSpacing(6);
    Layout->addLayout(ButtonColumn());
    // The dialog stays at the size its layout asks for, and the user cannot resize it.
    Layout->setSizeConstraint(QLayout::SetFixedSize);
}

TPreferF::~TPreferF() = default;

TPreferF& TPreferF::Instance(TMDIMainF& Main) {
    if (!Main.Dialogs().PreferF) new TPreferF(Main);
    return *Main.Dialogs().PreferF;
}

// The dialog object is reused, so the boxes are filled anew from the current values; otherwise
// entries left by a cancelled visit could show up again as if they were in force.
void TPreferF::FormShow() {
    PlaceAtLowerLeft();
    const TDocument& Doc = MainF().Doc();
    MaxLenth1->setText(QString::number(Doc.MaxDataIndex));
    BarWidth1->setText(QString::number(Doc.BarWidth));
    AutoAxes1->setChecked(AutoAxesForNewCharts());
    FitStatistics1->setChecked(PrintFitStatistics());
    ErrorsAbsolute1->setChecked(FitErrorsAbsolute());
    PaperColours1->setChecked(NewChartsOnPaper());
    FocusAndSelect(MaxLenth1);
}

void TPreferF::OKBtnClick() {
    TDocument& Doc = MainF().Doc();
    // Taken before the number boxes are read into Doc, because the save at the end compares the
    // two. Taken later, it would equal Doc and no change would be noticed.
    const Preferences Before = PreferencesOf(Doc);
    ReadPreferenceBox(Doc, MaxLenth1->text().toStdString(), MaxDataIndexLimit, Doc.MaxDataIndex);
    ReadPreferenceBox(Doc, BarWidth1->text().toStdString(), BarWidthLimit, Doc.BarWidth);
    if (AutoAxes1->isChecked() != AutoAxesForNewCharts())
        SetAutoAxesForNewCharts(AutoAxes1->isChecked());
    // The chart's equation lines show the statistics too.
    const bool RedrawEquations = FitStatistics1->isChecked() != PrintFitStatistics() ||
                                 ErrorsAbsolute1->isChecked() != FitErrorsAbsolute();
    // The comparison above has to precede these two setters: once they have run, box and setting
    // agree and no redraw would be asked for. The redraw comes after them so that the equation
    // lines are drawn with the new settings. Ticking "Print fit statistics" when it was off, for
    // instance, makes RedrawEquations true.
    SetPrintFitStatistics(FitStatistics1->isChecked());
    SetFitErrorsAbsolute(ErrorsAbsolute1->isChecked());
    if (RedrawEquations) MainF().RedrawGraphIfOpen();
    // Left out of the redraw test, as it concerns new charts and not the one already open.
    SetNewChartsOnPaper(PaperColours1->isChecked());
    std::string Error;
    const std::string Path = ProgramConfigPath();
    // The user's configuration folder may not be there yet; any other
    // folder is the user's to make.
    const QString Folder = QFileInfo(FromFileSystemName(Path)).absolutePath();
    // mkpath makes missing parent folders too and does no harm when the folder exists. It has to
    // run before the save, which needs the folder to write into.
    if (Folder == QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation))
        QDir().mkpath(Folder);
    // A failed save leaves the old file; the new values hold for this run.
    if (SaveConfigIfChanged(Before, Doc, Path, Error) == ConfigSaveOutcome::Failed)
        CurrentPrompts().StandardError(FromFileSystemName(Error));
}

} // namespace tessel::ui
