/*
 * Drives the preferences dialog as a user does, typing into its boxes and pressing a button, then
 * compares the document's values, the bytes of the configuration file and the beeps and messages
 * that the prompts recorded. The path of that file comes from an environment variable, which has
 * to be set before a frame is made, because making the frame reads the file. The two number boxes
 * are kept in the file, one value to a line ended by CR LF. The check boxes go to the user's
 * settings instead and must leave the file alone.
 */
#include "core/config_file.h"
#include "core/graph_file.h"
#include "core/graph_settings.h"
#include "dialog_test_support.h"
#include "test_document.h"
#include "ui/auto_axes_command.h"
#include "ui/fit_preferences.h"
#include "ui/graph_export.h"
#include "ui/prefer_dialog.h"
#include "ui/program_state.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <optional>
#include <vector>

namespace tessel::ui::test {
namespace {

// Every test has a configuration file of its own, absent until written.
class PreferDialogTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        OldConfig_ = qgetenv(ConfigPathVariable);
        UseConfig(PathOf("tessel.cfg"));
    }
    // The environment belongs to the whole process, so the path found by SetUp is put back for
    // whatever runs next.
    void TearDown() override {
        UiTest::TearDown();
        qputenv(ConfigPathVariable, OldConfig_);
    }

    // An environment variable holds bytes, so the path is encoded the way the file system names
    // files.
    static void UseConfig(const QString& Path) {
        qputenv(ConfigPathVariable, QFile::encodeName(Path));
    }
    bool ConfigExists() const { return QFile::exists(PathOf("tessel.cfg")); }
    QByteArray Config() const { return ReadBytes("tessel.cfg"); }

    // The frame made (reading the configuration file) and the dialog shown.
    TPreferF& ShowDialog() {
        // A frame that is already there is used again, so a second call in a test shows the dialog
        // over the same document without a new start-up. Tests go on using the reference from
        // their first call, so Instance has to give the same dialog for the same frame.
        TMDIMainF& Main = Frame_ ? *Frame_ : MakeFakeFrame();
        TPreferF& D = TPreferF::Instance(Main);
        D.show();
        ProcessEvents();
        return D;
    }

    // Refused input closes the dialog as well, so true says nothing about whether the values were
    // taken; that shows in the beeps and the document.
    static bool PressOK(TPreferF& D) {
        Click(D.OKBtn);
        ProcessEvents();
        return !D.isVisible() && D.result() == QDialog::Accepted;
    }

private:
    QByteArray OldConfig_;
};

TEST_F(PreferDialogTest, ShowsBothPreferencesWithTheFirstSelected) {
    TPreferF& D = ShowDialog();
    EXPECT_EQ(D.windowTitle(), "Set Perferences");
    EXPECT_EQ(D.PreferBox1->title(), "Preferences");
    EXPECT_EQ(D.MaxLenth1->parentWidget(), D.PreferBox1);
    EXPECT_EQ(D.BarWidth1->parentWidget(), D.PreferBox1);
    QStringList Labels;
    for (const QLabel* Label : D.PreferBox1->findChildren<QLabel*>())
        Labels << Label->text();
    EXPECT_EQ(Labels, QStringList({"Max Data  Index [ 1..10000 ]", "Bar Width [ 1..10 ]"}));
    EXPECT_EQ(D.OKBtn->text(), "OK");
    EXPECT_EQ(D.CancelBtn->text(), "Cancel");
    EXPECT_EQ(D.HelpBtn->text(), "Help");
    EXPECT_EQ(D.MaxLenth1->text(), "10");
    EXPECT_EQ(D.BarWidth1->text(), "1");
    // The first box has the focus with its whole text selected, so typing replaces the value at
    // once.
    EXPECT_EQ(D.focusWidget(), D.MaxLenth1);
    EXPECT_EQ(D.MaxLenth1->selectedText(), "10");
}

TEST_F(PreferDialogTest, ShowsWhatStartUpReadFromTheConfigurationFile) {
    struct Case {
        std::optional<QByteArray> File;
        QString Rows, Width;
        bool Incompatible;
    };
    // Without a file the defaults 10 and 1 hold. 0 and 11 lie just outside 1..10000 and 1..10, and
    // each falls back to its default without a message. A line that is no number gives up the
    // whole file: after "abc" the width stays 1 although the second line holds a valid 3.
    for (const Case& C : std::vector<Case>{{std::nullopt, "10", "1", false},
                                           {QByteArray("0\r\n11\r\n"), "10", "1", false},
                                           {QByteArray("500\r\n3\r\n"), "500", "3", false},
                                           {QByteArray("abc\r\n3\r\n"), "10", "1", true}}) {
        // The file is read when a frame is made, so each row drops the old frame before it changes
        // the file. The new document matters too: the third row leaves 500 and 3 behind, and the
        // fourth expects 10 and 1.
        Frame_.reset();
        QFile::remove(PathOf("tessel.cfg"));
        if (C.File) WriteBytes("tessel.cfg", *C.File);
        Prompts_->Messages.clear();
        NewTestDocument();
        MakeFakeFrame();
        TPreferF& D = ShowDialog();
        const std::string Row = C.File ? C.File->toStdString() : "no file";
        EXPECT_EQ(D.MaxLenth1->text(), C.Rows) << Row;
        EXPECT_EQ(D.BarWidth1->text(), C.Width) << Row;
        if (C.Incompatible) {
            ASSERT_EQ(Prompts_->Messages.size(), 1u) << Row;
            EXPECT_EQ(Prompts_->Messages[0].Text,
                      "The file " + PathOf("tessel.cfg") + " has an incompatible format.");
            EXPECT_EQ(Prompts_->Messages[0].Icon, MessageIcon::Error);
            EXPECT_EQ(Prompts_->Messages[0].Buttons, OkButton);
        } else {
            EXPECT_TRUE(Prompts_->Messages.empty()) << Row;
        }
        // Start-up never writes the file.
        EXPECT_EQ(ConfigExists(), C.File.has_value()) << Row;
        // Values out of range stay in the file as they are: the second row still holds 0 and 11
        // while the dialog shows 10 and 1.
        if (C.File) {
            EXPECT_EQ(Config(), *C.File) << Row;
        }
        D.reject();
    }
}

TEST_F(PreferDialogTest, AValidChangeRewritesTheFileAndHoldsForNewSeries) {
    TPreferF& D = ShowDialog();
    Type(D.MaxLenth1, "500");
    Type(D.BarWidth1, "3");
    ASSERT_TRUE(PressOK(D));
    EXPECT_EQ(Doc().MaxDataIndex, 500);
    EXPECT_EQ(Doc().BarWidth, 3);
    EXPECT_EQ(Config(), "500\r\n3\r\n");
    EXPECT_EQ(Prompts_->Beeps, 0);
    // A series made after OK takes its size from the changed document, which shows that the value
    // is in force and not just saved.
    Frame_->NewData1Click();
    ASSERT_EQ(Frame_->SeriesRecords().size(), 1u);
    EXPECT_EQ(Frame_->SeriesRecords().front()->MaxIndex, 500);
}

TEST_F(PreferDialogTest, ATooLargeFirstBoxBeepsButTheValidSecondIsSaved) {
    TPreferF& D = ShowDialog();
    Type(D.MaxLenth1, "10001");
    Type(D.BarWidth1, "3");
    ASSERT_TRUE(PressOK(D));
    EXPECT_EQ(Prompts_->Beeps, 1);
    EXPECT_EQ(Doc().MaxDataIndex, 10);
    EXPECT_EQ(Doc().BarWidth, 3);
    // Both lines are written even when one box was refused: the first keeps the 10 in force, the
    // second takes the new 3.
    EXPECT_EQ(Config(), "10\r\n3\r\n");
}

TEST_F(PreferDialogTest, RejectedInputBeepsKeepsTheValueAndWritesNothing) {
    struct Case {
        // A pointer to member, because the table is built before the dialog is fetched; each row
        // applies it to the dialog it gets.
        QLineEdit* TPreferF::*Box;
        QString Text;
    };
    for (const Case& C : std::vector<Case>{{&TPreferF::MaxLenth1, ""},
                                           {&TPreferF::MaxLenth1, "0"},
                                           {&TPreferF::MaxLenth1, "10001"},
                                           {&TPreferF::MaxLenth1, "-5"},
                                           {&TPreferF::MaxLenth1, "1.5"},
                                           {&TPreferF::MaxLenth1, "abc"},
                                           {&TPreferF::BarWidth1, ""},
                                           {&TPreferF::BarWidth1, "0"},
                                           {&TPreferF::BarWidth1, "11"},
                                           {&TPreferF::BarWidth1, "2x"}}) {
        // Beeps counts on through the rows, so each row looks at the difference. Exactly one beep
        // also needs ShowDialog to refill the boxes from the document: an "abc" left in MaxLenth1
        // would make the BarWidth1 rows beep twice.
        const int BeepsBefore = Prompts_->Beeps;
        TPreferF& D = ShowDialog();
        QLineEdit* Box = D.*C.Box;
        Type(Box, C.Text);
        ASSERT_TRUE(PressOK(D));
        const std::string Row =
            Box->objectName().toStdString() + " \"" + C.Text.toStdString() + "\"";
        EXPECT_EQ(Prompts_->Beeps - BeepsBefore, 1) << Row;
        EXPECT_EQ(Doc().MaxDataIndex, 10) << Row;
        EXPECT_EQ(Doc().BarWidth, 1) << Row;
        EXPECT_FALSE(ConfigExists()) << Row;
    }
}

TEST_F(PreferDialogTest, OkWithoutAChangeWritesNoFile) {
    TPreferF& D = ShowDialog();
    // The same values typed afresh are no change.
    Type(D.MaxLenth1, " 10 ");
    // The blanks around the 10 are accepted: the text is read as 10, equals the document's value,
    // and so neither beeps nor saves.
    ASSERT_TRUE(PressOK(D));
    EXPECT_EQ(Prompts_->Beeps, 0);
    EXPECT_FALSE(ConfigExists());
}

TEST_F(PreferDialogTest, PreferencesFromAGraphFileLeaveTheConfigurationFileAlone) {
    WriteBytes("tessel.cfg", "20\r\n2\r\n");
    TMDIMainF& Main = MakeFakeFrame();
    // 50 and 4 are in the document just while its graph text is made. Setting it back to the
    // file's 20 and 2 means that the 50 found below must have come from ReadGraphText.
    Doc().MaxDataIndex = 50;
    Doc().BarWidth = 4;
    const std::string Graph = GraphFileText(Doc());
    Doc().MaxDataIndex = 20;
    Doc().BarWidth = 2;
    ASSERT_TRUE(ReadGraphText(Doc(), Graph).Ok);
    Main.NewData1Click();
    ASSERT_EQ(Main.SeriesRecords().size(), 1u);
    EXPECT_EQ(Main.SeriesRecords().front()->MaxIndex, 50);

    TPreferF& D = ShowDialog();
    EXPECT_EQ(D.MaxLenth1->text(), "50");
    EXPECT_EQ(D.BarWidth1->text(), "4");
    // The document now differs from the configuration file, but nothing was changed in the dialog,
    // so OK has to leave 20 and 2 there.
    ASSERT_TRUE(PressOK(D));
    EXPECT_EQ(Config(), "20\r\n2\r\n");
}

TEST_F(PreferDialogTest, AFailedSaveIsReportedAndTheValuesStayInForce) {
    // Saving fails because the folder is missing, which does not depend on the rights of the user
    // who runs the tests.
    const QString Unwritable = PathOf("no such folder/tessel.cfg");
    UseConfig(Unwritable);
    TPreferF& D = ShowDialog();
    Type(D.BarWidth1, "5");
    ASSERT_TRUE(PressOK(D));
    EXPECT_EQ(Doc().BarWidth, 5);
    ASSERT_EQ(Prompts_->StandardErrors.size(), 1u);
    EXPECT_TRUE(Prompts_->StandardErrors[0].contains(Unwritable))
        << Prompts_->StandardErrors[0].toStdString();
    EXPECT_FALSE(QFile::exists(Unwritable));
    EXPECT_EQ(Prompts_->Beeps, 0);

    // Once the folder is there, OK saves the values the error left out.
    ASSERT_TRUE(QDir().mkpath(PathOf("no such folder")));
    // Nothing is typed this time and the dialog's values equal the document's, so a comparison of
    // the two would find nothing to save. The file is written all the same, because the earlier
    // save failed.
    TPreferF& Again = ShowDialog();
    ASSERT_TRUE(PressOK(Again));
    EXPECT_EQ(Prompts_->StandardErrors.size(), 1u);
    EXPECT_EQ(ReadBytes("no such folder/tessel.cfg"), "10\r\n5\r\n");
}

TEST_F(PreferDialogTest, CancelChangesNothing) {
    TPreferF& D = ShowDialog();
    Type(D.MaxLenth1, "300");
    // On OK this text would beep; no beep below means that Cancel does not check the boxes.
    Type(D.BarWidth1, "abc");
    Click(D.CancelBtn);
    ProcessEvents();
    EXPECT_FALSE(D.isVisible());
    EXPECT_EQ(D.result(), QDialog::Rejected);
    EXPECT_EQ(Doc().MaxDataIndex, 10);
    EXPECT_EQ(Doc().BarWidth, 1);
    EXPECT_EQ(Prompts_->Beeps, 0);
    EXPECT_FALSE(ConfigExists());
}

// The auto axes choice lives in the user's settings: off at first, kept by
// OK, left by Cancel, and no reason to write the configuration file.
TEST_F(PreferDialogTest, AutoAxesForNewChartsIsAUserSetting) {
    TPreferF& D = ShowDialog();
    EXPECT_EQ(D.AutoAxes1->parentWidget(), D.PreferBox1);
    EXPECT_FALSE(D.AutoAxes1->isChecked());
    D.AutoAxes1->setChecked(true);
    Click(D.CancelBtn);
    ProcessEvents();
    EXPECT_FALSE(AutoAxesForNewCharts());
    ShowDialog().AutoAxes1->setChecked(true);
    EXPECT_TRUE(PressOK(D));
    EXPECT_TRUE(AutoAxesForNewCharts());
    EXPECT_FALSE(ConfigExists());
    EXPECT_TRUE(ShowDialog().AutoAxes1->isChecked());
    D.AutoAxes1->setChecked(false);
    EXPECT_TRUE(PressOK(D));
    EXPECT_FALSE(AutoAxesForNewCharts());
}

// "Print fit statistics" is off until the user turns it on; it lives in
// the user's settings, so the configuration file stays as it was.
TEST_F(PreferDialogTest, PrintFitStatisticsIsAUserSetting) {
    // This setting is kept apart from the document and the configuration file, so a fresh fixture
    // does not bring a known value; it is set here and turned off again at the end.
    SetPrintFitStatistics(false);
    TPreferF& D = ShowDialog();
    EXPECT_FALSE(D.FitStatistics1->isChecked());
    D.FitStatistics1->setChecked(true);
    ASSERT_TRUE(PressOK(D));
    EXPECT_TRUE(PrintFitStatistics());
    EXPECT_FALSE(ConfigExists());

    ShowDialog();
    EXPECT_TRUE(D.FitStatistics1->isChecked());
    D.FitStatistics1->setChecked(false);
    Click(D.CancelBtn);
    ProcessEvents();
    EXPECT_TRUE(PrintFitStatistics());
    SetPrintFitStatistics(false);
}

// "Draw new charts on paper colours" is off until the user turns it on; it
// lives in the user's settings.
TEST_F(PreferDialogTest, NewChartsOnPaperIsAUserSetting) {
    SetNewChartsOnPaper(false);
    TPreferF& D = ShowDialog();
    EXPECT_EQ(D.PaperColours1->text(), "Draw new charts on paper colours");
    EXPECT_FALSE(D.PaperColours1->isChecked());
    D.PaperColours1->setChecked(true);
    Click(D.CancelBtn);
    ProcessEvents();
    EXPECT_FALSE(NewChartsOnPaper());
    ShowDialog().PaperColours1->setChecked(true);
    ASSERT_TRUE(PressOK(D));
    EXPECT_TRUE(NewChartsOnPaper());
    EXPECT_FALSE(ConfigExists());
    EXPECT_TRUE(ShowDialog().PaperColours1->isChecked());
    D.PaperColours1->setChecked(false);
    ASSERT_TRUE(PressOK(D));
    EXPECT_FALSE(NewChartsOnPaper());
}

TEST_F(PreferDialogTest, TheFramesPreferCommandShowsTheDialog) {
    HookLog Log;
    // The hooks are the fakes except for the one that shows the preferences, so the menu command
    // reaches the real dialog.
    TWindowHooks Hooks = FakeHooks(Log);
    Hooks.ShowPreferences = ShowPreferencesDialog;
    TMDIMainF& Main = MakeFrame(std::move(Hooks));
    Main.NewData1Click();
    Main.ShowGraph();
    auto* Graph = dynamic_cast<FakeGraphWindow*>(FrameGraph());
    ASSERT_NE(Graph, nullptr);
    // The window may have drawn itself already, so the count is taken now and OK must add exactly
    // one redraw.
    const int Redraws = Graph->Redraws;
    // The handler has to be in place before Options1Click, which comes back after the modal dialog
    // has closed.
    WhenModalShown([](QWidget* Modal) {
        auto* D = qobject_cast<TPreferF*>(Modal);
        ASSERT_NE(D, nullptr);
        EXPECT_EQ(D->MaxLenth1->text(), "10");
        Type(D->MaxLenth1, "25");
        Click(D->OKBtn);
    });
    Main.Options1Click();
    EXPECT_EQ(Doc().MaxDataIndex, 25);
    EXPECT_EQ(Config(), "25\r\n1\r\n");
    EXPECT_EQ(Graph->Redraws, Redraws + 1);
}

} // namespace
} // namespace tessel::ui::test
