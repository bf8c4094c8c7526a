// A series' typed equation kept with it: in the graph file's equations
// block (which an older reader passes over, seeing a series without a fit),
// through undo and redo, and through the session snapshot of recovery.
#include "core/document.h"
#include "core/equation_fit_model.h"
#include "core/graph_file.h"
#include "core/private_folder.h"
#include "core/session_snapshot.h"
#include "core/undo_history.h"
#include "test_support.h"

#include <filesystem>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tessel {
namespace {

namespace fs = std::filesystem;

using EquationFileTest = test::CoreTest;

constexpr const char* Decay = "a*exp(-x/b) + c";

// Points of a decay with offset, typed as short texts (the graph file
// holds them exactly), and its fit with b started at 2 and c held at 0.9.
SeriesHandle DecaySeries() {
    auto S = test::MakeSeries(9, {{"0", "6.1"},
                                  {"0.5", "5.05"},
                                  {"1", "4.3"},
                                  {"2", "3.1"},
                                  {"3", "2.4"},
                                  {"4", "1.95"},
                                  {"5", "1.6"},
                                  {"7", "1.25"},
                                  {"9", "1.1"}});
    S->FitObj.FitType = FitUserEquation;
    S->FitObj.SetModel(EquationFitModel::FromText(Decay, {{1, false}, {2, false}, {0.9L, true}}));
    S->Look.Style = AddFitStyle(S->Look.Style);
    S->FitObj.RunFit();
    EXPECT_TRUE(S->FitObj.FitOk) << S->FitObj.LastRefusalText;
    EXPECT_TRUE(S->FitPresent);
    return S;
}

void ExpectSameEquation(const Series& Back, const Series& Made) {
    ASSERT_EQ(Back.FitObj.FitType, FitUserEquation);
    const EquationFitModel* Model = EquationModelOf(Back.FitObj);
    ASSERT_NE(Model, nullptr);
    EXPECT_EQ(Model->Text(), Decay);
    EXPECT_EQ(Model->Starts(), EquationModelOf(Made.FitObj)->Starts());
    EXPECT_TRUE(Back.FitPresent);
    EXPECT_EQ(Back.Look.Style, Made.Look.Style);
    // The same bits: FitResult compares its values exactly.
    EXPECT_TRUE(Back.FitObj.Result() == Made.FitObj.Result());
    EXPECT_EQ(test::GridRows(Back, 9), test::GridRows(Made, 9));
}

TEST_F(EquationFileTest, SavedAndReopenedTheFitIsTheSameToItsBits) {
    auto Made = DecaySeries();
    const std::string Text = GraphFileText(Doc());
    ASSERT_NE(Text.find("#TESSEL-EQUATIONS 1\r\n1\r\n1\r\n0\r\n"), std::string::npos);
    TDocument Back;
    const GraphReadResult R = ReadGraphText(Back, Text);
    ASSERT_TRUE(R.Ok) << R.Message;
    ASSERT_EQ(R.Created.size(), 1u);
    ExpectSameEquation(*R.Created[0], *Made);
    EXPECT_EQ(GraphFileText(Back), Text);
}

// The described lines show a series without a fit: a reader that stops
// before the equations block reads one.
TEST_F(EquationFileTest, AReaderThatPassesOverTheBlockSeesASeriesWithoutAFit) {
    auto Made = DecaySeries();
    const std::string Text = GraphFileText(Doc());
    const std::size_t Block = Text.find("#TESSEL-OPTIONS 1");
    ASSERT_NE(Block, std::string::npos);
    TDocument Old;
    const GraphReadResult R = ReadGraphText(Old, Text.substr(0, Block));
    ASSERT_TRUE(R.Ok) << R.Message;
    const Series& S = *R.Created[0];
    EXPECT_EQ(S.FitObj.FitType, FitNone);
    EXPECT_FALSE(S.FitPresent);
    EXPECT_EQ(S.FitObj.OwnModel(), nullptr);
    EXPECT_EQ(S.Look.Style, DropFitStyle(Made->Look.Style));
}

// Cut anywhere in the equations block, the file reads as the one without
// it, or (from the block's last digit on) as the whole.
TEST_F(EquationFileTest, AnEquationsBlockCutShortIsTakenWholeOrNotAtAll) {
    std::string Whole;
    {
        auto Made = DecaySeries();
        Made->Look.ShowBands = true;
        Whole = GraphFileText(Doc());
    }
    const std::size_t Block = Whole.find("#TESSEL-EQUATIONS 1");
    ASSERT_NE(Block, std::string::npos);
    std::string Plain;
    {
        TDocument Before;
        ASSERT_TRUE(ReadGraphText(Before, Whole.substr(0, Block)).Ok);
        Plain = GraphFileText(Before);
    }
    for (std::size_t Cut = Block; Cut <= Whole.size(); ++Cut) {
        TDocument Back;
        const GraphReadResult R = ReadGraphText(Back, Whole.substr(0, Cut));
        ASSERT_TRUE(R.Ok) << Cut;
        const std::string Again = GraphFileText(Back);
        EXPECT_TRUE(Again == Plain || Again == Whole) << "cut at " << Cut << " of " << Whole.size();
        const bool AllThere = Whole.find_last_not_of("\r\n") < Cut;
        EXPECT_EQ(Again == Whole, AllThere) << "cut at " << Cut;
    }
}

// A formula that does not read, or reads with other parameters than the
// block lists, damages the block: it is passed over whole.
TEST_F(EquationFileTest, ADamagedBlockIsPassedOverWhole) {
    const auto Made = DecaySeries();
    const std::string Whole = GraphFileText(Doc());
    const std::size_t At = Whole.find(Decay);
    ASSERT_NE(At, std::string::npos);
    const auto Replaced = [&](const std::string& Formula) {
        return Whole.substr(0, At) + Formula + Whole.substr(At + std::string(Decay).size());
    };
    const std::size_t End = Whole.rfind("#TESSEL-EQUATIONS-END");
    ASSERT_NE(End, std::string::npos);
    for (const std::string& Text :
         {Replaced("a*ep(-x/b) + c"), Replaced("a*exp(-x/b) + q*c"), Replaced("a*exp(-x)+c"),
          Whole.substr(0, End) + "#TESSEL-EQUATIONS-ENDS\r\n"}) {
        TDocument Back;
        const GraphReadResult R = ReadGraphText(Back, Text);
        ASSERT_TRUE(R.Ok) << R.Message;
        EXPECT_EQ(R.Created[0]->FitObj.FitType, FitNone);
        EXPECT_FALSE(R.Created[0]->FitPresent);
    }
}

// A block that gives a formula of many parameters, and so many standard
// errors that their correlations (the count squared) would take gigabytes,
// takes no memory for values the rest of the file cannot hold: it is damaged,
// and read as such, in a process of limited memory.
TEST_F(EquationFileTest, ABlockOfMoreValuesThanTheFileHoldsTakesNoMemoryForThem) {
    std::string Text;
    {
        auto S = test::MakeSeries(3, {{"1", "2"}, {"2", "3"}, {"3", "5"}});
        S->Look.ShowBands = true; // an options block, which the equations block follows
        Text = GraphFileText(Doc());
    }
    constexpr int P = 20000;
    std::string Formula;
    for (int I = 0; I < P; ++I)
        Formula += (I > 0 ? "+p" : "p") + std::to_string(I);
    Text += "#TESSEL-EQUATIONS 1\r\n1\r\n1\r\n0\r\n3\r\n" + Formula + "\r\n" + std::to_string(P) +
            "\r\n";
    for (int I = 0; I < P; ++I)
        Text += "1\r\n1\r\n";
    Text += std::to_string(P) + "\r\n";
    for (int I = 0; I < P; ++I)
        Text += "2\r\n";
    Text += std::to_string(P) + "\r\n0.5\r\n";
    const pid_t Child = ::fork();
    if (Child == 0) {
        // AddressSanitizer keeps terabytes of address space for its shadow:
        // under it the read runs without the limit.
#if !defined(__SANITIZE_ADDRESS__)
        const rlimit Limit{std::uint64_t(1) << 31, std::uint64_t(1) << 31};
        ::setrlimit(RLIMIT_AS, &Limit);
#endif
        // The child ends here whatever happens: the tests go on in the parent.
        int Exit = 2;
        try {
            TDocument Back;
            const GraphReadResult R = ReadGraphText(Back, Text);
            Exit = R.Ok && Back.SeriesList().size() == 1 &&
                           Back.SeriesList()[0]->FitObj.FitType == FitNone
                       ? 0
                       : 1;
        } catch (...) {
        }
        ::_exit(Exit);
    }
    int Status = 0;
    ASSERT_EQ(::waitpid(Child, &Status, 0), Child);
    EXPECT_TRUE(WIFEXITED(Status) && WEXITSTATUS(Status) == 0) << Status;
}

TEST_F(EquationFileTest, AnEquationFitIsUndoneAndRedone) {
    auto S = test::MakeSeries(5, {{"1", "2.1"}, {"2", "3.9"}, {"3", "6.2"}, {"4", "7.9"}});
    const auto Before = test::GridRows(*S, 5);
    {
        const TUndoRecorder Step(Doc(), "Fit", {S.get()});
        S->FitObj.FitType = FitUserEquation;
        S->FitObj.SetModel(EquationFitModel::FromText("m*x + k", {}));
        S->Look.Style = AddFitStyle(S->Look.Style);
        S->FitObj.RunFit();
    }
    ASSERT_TRUE(S->FitPresent);
    const FitResult Fitted = S->FitObj.Result();
    const auto After = test::GridRows(*S, 5);
    const std::shared_ptr<const FitModel> Model = S->FitObj.OwnModel();
    ASSERT_TRUE(Doc().Undo());
    EXPECT_EQ(S->FitObj.FitType, FitNone);
    EXPECT_EQ(S->FitObj.OwnModel(), nullptr);
    EXPECT_FALSE(S->FitPresent);
    EXPECT_EQ(test::GridRows(*S, 5), Before);
    ASSERT_TRUE(Doc().Redo());
    EXPECT_EQ(S->FitObj.FitType, FitUserEquation);
    EXPECT_EQ(S->FitObj.OwnModel(), Model);
    EXPECT_TRUE(S->FitObj.Result() == Fitted);
    EXPECT_EQ(S->FitObj.YFIT(10), Fitted.Parameters[0] * 10 + Fitted.Parameters[1]);
    EXPECT_EQ(test::GridRows(*S, 5), After);
}

// The session snapshot holds the series through the graph writer: the
// equation comes back with the exact cells, fitted to the same bits.
TEST_F(EquationFileTest, TheRecoverySnapshotKeepsTheEquation) {
    auto Made = DecaySeries();
    const fs::path Root =
        fs::temp_directory_path() / ("tessel-equation-snapshot-" + std::to_string(::getpid()));
    fs::remove_all(Root);
    const fs::path Folder = Root / OwnSessionName();
    SessionSnapshotter Snapshots(Folder.string());
    std::string Error;
    ASSERT_TRUE(SessionSnapshotter::Write(Snapshots.Take(Doc(), {}, 1000), Error)) << Error;
    const std::optional<SnapshotManifest> M = ReadManifest(Folder.string());
    ASSERT_TRUE(M);
    ASSERT_EQ(M->Series.size(), 1u);
    std::string Text;
    ASSERT_TRUE(ReadSnapshotFile(Folder.string(), M->Series[0].File, Text));
    TDocument Back;
    ASSERT_TRUE(ReadGraphText(Back, Text).Ok);
    Series& S = *Back.SeriesList()[0];
    ASSERT_TRUE(ApplyExactCells(S, Text));
    ExpectSameEquation(S, *Made);
    Snapshots.Remove();
    fs::remove_all(Root);
}

} // namespace
} // namespace tessel
