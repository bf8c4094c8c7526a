/*
 * Exercises the export of a chart as a picture, first in the figure dialog by itself and then
 * through the graph window's commands, whose prompts are answered from a script. A test queues a
 * file name in Prompts_ and, where the proposed figure is to be changed or cancelled, an answer to
 * it; the command records what it proposed, and the test then looks at the file written. The
 * figure last chosen lives in the user settings under ExportFigure, so the fixture clears that
 * group before and after each test.
 */
#include "dialog_test_support.h"
#include "graph_test_support.h"
#include "ui/export_figure_dialog.h"
#include "ui/fit_preferences.h"
#include "ui/graph_export.h"
#include "ui/program_state.h"
#include "ui/user_settings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QImage>
#include <QLabel>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>

namespace tessel::ui::test {
namespace {

class ExportFigureTest : public GraphTest {
protected:
    TGraphF* Graph = nullptr;

    // The stored figure goes before the window is made, so that the first proposal comes from the
    // defaults. The ASSERT ends a test before its body runs if no graph window came up, which lets
    // the bodies use Graph unchecked.
    void SetUp() override {
        GraphTest::SetUp();
        UserSettings().remove(QStringLiteral("ExportFigure"));
        TMDIMainF& Frame = MakeGraphFrame();
        UseFixedAxes();
        AddSeries(Frame, {{"0", "3"}, {"10", "3"}, {"5", "8"}});
        Graph = ShowAndDrawGraph(Frame);
        ASSERT_NE(Graph, nullptr);
    }
    void TearDown() override {
        UserSettings().remove(QStringLiteral("ExportFigure"));
        GraphTest::TearDown();
    }

    // The size proposed when no figure is stored: the chart's height is 300 less two menu bar
    // heights, so it follows the screen metrics of the frame.
    QSize DrawnSize() const { return {350, 300 - 2 * Frame_->Screen().MenuBarHeight}; }

    // At 300 dots per inch this is 85 / 25.4 * 300 = 1003.9 by 60 / 25.4 * 300 = 708.7, so a
    // bitmap of it measures 1004 x 709 pixels.
    static FigureChoice Paper85x60() {
        FigureChoice C;
        C.Unit = SizeUnit::Millimetres;
        C.Width = 85;
        C.Height = 60;
        C.DotsPerInch = 300;
        C.PaperColours = true;
        C.Smooth = true;
        return C;
    }

    // A check box or radio item chosen from the keyboard.
    static void Press(QAbstractButton* Button) {
        Button->setFocus(Qt::TabFocusReason);
        QTest::keyClick(Button, Qt::Key_Space);
    }

    // The old text is deleted first, so Text becomes the whole value and is not inserted into it.
    // The Tab takes the focus away, which makes the spin box finish the edit before the caller
    // reads the fields that depend on it.
    static void TypeNumber(QAbstractSpinBox* Box, const QString& Text) {
        Box->setFocus(Qt::MouseFocusReason);
        Box->selectAll();
        QTest::keyClick(Box, Qt::Key_Delete);
        QTest::keyClicks(Box, Text);
        QTest::keyClick(Box, Qt::Key_Tab);
    }
};

// The dialog shows what it is given, converts the size between units at
// the resolution, keeps the ratio while locked and gives back what it holds.
TEST_F(ExportFigureTest, TheDialogConvertsUnitsAndKeepsTheAspectRatio) {
    FigureChoice Proposed;
    Proposed.Width = 1004;
    Proposed.Height = 709;
    TExportFigureF Dialog(Proposed);
    Dialog.show();
    ProcessEvents();
    EXPECT_EQ(Dialog.UnitBox->currentText(), "pixels");
    EXPECT_FALSE(Dialog.DpiEdit->isEnabled());
    EXPECT_EQ(Dialog.PixelsLabel->text(), "1004 x 709 pixels");
    EXPECT_TRUE(Dialog.ScreenColours->isChecked());
    EXPECT_FALSE(Dialog.SmoothLines->isChecked());
    EXPECT_EQ(Dialog.Choice(), Proposed);

    Dialog.UnitBox->setCurrentIndex(1); // mm, at 300 dpi
    EXPECT_TRUE(Dialog.DpiEdit->isEnabled());
    // 1004 * 25.4 / 300 = 85.005 and 709 * 25.4 / 300 = 60.03, hence the tolerance.
    EXPECT_NEAR(Dialog.WidthEdit->value(), 85.0, 0.05);
    EXPECT_NEAR(Dialog.HeightEdit->value(), 60.0, 0.05);
    EXPECT_EQ(Dialog.PixelsLabel->text(), "1004 x 709 pixels");
    TypeNumber(Dialog.DpiEdit, "600");
    // The pixels come from the millimetres held, not from doubling the old count: 60.0 / 25.4 *
    // 600 = 1417.3 gives 1417, where twice 709 would be 1418.
    EXPECT_EQ(Dialog.PixelsLabel->text(), "2008 x 1417 pixels");

    // Locked: the height follows the width typed.
    ASSERT_TRUE(Dialog.LockAspect->isChecked());
    TypeNumber(Dialog.WidthEdit, "170");
    EXPECT_NEAR(Dialog.HeightEdit->value(), 120.0, 0.1);
    Press(Dialog.LockAspect);
    // With the lock off, a typed height must leave the width at 170; a ratio still held would have
    // moved it.
    TypeNumber(Dialog.HeightEdit, "50");
    EXPECT_NEAR(Dialog.WidthEdit->value(), 170.0, 0.01);

    Dialog.UnitBox->setCurrentIndex(2);
    EXPECT_NEAR(Dialog.WidthEdit->value(), 170 / 25.4, 0.01);
    Press(Dialog.PaperColours);
    Press(Dialog.SmoothLines);
    const FigureChoice Got = Dialog.Choice();
    EXPECT_EQ(Got.Unit, SizeUnit::Inches);
    EXPECT_EQ(Got.DotsPerInch, 600);
    EXPECT_FALSE(Got.LockAspect);
    EXPECT_TRUE(Got.PaperColours);
    EXPECT_TRUE(Got.Smooth);
    Click(Dialog.OkButton);
    EXPECT_EQ(Dialog.result(), QDialog::Accepted);
}

// Save Bitmap asks the file, then the figure: the window's size in pixels
// and the chart's colours at first, what was chosen last after that.
TEST_F(ExportFigureTest, SaveBitmapWritesTheFigureAskedAndRemembersIt) {
    Prompts_->ChooseSave(PathOf("figure.png"));
    Prompts_->FigureAnswers.push_back(Paper85x60());
    ActionNamed(Graph->File1, "Save &Bitmap")->trigger();
    EXPECT_EQ(Prompts_->Events, (std::vector<std::string>{"save", "figure"}));
    ASSERT_EQ(Prompts_->FigureRequests.size(), 1u);
    // A reference into FigureRequests, to which the second export adds an entry, so it is read
    // before that.
    const FigureChoice& First = Prompts_->FigureRequests[0];
    EXPECT_EQ(First.Unit, SizeUnit::Pixels);
    EXPECT_EQ(QSizeF(First.Width, First.Height), QSizeF(DrawnSize()));
    EXPECT_FALSE(First.PaperColours);
    EXPECT_FALSE(First.Smooth);
    QImage Saved;
    ASSERT_TRUE(Saved.load(PathOf("figure.png")));
    EXPECT_EQ(Saved.size(), QSize(1004, 709));
    EXPECT_EQ(Saved.pixel(0, 0), qRgb(255, 255, 255));

    // The next time: the figure again, in the colours the chart is drawn in.
    Prompts_->ChooseSave(PathOf("again.svg"), 3);
    ActionNamed(Graph->Settings2, "E&xport Figure...")->trigger();
    ASSERT_EQ(Prompts_->FigureRequests.size(), 2u);
    // The paper colours are the one part of the choice that is not carried over; size, unit,
    // resolution and smoothing come back.
    FigureChoice Expected = Paper85x60();
    Expected.PaperColours = false;
    EXPECT_EQ(Prompts_->FigureRequests[1], Expected);
    const QByteArray Svg = ReadBytes("again.svg");
    // No figure answer was queued for this export, so the proposal itself was taken, and the SVG
    // states its size in the unit chosen instead of in pixels.
    EXPECT_TRUE(Svg.contains("width=\"85mm\" height=\"60mm\"")) << Svg.left(300).toStdString();
}

// Smooth off and the window's size in screen colours: the window's own
// picture; smooth: the same chart with blended edges.
TEST_F(ExportFigureTest, TheWindowsSizeIsTheWindowsPictureUnlessSmooth) {
    Prompts_->ChooseSave(PathOf("plain.bmp"));
    Graph->SaveBitmap();
    // Starts from the figure proposed for the first file, so the two exports differ in smoothing
    // alone.
    FigureChoice Smooth = Prompts_->FigureRequests.at(0);
    Smooth.Smooth = true;
    Prompts_->ChooseSave(PathOf("smooth.bmp"));
    Prompts_->FigureAnswers.push_back(Smooth);
    Graph->SaveBitmap();
    QImage Plain, Smoothed;
    ASSERT_TRUE(Plain.load(PathOf("plain.bmp")));
    ASSERT_TRUE(Smoothed.load(PathOf("smooth.bmp")));
    const QImage Window = Graph->Image1->Picture();
    // QImage's comparison also takes in the pixel format, so both sides are brought to one format.
    // The window's picture may be larger than the figure and is cropped to it.
    EXPECT_EQ(
        Plain.convertToFormat(QImage::Format_RGB32),
        Window.copy(0, 0, Plain.width(), Plain.height()).convertToFormat(QImage::Format_RGB32));
    EXPECT_EQ(Smoothed.size(), DrawnSize());
    EXPECT_NE(Smoothed.convertToFormat(QImage::Format_RGB32),
              Plain.copy(0, 0, Smoothed.width(), Smoothed.height())
                  .convertToFormat(QImage::Format_RGB32));
}

TEST_F(ExportFigureTest, CancellingTheFigureWritesNothingAndRemembersNothing) {
    Prompts_->ChooseSave(PathOf("none.png"));
    Prompts_->FigureAnswers.push_back(std::nullopt);
    Graph->SaveBitmap();
    EXPECT_FALSE(QFile::exists(PathOf("none.png")));
    // SetUp removed the group, so its presence here could only come from the cancelled export.
    EXPECT_FALSE(UserSettings().childGroups().contains("ExportFigure"));
}

// A figure shows the equation line as the window does: with the fit
// statistics on, each coefficient with its standard error.
TEST_F(ExportFigureTest, AFigureGivesTheEquationLineTheStandardErrorsTheWindowShows) {
    Series& S = *Doc().SeriesList()[0];
    S.SetCellValue(Series::ColY, 3, 7.5L); // a line that does not go through every point
    S.FitObj.FitType = FitLinear;
    S.Look.Style = StyleLineFit;
    // Row 3 is now (5, 7.5) beside (0, 3) and (10, 3). The least squares line is flat at 4.5 and
    // misses the points by 1.5, 1.5 and 3, so the standard errors are not zero.
    S.FitObj.RunFit();
    Doc().GraphSettings.ShowEquations = true;
    // Queues its own file name and figure at each call, as one export uses them up. The two
    // results differ only in the statistics preference.
    const auto Exported = [this](bool Statistics, const char* Name) {
        SetPrintFitStatistics(Statistics);
        FigureChoice Choice = Paper85x60();
        Choice.PaperColours = false;
        Prompts_->ChooseSave(PathOf(Name), 3);
        Prompts_->FigureAnswers.push_back(Choice);
        ActionNamed(Graph->Settings2, "E&xport Figure...")->trigger();
        return QString::fromUtf8(ReadBytes(Name));
    };
    const QString Plain = Exported(false, "plain.svg");
    const QString WithErrors = Exported(true, "errors.svg");
    SetPrintFitStatistics(false);
    // An SVG writer may put the plus-minus sign as the character U+00B1 or as the reference
    // &#177;, so both spellings are looked for.
    EXPECT_FALSE(Plain.contains(QChar(0xB1)) || Plain.contains("&#177;"));
    EXPECT_TRUE(WithErrors.contains(QChar(0xB1)) || WithErrors.contains("&#177;"))
        << WithErrors.toStdString().substr(0, 2000);
}

} // namespace
} // namespace tessel::ui::test
