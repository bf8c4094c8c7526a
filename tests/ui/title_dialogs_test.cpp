/*
 * Drives the top, X axis and Y axis title dialogs and compares what their edits show and store
 * with the graph settings behind them. A table pairs each dialog with its settings, so one loop
 * body serves the three. The tests fill the settings, show the dialog, type into it or leave it
 * alone, close it, and then read the settings back. The later tests add a trip through the graph
 * file text and titles whose bytes an edit could easily alter.
 */
#include "core/graph_file.h"
#include "core/graph_settings.h"
#include "dialog_test_support.h"
#include "test_document.h"
#include "ui/program_state.h"
#include "ui/title_dialogs.h"

#include <QGroupBox>
#include <QPushButton>
#include <functional>
#include <string>
#include <vector>

namespace tessel::ui::test {
namespace {

struct TitleCase {
    const char* Name;
    std::function<TTitleDialog&(TMDIMainF&)> Make;
    QString Caption;
    QStringList Groups;
    QStringList Edits;
    // These point into the current document's settings. Build the table inside a test, after the
    // document exists, and not once for the whole program.
    std::vector<std::string*> Settings;
    int EditWidth;
};

std::vector<TitleCase> TitleCases() {
    TGraphSettings& G = Doc().GraphSettings;
    return {
        {"TitleTF",
         [](TMDIMainF& M) -> TTitleDialog& { return TTitleTF::Instance(M); },
         "Input Top of Page Titles",
         {"First Main Title", "Second Main Title", "Third Main Title"},
         {"TitTop1", "TitTop2", "TitTop3"},
         {&G.TitTop1, &G.TitTop2, &G.TitTop3},
         593},
        {"TitleXF",
         [](TMDIMainF& M) -> TTitleDialog& { return TTitleXF::Instance(M); },
         "Input X Axis Titles",
         {"First  Line X Title", "Second Line X Title", "Third Line X Title"},
         {"TitX1", "TitX2", "TitX3"},
         {&G.TitX1, &G.TitX2, &G.TitX3},
         593},
        {"TitleYF",
         [](TMDIMainF& M) -> TTitleDialog& { return TTitleYF::Instance(M); },
         "Input Y Axis Titles",
         {"Left  Y Title", "Right Y Title"},
         {"TitY1", "TitY2"},
         {&G.TitYL, &G.TitYR},
         337},
    };
}

class TitleDialogsTest : public DialogTest {};

TEST_F(TitleDialogsTest, EachShowsItsTitlesInTheirGroups) {
    for (const TitleCase& C : TitleCases()) {
        // Different texts per title, so that two edits wired to each other's settings would fail.
        for (std::size_t I = 0; I < C.Settings.size(); ++I)
            *C.Settings[I] = "title " + std::to_string(I + 1);
        TTitleDialog& D = C.Make(*Main);
        Show(D);
        EXPECT_EQ(D.windowTitle(), C.Caption) << C.Name;
        // Stops the test on a mismatch, because the loop below uses TitleCount to index the
        // expected lists.
        ASSERT_EQ(D.TitleCount(), C.Edits.size()) << C.Name;
        for (int I = 0; I < D.TitleCount(); ++I) {
            EXPECT_EQ(D.TitleGroup(I)->title(), C.Groups.at(I)) << C.Name;
            EXPECT_EQ(D.TitleEdit(I)->objectName(), C.Edits.at(I)) << C.Name;
            EXPECT_EQ(D.TitleEdit(I)->parentWidget(), D.TitleGroup(I)) << C.Name;
            EXPECT_EQ(D.TitleEdit(I)->width(), C.EditWidth) << C.Name;
            EXPECT_EQ(D.TitleEdit(I)->text().toStdString(), *C.Settings[std::size_t(I)]) << C.Name;
        }
        EXPECT_EQ(D.focusWidget(), D.TitleEdit(0)) << C.Name;
        // The first title is wholly selected on opening, so typing at once replaces it.
        EXPECT_EQ(D.TitleEdit(0)->selectedText(), "title 1") << C.Name;
        EXPECT_EQ(D.HelpBtn->text(), "Help") << C.Name;
        ASSERT_TRUE(PressCancel(D));
    }
}

TEST_F(TitleDialogsTest, OkStoresEachTitleExactlyAsTyped) {
    const std::vector<QString> Typed{"  Rainfall 1990  ", "", "Bearing [°]  ", "x"};
    for (const TitleCase& C : TitleCases()) {
        // A known old value shows that an empty edit really overwrites the setting.
        for (std::string* Setting : C.Settings)
            *Setting = "old";
        TTitleDialog& D = C.Make(*Main);
        Show(D);
        for (int I = 0; I < D.TitleCount(); ++I)
            Type(D.TitleEdit(I), Typed.at(std::size_t(I)));
        ASSERT_TRUE(PressOK(D));
        for (std::size_t I = 0; I < C.Settings.size(); ++I)
            EXPECT_EQ(*C.Settings[I], Typed.at(I).toStdString()) << C.Name << " " << I;
    }
    EXPECT_EQ(Doc().GraphSettings.TitTop1, "  Rainfall 1990  ");
    EXPECT_EQ(Doc().GraphSettings.TitX2, "");
    EXPECT_EQ(Doc().GraphSettings.TitYR, "");
}

TEST_F(TitleDialogsTest, CancelKeepsTheOldTitlesAndTheGraphIsStillRedrawn) {
    // Redraws can be counted only while a graph window is open, and it has to be the fake one.
    Main->NewData1Click();
    Main->ShowGraph();
    auto* Graph = dynamic_cast<FakeGraphWindow*>(FrameGraph());
    ASSERT_NE(Graph, nullptr);
    for (const TitleCase& C : TitleCases()) {
        for (std::string* Setting : C.Settings)
            *Setting = "kept";
        TTitleDialog& D = C.Make(*Main);
        const int Redraws = Graph->Redraws;
        // Must be set up before the dialog is executed, as the handler runs while ExecuteAndRedraw
        // is still waiting for the dialog to close.
        WhenModalShown([&D](QWidget*) {
            for (int I = 0; I < D.TitleCount(); ++I)
                Type(D.TitleEdit(I), "changed");
            Click(D.CancelBtn);
        });
        D.ExecuteAndRedraw();
        for (std::string* Setting : C.Settings)
            EXPECT_EQ(*Setting, "kept") << C.Name;
        EXPECT_EQ(Graph->Redraws, Redraws + 1) << C.Name;
    }
}

TEST_F(TitleDialogsTest, BlanksAroundATitleSurviveTheGraphFile) {
    TTitleTF& D = TTitleTF::Instance(*Main);
    Show(D);
    Type(D.TitTop2, "   centred by hand   ");
    ASSERT_TRUE(PressOK(D));
    const std::string File = GraphFileText(Doc());
    // Cleared so that the blanks found below can only have come from the file text.
    Doc().GraphSettings.TitTop2.clear();
    ASSERT_TRUE(ReadGraphText(Doc(), File).Ok);
    Show(D);
    EXPECT_EQ(D.TitTop2->text(), "   centred by hand   ");
    EXPECT_EQ(Doc().GraphSettings.TitTop2, "   centred by hand   ");
}

// The degree byte and the C are separate literals because a hex escape would take the C as one
// more digit.
TEST_F(TitleDialogsTest, ATitleLeftAloneKeepsItsBytes) {
    // A title of an old graph file that is not UTF-8, and one longer than an
    // edit holds by default.
    const std::string Latin1("Temp\xe9rature \xb0"
                             "C");
    // A QLineEdit holds 32767 characters unless told otherwise, so 40000 would be cut short.
    const std::string Long(40000, 'w');
    Doc().GraphSettings.TitYL = Latin1;
    Doc().GraphSettings.TitYR = Long;
    TTitleYF& D = TTitleYF::Instance(*Main);
    Show(D);
    EXPECT_EQ(D.TitY1->text(), QString::fromUtf8("Température °C"));
    ASSERT_TRUE(PressOK(D));
    // Writing back the shown text would turn the single byte e9 into c3 a9. An unedited title must
    // keep the bytes it had.
    EXPECT_EQ(Doc().GraphSettings.TitYL, Latin1);
    EXPECT_EQ(Doc().GraphSettings.TitYR, Long);

    Show(D);
    Type(D.TitY1, QString::fromUtf8("Température"));
    // End drops any selection and puts the cursor last, so the key that follows appends instead of
    // replacing the title.
    QTest::keyClick(D.TitY2, Qt::Key_End);
    QTest::keyClicks(D.TitY2, "!");
    ASSERT_TRUE(PressOK(D));
    EXPECT_EQ(Doc().GraphSettings.TitYL, "Temp\xc3\xa9rature");
    EXPECT_EQ(Doc().GraphSettings.TitYR, Long + "!");
}

} // namespace
} // namespace tessel::ui::test
