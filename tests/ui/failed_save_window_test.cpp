// Every Save command of the windows against every way a save can fail. The
// user sees one error naming the file and the system's reason and nothing
// that looks like success; the old file stays byte for byte with nothing
// left beside it; the window keeps its caption and file name, still asks
// before it closes, and saves the whole file once the folder is sound again.

#include "core/config_file.h"
#include "core/data_file.h"
#include "core/graph_file.h"
#include "core/graph_settings.h"
#include "core/series.h"
#include "core/undo_history.h"
#include "device/bitmap_file.h"
#include "dialog_test_support.h"
#include "failing_folder.h"
#include "test_document.h"
#include "ui/file_names.h"
#include "ui/graph_window.h"
#include "ui/prefer_dialog.h"
#include "ui/program_state.h"
#include "ui/program_windows.h"
#include "ui/spread_window.h"
#include "ui/text_codec.h"
#include "ui/text_memo.h"
#include "ui/text_window.h"

#include <QFile>
#include <QMdiArea>
#include <algorithm>
#include <optional>
#include <ostream>
#include <string>
#include <tuple>

namespace tessel::ui::test {
namespace {

using tessel::test::FailingFolder;
using tessel::test::SaveFault;

class FailedWindowSaveTest;

// How the test drives one Save command.
struct WindowWriter {
    const char* Name;
    // The file the command saves to.
    const char* FileName;
    // Opens the window, puts the old file (by the command itself where the
    // window saves over its own file) and makes the change to be saved.
    // Returns the old file's bytes, none when the save makes a new file.
    std::optional<std::string> (*Prepare)(FailedWindowSaveTest&, const FailingFolder&);
    // The bytes the command is about to write.
    std::string (*Bytes)(FailedWindowSaveTest&);
    // The command, with its dialogs answered. Again: once more after the
    // error, as the user tries when the folder is sound again.
    void (*Save)(FailedWindowSaveTest&, const FailingFolder&, bool Again);
    // What the window shows of its file: caption and file names.
    QString (*Believed)(FailedWindowSaveTest&);
    // The window whose close must still ask, or none.
    TChildForm* (*Window)(FailedWindowSaveTest&);
};

void PrintTo(const WindowWriter& W, std::ostream* Out) {
    *Out << W.Name;
}

using Param = std::tuple<WindowWriter, SaveFault>;

// Long enough to take more than a page in every file.
constexpr int Rows = 200;

class FailedWindowSaveTest : public UiTest, public ::testing::WithParamInterface<Param> {
public:
    void SetUp() override {
        UiTest::SetUp();
        OldConfig_ = qgetenv(ConfigPathVariable);
    }
    void TearDown() override {
        UiTest::TearDown();
        qputenv(ConfigPathVariable, OldConfig_);
    }

    using UiTest::ProcessEvents;

    QString PathOfFile(const QString& Name) const { return PathOf(Name); }

    QString Target(const FailingFolder& F) const {
        return FromFileSystemName(F.PathOf(std::get<0>(GetParam()).FileName));
    }

    TMDIMainF& Frame() { return Frame_ ? *Frame_ : MakeFrame(ProgramWindowHooks()); }

    // A series window of Rows rows holding a few points, the active window.
    TSpreadF& NewSpread() {
        Doc().MaxDataIndex = Rows;
        Frame().NewData1Click();
        ProcessEvents();
        Spread = qobject_cast<TSpreadF*>(Frame().MdiArea()->activeSubWindow());
        EXPECT_NE(Spread, nullptr);
        SetPoint(1, "1", "2");
        SetPoint(2, "3", "4.5");
        return *Spread;
    }
    // As typed: a step, which leaves the series unsaved.
    void SetPoint(int Row, const char* X, const char* Y) {
        Series& S = Spread->SeriesRecord();
        {
            const TUndoRecorder Step(S.Doc(), "Typing", {&S});
            S.SetCell(Series::ColX, Row, X);
            S.SetCell(Series::ColY, Row, Y);
        }
        Spread->GridChanged();
    }

    TGraphF& NewGraph() {
        NewSpread();
        Frame().ShowGraph();
        ProcessEvents();
        Graph = GraphWindow();
        EXPECT_NE(Graph, nullptr);
        Graph->RedrawGraph();
        return *Graph;
    }

    TTextF& NewText() {
        Text = Frame().NewTextWindow();
        EXPECT_NE(Text, nullptr);
        QStringList Lines;
        for (int I = 1; I <= Rows; ++I)
            Lines << QStringLiteral("line %1 of the notes").arg(I);
        Text->TextMemo->SetLines(Lines);
        // And typed at: text no file holds.
        Text->TextMemo->moveCursor(QTextCursor::End);
        Text->TextMemo->insertPlainText(QStringLiteral("!"));
        ProcessEvents();
        return *Text;
    }

    // Yes to the overwrite question, when the file is there to be asked about.
    // The question is about the file the command writes, which for a name
    // typed without extension is the name with the filter's.
    void ChooseSave(const QString& Name, bool OverwriteAsked, int FilterIndex = 1) {
        Prompts_->ChooseSave(Name, FilterIndex);
        const bool Exists =
            QFile::exists(Name) || (FilterIndex == 2 && QFile::exists(Name + ".png"));
        if (OverwriteAsked && Exists) Prompts_->Answers.push_back(MessageButton::Yes);
    }

    TSpreadF* Spread = nullptr;
    TGraphF* Graph = nullptr;
    TTextF* Text = nullptr;

private:
    QByteArray OldConfig_;
};

std::string Read(const QString& Path) {
    return FailingFolder::Read(ToFileSystemName(Path));
}

// ---- Series window: Save Data ---------------------------------------------------------

std::string SpreadBytes(FailedWindowSaveTest& T) {
    return DataFileBytes(T.Spread->SeriesRecord());
}
QString SpreadBelieved(FailedWindowSaveTest& T) {
    return T.Spread->Caption() + "|" + FromFileSystemName(T.Spread->SeriesRecord().FileName);
}
TChildForm* SpreadWindow(FailedWindowSaveTest& T) {
    return T.Spread;
}

const WindowWriter SpreadSave{
    "SpreadSave",
    "run.prn",
    [](FailedWindowSaveTest& T, const FailingFolder& F) -> std::optional<std::string> {
        T.NewSpread();
        T.ChooseSave(T.Target(F), false);
        T.Spread->SaveData();
        T.SetPoint(3, "5", "6");
        return Read(T.Target(F));
    },
    SpreadBytes,
    // Its own file: no question.
    [](FailedWindowSaveTest& T, const FailingFolder& F, bool) {
        T.ChooseSave(T.Target(F), false);
        T.Spread->SaveData();
    },
    SpreadBelieved,
    SpreadWindow,
};

const WindowWriter SpreadSaveAsNew{
    "SpreadSaveAsNew",
    "run.prn",
    [](FailedWindowSaveTest& T, const FailingFolder&) -> std::optional<std::string> {
        T.NewSpread();
        return std::nullopt;
    },
    SpreadBytes,
    [](FailedWindowSaveTest& T, const FailingFolder& F, bool) {
        T.ChooseSave(T.Target(F), true);
        T.Spread->SaveData();
    },
    SpreadBelieved,
    SpreadWindow,
};

const WindowWriter SpreadSaveAsOver{
    "SpreadSaveAsOver",
    "run.prn",
    [](FailedWindowSaveTest& T, const FailingFolder& F) -> std::optional<std::string> {
        const std::string Old = " 7.00000000000000E+0000  8.00000000000000E+0000\r\n";
        F.Put("run.prn", Old);
        T.NewSpread();
        return Old;
    },
    SpreadBytes,
    [](FailedWindowSaveTest& T, const FailingFolder& F, bool) {
        T.ChooseSave(T.Target(F), true);
        T.Spread->SaveData();
    },
    SpreadBelieved,
    SpreadWindow,
};

// ---- Graph window: Save Graph and Save Bitmap -----------------------------------------

std::string GraphBytes(FailedWindowSaveTest& T) {
    return GraphFileText(T.Frame().Doc());
}
QString GraphBelieved(FailedWindowSaveTest& T) {
    return T.Graph->Caption() + "|" + FromFileSystemName(Doc().GraphFileName);
}
TChildForm* NoWindow(FailedWindowSaveTest&) {
    return nullptr;
}
void SaveGraphAs(FailedWindowSaveTest& T, const FailingFolder& F, bool) {
    T.ChooseSave(T.Target(F), true);
    T.Graph->SaveGraph();
}

const WindowWriter GraphSave{
    "GraphSave",
    "chart.gra",
    [](FailedWindowSaveTest& T, const FailingFolder& F) -> std::optional<std::string> {
        T.NewGraph();
        T.ChooseSave(T.Target(F), false);
        T.Graph->SaveGraph();
        Doc().GraphSettings.TitTop1 = "Changed since";
        return Read(T.Target(F));
    },
    GraphBytes,
    // The file the chart belongs to: no question.
    [](FailedWindowSaveTest& T, const FailingFolder& F, bool) {
        T.ChooseSave(T.Target(F), false);
        T.Graph->SaveGraph();
    },
    GraphBelieved,
    NoWindow,
};

const WindowWriter GraphSaveAsNew{
    "GraphSaveAsNew",
    "chart.gra",
    [](FailedWindowSaveTest& T, const FailingFolder&) -> std::optional<std::string> {
        T.NewGraph();
        return std::nullopt;
    },
    GraphBytes,
    SaveGraphAs,
    GraphBelieved,
    NoWindow,
};

const WindowWriter GraphSaveAsOver{
    "GraphSaveAsOver",
    "chart.gra",
    [](FailedWindowSaveTest& T, const FailingFolder& F) -> std::optional<std::string> {
        const std::string Old = GraphFileText(Doc());
        F.Put("chart.gra", Old);
        T.NewGraph();
        return Old;
    },
    GraphBytes,
    SaveGraphAs,
    GraphBelieved,
    NoWindow,
};

// The same picture written beside the test, where saves work.
std::string PictureBytes(FailedWindowSaveTest& T, ImageFormat Format) {
    const std::string Reference = ToFileSystemName(T.PathOfFile("reference"));
    EXPECT_TRUE(WriteBitmap(T.Graph->Image1->Picture(), T.Graph->MainF().GraphPlace().Width,
                            T.Graph->MainF().GraphPlace().Height, Format, Reference)
                    .Ok);
    return FailingFolder::Read(Reference);
}
std::string BitmapBytes(FailedWindowSaveTest& T) {
    return PictureBytes(T, ImageFormat::Bmp);
}
std::string PngBytes(FailedWindowSaveTest& T) {
    return PictureBytes(T, ImageFormat::Png);
}
void SaveBitmapAs(FailedWindowSaveTest& T, const FailingFolder& F, bool) {
    T.ChooseSave(T.Target(F), true);
    T.Graph->SaveBitmap();
}
// The PNG filter chosen and the name typed without extension.
void SavePngAs(FailedWindowSaveTest& T, const FailingFolder& F, bool) {
    const QString Name = T.Target(F);
    T.ChooseSave(Name.left(Name.size() - 4), true, 2);
    T.Graph->SaveBitmap();
}

const WindowWriter BitmapNew{
    "BitmapNew",
    "chart.bmp",
    [](FailedWindowSaveTest& T, const FailingFolder&) -> std::optional<std::string> {
        T.NewGraph();
        return std::nullopt;
    },
    BitmapBytes,
    SaveBitmapAs,
    GraphBelieved,
    NoWindow,
};

const WindowWriter BitmapOver{
    "BitmapOver",
    "chart.bmp",
    [](FailedWindowSaveTest& T, const FailingFolder& F) -> std::optional<std::string> {
        const std::string Old = "BM the bitmap saved before";
        F.Put("chart.bmp", Old);
        T.NewGraph();
        return Old;
    },
    BitmapBytes,
    SaveBitmapAs,
    GraphBelieved,
    NoWindow,
};

const WindowWriter PngOver{
    "PngOver",
    "chart.png",
    [](FailedWindowSaveTest& T, const FailingFolder& F) -> std::optional<std::string> {
        const std::string Old = "\x89PNG the picture saved before";
        F.Put("chart.png", Old);
        T.NewGraph();
        return Old;
    },
    PngBytes,
    SavePngAs,
    GraphBelieved,
    NoWindow,
};

// ---- Text window: Save Text -----------------------------------------------------------

std::string TextBytes(FailedWindowSaveTest& T) {
    TextEncoding Encoding = T.Text->Encoding();
    return EncodeText(TextFileOfLines(T.Text->TextMemo->Lines()), Encoding).toStdString();
}
QString TextBelieved(FailedWindowSaveTest& T) {
    return T.Text->Caption() + "|" + T.Text->windowTitle();
}
TChildForm* TextWindow(FailedWindowSaveTest& T) {
    return T.Text;
}
void SaveTextAs(FailedWindowSaveTest& T, const FailingFolder& F, bool) {
    T.ChooseSave(T.Target(F), true);
    T.Text->SaveText1Click();
}

const WindowWriter TextSave{
    "TextSave",
    "notes.txt",
    [](FailedWindowSaveTest& T, const FailingFolder& F) -> std::optional<std::string> {
        T.NewText();
        T.ChooseSave(T.Target(F), false);
        T.Text->SaveText1Click();
        T.Text->TextMemo->moveCursor(QTextCursor::End);
        T.Text->TextMemo->insertPlainText(QStringLiteral(" and a last word"));
        return Read(T.Target(F));
    },
    TextBytes,
    // Its own file: no question.
    [](FailedWindowSaveTest& T, const FailingFolder& F, bool) {
        T.ChooseSave(T.Target(F), false);
        T.Text->SaveText1Click();
    },
    TextBelieved,
    TextWindow,
};

const WindowWriter TextSaveAsNew{
    "TextSaveAsNew",
    "notes.txt",
    [](FailedWindowSaveTest& T, const FailingFolder&) -> std::optional<std::string> {
        T.NewText();
        return std::nullopt;
    },
    TextBytes,
    SaveTextAs,
    TextBelieved,
    TextWindow,
};

const WindowWriter TextSaveAsOver{
    "TextSaveAsOver",
    "notes.txt",
    [](FailedWindowSaveTest& T, const FailingFolder& F) -> std::optional<std::string> {
        const std::string Old = "the notes saved before\r\n";
        F.Put("notes.txt", Old);
        T.NewText();
        return Old;
    },
    TextBytes,
    SaveTextAs,
    TextBelieved,
    TextWindow,
};

// ---- Preferences: OK ------------------------------------------------------------------

const WindowWriter Preferences{
    "Preferences",
    "tessel.cfg",
    [](FailedWindowSaveTest& T, const FailingFolder& F) -> std::optional<std::string> {
        const std::string Old = "500\r\n3\r\n";
        F.Put("tessel.cfg", Old);
        qputenv(ConfigPathVariable, QFile::encodeName(T.Target(F)));
        T.Frame(); // start-up reads the file
        EXPECT_EQ(Doc().BarWidth, 3);
        return Old;
    },
    [](FailedWindowSaveTest&) {
        return ConfigText({500, 5});
    },
    // First a new bar width; again: OK without a change.
    [](FailedWindowSaveTest& T, const FailingFolder&, bool Again) {
        TPreferF& D = TPreferF::Instance(T.Frame());
        D.show();
        FailedWindowSaveTest::ProcessEvents();
        if (!Again) Type(D.BarWidth1, "5");
        Click(D.OKBtn);
        FailedWindowSaveTest::ProcessEvents();
        EXPECT_FALSE(D.isVisible());
        // The new value holds for this run either way.
        EXPECT_EQ(Doc().BarWidth, 5);
    },
    [](FailedWindowSaveTest&) { return QString(); },
    NoWindow,
};

// ---- The table ------------------------------------------------------------------------

TEST_P(FailedWindowSaveTest, ShowsTheReasonKeepsTheOldFileAndTheWindowsName) {
    const auto& [W, Fault] = GetParam();
    FailingFolder F(Fault);
    const QString Path = Target(F);
    const std::optional<std::string> Old = W.Prepare(*this, F);
    ASSERT_TRUE(Prompts_->StandardErrors.empty());
    const std::string New = W.Bytes(*this);
    ASSERT_NE(std::optional<std::string>(New), Old);
    const QString Believed = W.Believed(*this);
    if (!F.Break(New.size())) GTEST_SKIP() << F.WhyNot();
    SCOPED_TRACE(F.How());

    Prompts_->Events.clear();
    Prompts_->Messages.clear();
    W.Save(*this, F, false);
    ASSERT_EQ(Prompts_->StandardErrors.size(), 1u);
    F.ExpectReported(Prompts_->StandardErrors[0].toStdString(), ToFileSystemName(Path));
    // The error is the last thing shown, and nothing else was said but the
    // overwrite question.
    EXPECT_EQ(Prompts_->Events.back(), "error");
    for (const ScriptedPrompts::ShownMessage& M : Prompts_->Messages)
        EXPECT_TRUE(M.Text.contains(QStringLiteral("already exists overwrite it?")))
            << M.Text.toStdString();
    F.ExpectNothingSaved(W.FileName, Fault == SaveFault::FolderVanished ? std::nullopt : Old);
    EXPECT_EQ(W.Believed(*this), Believed);

    if (TChildForm* Window = W.Window(*this)) {
        Prompts_->Answers.push_back(MessageButton::Abort);
        Window->close();
        ProcessEvents();
        ASSERT_FALSE(Prompts_->Messages.empty());
        EXPECT_EQ(Prompts_->Messages.back().Text, "Possible data loss. Continue?");
        EXPECT_TRUE(Window->isVisible());
    }

    F.Repair();
    W.Save(*this, F, true);
    EXPECT_EQ(Prompts_->StandardErrors.size(), 1u) << Prompts_->StandardErrors.back().toStdString();
    EXPECT_TRUE(Read(Path) == New) << "the file saved afterwards is not whole";
}

std::string CaseName(const ::testing::TestParamInfo<Param>& Info) {
    return std::string(std::get<0>(Info.param).Name) + "_" +
           tessel::test::SaveFaultName(std::get<1>(Info.param));
}

INSTANTIATE_TEST_SUITE_P(
    Windows, FailedWindowSaveTest,
    ::testing::Combine(::testing::Values(SpreadSave, SpreadSaveAsNew, SpreadSaveAsOver, GraphSave,
                                         GraphSaveAsNew, GraphSaveAsOver, BitmapNew, BitmapOver,
                                         PngOver, TextSave, TextSaveAsNew, TextSaveAsOver),
                       ::testing::ValuesIn(tessel::test::EverySaveFault())),
    CaseName);
// The configuration file is two short lines.
INSTANTIATE_TEST_SUITE_P(
    Dialogs, FailedWindowSaveTest,
    ::testing::Combine(::testing::Values(Preferences),
                       ::testing::ValuesIn(tessel::test::SaveFaultsOfASmallFile())),
    CaseName);

} // namespace
} // namespace tessel::ui::test
