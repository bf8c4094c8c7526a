/*
 * Checks how unsaved work is copied to a recovery folder, read back, offered once its program has
 * ended, and cleaned up. Writing goes through Take, which copies what is new from the document
 * into a job, then the static Write, which puts the job on disk, then Wrote, which lets the next
 * Take reuse those files. Reading starts at the manifest, which names the chart, series and text
 * files; their graph text is read first, and ApplyExactCells then restores bits that decimal text
 * loses. The tests work in a scratch folder named after the process id.
 */
#include "core/graph_file.h"
#include "core/private_folder.h"
#include "core/session_snapshot.h"
#include "core/undo_history.h"
#include "test_support.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <set>
#include <sys/wait.h>
#include <unistd.h>

namespace tessel::test {
namespace {

namespace fs = std::filesystem;

class SessionSnapshotTest : public CoreTest {
protected:
    // The process id keeps test programs that run side by side out of each other's folder.
    // Clearing it first matters because an earlier process with the same id may have been killed
    // before TearDown.
    void SetUp() override {
        CoreTest::SetUp();
        Root = fs::temp_directory_path() / ("tessel-snapshot-" + std::to_string(::getpid()));
        fs::remove_all(Root);
        fs::create_directories(Root);
    }
    void TearDown() override {
        fs::remove_all(Root);
        CoreTest::TearDown();
    }

    // Lists bare names, one level deep. A set is used because directory_iterator gives entries in
    // no fixed order, so the result can be compared with ==.
    static std::set<std::string> Names(const fs::path& Folder) {
        std::set<std::string> Out;
        for (const auto& Entry : fs::directory_iterator(Folder))
            Out.insert(Entry.path().filename().string());
        return Out;
    }

    // A typed change of one cell, recorded as the windows record it.
    static void Type(Series& S, int Col, int Row, const char* Text) {
        // The recorder has to be a named object: it lives to the end of the function, so the cell
        // change falls within its lifetime.
        const TUndoRecorder Step(S.Doc(), "Typing", {&S});
        S.SetCellValue(Col, Row, std::strtold(Text, nullptr));
    }

    // A process id that has certainly ended.
    static long long EndedPid() {
        // The child leaves by _exit, so it runs none of the exit handlers or stream flushes copied
        // from the test program. The waitpid matters too: until it is reaped, an ended child is
        // still a zombie whose id exists.
        const pid_t Child = ::fork();
        if (Child == 0) ::_exit(0);
        int Status = 0;
        ::waitpid(Child, &Status, 0);
        return Child;
    }

    // Writes just the manifest, not the chart file it names, which is enough for tests that list,
    // claim or compare sessions. SavedAt decides the order in which sessions are offered.
    static void WriteManifestIn(const fs::path& Folder, std::int64_t SavedAt) {
        fs::create_directories(Folder);
        SnapshotManifest M;
        M.SavedAt = SavedAt;
        M.ChartFile = "chart-1.gra";
        std::ofstream(Folder / ManifestName) << ManifestText(M);
    }

    fs::path Root;
};

TEST_F(SessionSnapshotTest, TheManifestReadsBackAndACutOrStrangeOneIsRefused) {
    SnapshotManifest M;
    M.Sequence = 42;
    M.SavedAt = 1766300000;
    // The space, the percent sign and the line end would each break a format of space-separated
    // fields on lines if they were written unescaped, so the round trip proves the escaping.
    M.GraphFileName = "/home/u/a chart %20\nwith a line end.gra";
    M.GraphUnsaved = true;
    M.ChartFile = "chart-42.gra";
    M.Series = {{3, true, "series-3-40.gra", "/d/x y.prn"},
                {5, false, "series-5-1.gra", "NoName.prn"}};
    M.Texts = {{true, "text-1-42.txt", "NoName.txt", "utf-8"},
               {false, "text-2-7.txt", "/t/\r100%.txt", "windows-1252"}};
    const std::string Text = ManifestText(M);
    EXPECT_EQ(ParseManifest(Text), M);

    // Apart from the first, each entry finishes with its end line, so it is refused for its own
    // fault and not for being cut short.
    const std::string Bad[] = {
        Text.substr(0, Text.size() - 4),                     // cut before its end
        "tessel-recovery 2\nchart c\nend\n",                 // another format
        "tessel-recovery 1\nend\n",                          // no chart file
        "tessel-recovery 1\nchart ../x\nend\n",              // a path, not a name
        "tessel-recovery 1\nchart c\nseries x 1 s n\nend\n", // no number
        "tessel-recovery 1\nchart c\ngraph 1 %4\nend\n",     // a broken escape
        "tessel-recovery 1\nchart c\nsomething 1\nend\n",
    };
    for (const std::string& B : Bad)
        EXPECT_FALSE(ParseManifest(B)) << B;
}

TEST_F(SessionSnapshotTest,
       ASnapshotReadsBackAsTheGraphFileReaderMakesItAndRewritesOnlyWhatChanged) {
    // Row 3 has no X, and row 4 is left empty until Type fills its Y below, so empty cells take
    // part in the round trip.
    const SeriesHandle A = MakeSeries(4, {{"1", "2"}, {"2", "4.5"}, {"", "-7"}});
    const SeriesHandle B = MakeSeries(3, {{"10", "1"}, {"20", "2"}, {"30", "3.25"}});
    A->Look.Title = "first";
    A->FileName = "/data/a.prn";
    B->FitObj.FitType = FitLinear;
    B->FitObj.RunFit();
    B->Look.Style = StyleLineFit;
    Doc().GraphSettings.TitTop1 = "the chart";
    Doc().GraphFileName = "/c/chart.gra";
    // Only A is changed through the undo recorder. That is why the manifest must call A unsaved
    // and B saved, though B was given a fit and a style directly.
    Type(*A, Series::ColY, 4, "8");

    const fs::path Folder = Root / OwnSessionName();
    SessionSnapshotter Snapshots(Folder.string());
    // The change counter stands for the text's state: while it keeps its value the text file is
    // reused, and raising it makes the next Take copy the text again.
    std::uint64_t TextChange = 1;
    std::vector<TextWindowState> Texts = {{7, TextChange, "/n/notes.txt", true, "utf-8",
                                           [] { return std::string("line 1\nline 2"); }}};
    ASSERT_TRUE(SessionUnsaved(Doc(), Texts));
    // Nothing has been written yet, so both series count as new, whether unsaved or not: a
    // snapshot has to hold the whole session.
    SnapshotJob First = Snapshots.Take(Doc(), Texts, 1000);
    EXPECT_EQ(First.NewSeries.size(), 2u);
    std::string Error;
    ASSERT_TRUE(SessionSnapshotter::Write(First, Error)) << Error;
    // Without this call the snapshotter would not know that the files are on disk, and the second
    // Take below could not reuse B's file and the text.
    Snapshots.Wrote(First);

    const std::optional<SnapshotManifest> M = ReadManifest(Folder.string());
    ASSERT_TRUE(M);
    EXPECT_EQ(M->GraphFileName, "/c/chart.gra");
    EXPECT_TRUE(M->GraphUnsaved);
    ASSERT_EQ(M->Series.size(), 2u);
    EXPECT_TRUE(M->Series[0].Unsaved);
    EXPECT_FALSE(M->Series[1].Unsaved);
    EXPECT_EQ(M->Series[0].DataFileName, "/data/a.prn");
    std::string Text;
    ASSERT_TRUE(ReadSnapshotFile(Folder.string(), M->Texts.at(0).File, Text));
    EXPECT_EQ(Text, "line 1\nline 2");

    // Each series file is a graph file: read back, it is the series as it was.
    TDocument Back;
    // Reading adds to the document instead of replacing what it holds, so the series files build
    // up the list one by one. The chart file comes last and brings no series of its own, which the
    // count of 2 confirms.
    for (const SnapshotSeries& S : M->Series) {
        ASSERT_TRUE(ReadSnapshotFile(Folder.string(), S.File, Text));
        ASSERT_TRUE(ReadGraphText(Back, Text).Ok) << S.File;
    }
    ASSERT_TRUE(ReadSnapshotFile(Folder.string(), M->ChartFile, Text));
    ASSERT_TRUE(ReadGraphText(Back, Text).Ok);
    ASSERT_EQ(Back.SeriesList().size(), 2u);
    const Series& A2 = *Back.SeriesList()[0];
    const Series& B2 = *Back.SeriesList()[1];
    EXPECT_EQ(GridRows(A2, 4), GridRows(*A, 4));
    EXPECT_EQ(A2.Look.Title, "first");
    EXPECT_EQ(GridRows(B2, 3), GridRows(*B, 3));
    EXPECT_EQ(B2.Look.Style, StyleLineFit);
    EXPECT_TRUE(B2.FitPresent);
    EXPECT_EQ(B2.FitObj.Coef, B->FitObj.Coef);
    EXPECT_EQ(Back.GraphSettings.TitTop1, "the chart");

    // A change to A only: B's file and the text stay, A's is new, the
    // folder holds nothing the manifest does not name.
    Type(*A, Series::ColX, 1, "-1");
    // Each NewSeries entry is a pair: the file name the copy will get, and the copied series
    // itself.
    const SnapshotJob Second = Snapshots.Take(Doc(), Texts, 1001);
    ASSERT_EQ(Second.NewSeries.size(), 1u);
    EXPECT_EQ(Second.NewSeries[0].second.Number, A->SeriesNumber);
    EXPECT_TRUE(Second.NewTexts.empty());
    ASSERT_TRUE(SessionSnapshotter::Write(Second, Error)) << Error;
    Snapshots.Wrote(Second);
    const std::optional<SnapshotManifest> M2 = ReadManifest(Folder.string());
    ASSERT_TRUE(M2);
    EXPECT_EQ(M2->Sequence, M->Sequence + 1);
    // A's new copy goes under a new name, so the file named by the previous manifest is not
    // overwritten. B and the text keep their names because nothing in them changed.
    EXPECT_NE(M2->Series[0].File, M->Series[0].File);
    EXPECT_EQ(M2->Series[1].File, M->Series[1].File);
    EXPECT_EQ(M2->Texts[0].File, M->Texts[0].File);
    // Comparing the whole set also proves that A's former file was removed, not just that the new
    // files are there.
    EXPECT_EQ(Names(Folder), (std::set<std::string>{ManifestName, M2->ChartFile, M2->Series[0].File,
                                                    M2->Series[1].File, M2->Texts[0].File}));

    // A series made anew after one was closed is written anew, wherever it lives.
    const std::int32_t Number = B->SeriesNumber;
    // Closing B frees its number, and C then gets the same number and the same 3 rows. Neither may
    // lead the snapshotter to take B's file for C's.
    Doc().CloseSeries(*B.get());
    const SeriesHandle C = MakeSeries(3, {});
    EXPECT_EQ(C->SeriesNumber, Number);
    Texts[0].Change = ++TextChange;
    const SnapshotJob Third = Snapshots.Take(Doc(), Texts, 1002);
    // The one new series is C. A has not changed since the second snapshot, so its file is still
    // good.
    EXPECT_EQ(Third.NewSeries.size(), 1u);
    EXPECT_EQ(Third.NewTexts.size(), 1u);

    Snapshots.Remove();
    EXPECT_FALSE(fs::exists(Folder));
}

// Every data cell's kind and value bits, row by row.
std::vector<std::string> ExactCells(const Series& S) {
    // Gives three entries a row, for X, Y and the fitted Y, each as kind, colon and value bits, or
    // "-" when empty. Comparing bits tells -0 from 0, which == would not.
    std::vector<std::string> Out;
    for (int Row = 1; Row <= S.MaxIndex; ++Row)
        for (int Col = Series::ColX; Col <= Series::ColYFit; ++Col) {
            // The value stored behind an empty cell is left out, so it cannot make two equal
            // series differ. Rows count from 1 but the column array from 0, hence Row - 1 below.
            const CellKind Kind = S.DataCellKind(Col, Row);
            Out.push_back(Kind == CellKind::Empty ? "-"
                                                  : std::to_string(int(Kind)) + ":" +
                                                        Bits(S.ColumnValues(Col)[Row - 1]));
        }
    return Out;
}

TEST_F(SessionSnapshotTest, CellsComeBackBitForBitAndADamagedBlockLeavesTheGraphFileValues) {
    const SeriesHandle A = MakeSeries(9, {});
    // A third cannot be held exactly in decimal or binary; the others reach towards the ends of
    // the range, with the smallest normal and subnormal numbers and a negative zero. The large
    // ones stay below the limit because they are multiplied by 7 next: 9.99999E4930 becomes about
    // 7E4931, under the 80-bit maximum of about 1.19E4932.
    const Extended Values[] = {Extended(1) / 3,
                               std::ldexp(Extended(1), -70),
                               9.99999E4930L,
                               -std::numeric_limits<Extended>::max() / 1e4L,
                               std::numeric_limits<Extended>::min(),
                               -std::numeric_limits<Extended>::denorm_min(),
                               -0.0L};
    // X runs down the list while Y runs up it: I = 0 fills X in row 1 and Y in row 7, I = 6 fills
    // X in row 7 and Y in row 1. Both columns so get every value, in opposite order.
    for (int I = 0; I < 7; ++I) {
        A->SetCellValue(Series::ColX, I + 1, Values[I]);
        A->SetCellValue(Series::ColY, 7 - I, -Values[I] * 7);
    }
    // One fitted value with no fit behind it: the fitted column has to come back as stored, not as
    // a fit would compute it.
    A->SetCellValue(Series::ColYFit, 2, Extended(2) / 3);
    // SetCell takes text, so this cell is Typed and not a plain number, which the assertion below
    // makes sure of.
    A->SetCell(Series::ColX, 8, "0.12345678901234567891"); // row 8's Y and row 9 empty
    ASSERT_EQ(A->DataCellKind(Series::ColX, 8), CellKind::Typed);
    A->Look.ShowBands = true; // an options block before the exact one
    // A fit, then an X past the last: the reader's fit sorts the rows.
    const SeriesHandle B = MakeSeries(40, {});
    for (int R = 1; R <= 40; ++R) {
        B->SetCellValue(Series::ColX, R, Extended(R) / 7);
        B->SetCellValue(Series::ColY, R, std::exp(Extended(R) / 11));
    }
    B->FitObj.FitType = FitQuad;
    B->FitObj.RunFit();
    // Row 1's X becomes about 33.3, above the last row's 40 / 7, or about 5.7. Sorting by X would
    // move row 1 to the end, so the exact cells must also bring back the row order.
    B->SetCellValue(Series::ColX, 1, Extended(100) / 3);

    const fs::path Folder = Root / OwnSessionName();
    SessionSnapshotter Snapshots(Folder.string());
    std::string Error;
    ASSERT_TRUE(SessionSnapshotter::Write(Snapshots.Take(Doc(), {}, 1000), Error)) << Error;
    const std::optional<SnapshotManifest> M = ReadManifest(Folder.string());
    ASSERT_TRUE(M);
    ASSERT_EQ(M->Series.size(), 2u);
    std::string TextA, TextB;
    ASSERT_TRUE(ReadSnapshotFile(Folder.string(), M->Series[0].File, TextA));
    ASSERT_TRUE(ReadSnapshotFile(Folder.string(), M->Series[1].File, TextB));

    std::vector<std::string> Expected = ExactCells(*A);
    // With three entries a row, index 7 * 3 = 21 is the X of row 8. The typed text itself does not
    // come back: the cell returns as kind 1 with the same value bits.
    Expected[7 * 3] = "1:" + Bits(A->ColumnValues(Series::ColX)[7]); // typed: its number
    TDocument Back;
    ASSERT_TRUE(ReadGraphText(Back, TextA).Ok);
    ASSERT_TRUE(ReadGraphText(Back, TextB).Ok);
    Series& A2 = *Back.SeriesList()[0];
    Series& B2 = *Back.SeriesList()[1];
    // Shows that the graph text alone is not enough. If it were, the equality below would hold
    // even with an ApplyExactCells that did nothing.
    EXPECT_NE(ExactCells(A2), Expected); // 15 digits
    EXPECT_TRUE(A2.Look.ShowBands);
    ASSERT_TRUE(ApplyExactCells(A2, TextA));
    ASSERT_TRUE(ApplyExactCells(B2, TextB));
    EXPECT_EQ(ExactCells(A2), Expected);
    EXPECT_EQ(ExactCells(B2), ExactCells(*B));
    // Fitted again from the exact points, as the reader fits.
    B->FitObj.RunFit();
    // B's own coefficients dated from before its row 1 changed, so it is fitted again for a fair
    // comparison. B2 gets no such call here: its coefficients must already match the exact points.
    EXPECT_EQ(B2.FitObj.Coef, B->FitObj.Coef);

    // A damaged block is passed over whole: the series stays as the graph file gave it.
    const std::size_t Block = TextA.rfind("#TESSEL-EXACT 1");
    ASSERT_NE(Block, std::string::npos);
    TDocument Plain;
    // The same text without its block gives the values that each damaged text must fall back to.
    ASSERT_TRUE(ReadGraphText(Plain, TextA.substr(0, Block)).Ok);
    const std::vector<std::string> FromGraphFile = ExactCells(*Plain.SeriesList()[0]);
    // Skips two lines: the inner find ends the marker line, the outer one ends the line after it,
    // and the last + 2 steps over that line end to the start of the first row.
    const std::size_t FirstRow = TextA.find("\r\n", TextA.find("\r\n", Block) + 2) + 2;
    const std::size_t EndLine = TextA.rfind("#TESSEL-EXACT-END");
    // Puts in a character that is sure to differ, a 1 for a 0 and a 0 for anything else. The
    // length stays the same, so only the content is wrong and the line layout still fits.
    const auto Flipped = [&](std::size_t At) {
        std::string T = TextA;
        T[At] = T[At] == '0' ? '1' : '0';
        return T;
    };
    // The text ends in a two-character line end, so size - 3 is the last character of the check.
    // The lost row is taken out together with its line end, leaving the other lines well formed.
    const std::string Damaged[] = {
        TextA.substr(0, Block),                                                     // none
        TextA.substr(0, EndLine),                                                   // cut short
        Flipped(FirstRow + 5),                                                      // a value
        Flipped(TextA.size() - 3),                                                  // the check
        TextA.substr(0, FirstRow) + TextA.substr(TextA.find("\r\n", FirstRow) + 2), // a row lost
        TextA + "1\r\n",                                                            // more after it
    };
    // The graph reader accepts every one of these texts, so damage to the block never costs the
    // user the series itself. Only the exact values are given up, and no cell may be half
    // restored.
    for (const std::string& Text : Damaged) {
        TDocument Other;
        ASSERT_TRUE(ReadGraphText(Other, Text).Ok);
        Series& S = *Other.SeriesList()[0];
        EXPECT_FALSE(ApplyExactCells(S, Text));
        EXPECT_EQ(ExactCells(S), FromGraphFile);
    }
    // A block of another row count.
    const SeriesHandle Short = MakeSeries(3, {{"1", "2"}});
    // The block is sound here but belongs to A with its 9 rows; a series of 3 rows must refuse it.
    EXPECT_FALSE(ApplyExactCells(*Short, TextA));
    Snapshots.Remove();
}

TEST_F(SessionSnapshotTest, ABigSessionIsCopiedAPartAtATimeAndWhatChangedMeanwhileAgain) {
    const SeriesHandle A = MakeSeries(4, {{"1", "2"}});
    const SeriesHandle B = MakeSeries(3, {{"5", "6"}});
    Type(*A, Series::ColY, 2, "3");
    SessionSnapshotter Snapshots((Root / "s").string());
    // The last argument limits how much one call copies. With a limit of 4, A and its 4 rows use
    // up the call and B waits, so the job is not yet Complete.
    SnapshotJob First = Snapshots.Take(Doc(), {}, 1, nullptr, 4);
    EXPECT_FALSE(First.Complete);
    ASSERT_EQ(First.NewSeries.size(), 1u);
    // A changes before B is copied: its copy is made again, B still waits.
    Type(*A, Series::ColX, 3, "9");
    // Passing the unfinished job lets Take carry on from it. A's copy is out of date by now, so
    // this call is spent on copying A again.
    SnapshotJob Second = Snapshots.Take(Doc(), {}, 2, &First, 4);
    EXPECT_FALSE(Second.Complete);
    ASSERT_EQ(Second.NewSeries.size(), 1u);
    // The copy counts from 0, so [0][2] is column X, row 3, the cell typed after the first Take.
    EXPECT_EQ(Second.NewSeries[0].second.Kinds[0][2], CellKind::Number);
    SnapshotJob Third = Snapshots.Take(Doc(), {}, 3, &Second, 4);
    ASSERT_TRUE(Third.Complete);
    // Two entries and not three: the second copy of A took the place of the first instead of being
    // added to it.
    ASSERT_EQ(Third.NewSeries.size(), 2u);
    EXPECT_EQ(Third.NewSeries[0].second.Values[0][2], 9);
    EXPECT_EQ(Third.NewSeries[1].second.Number, B->SeriesNumber);
}

TEST_F(SessionSnapshotTest,
       OnlySessionsOfEndedProgramsAreOfferedAndANoKeepsOneAsideForOneMoreStart) {
    const long long Gone = EndedPid();
    const fs::path Mine = Root / OwnSessionName();
    const fs::path Older = Root / ("session-" + std::to_string(Gone) + "-5");
    const fs::path Newer = Root / ("session-" + std::to_string(Gone) + "-6");
    const fs::path Empty = Root / ("session-" + std::to_string(Gone) + "-7");
    // Has this very process's id but another last number. The id alone must not make a session
    // count as running, since the system hands ids out again.
    const fs::path Reused =
        Root / ("session-" + std::to_string(::getpid()) + "-1"); // another start
    WriteManifestIn(Mine, 300);
    WriteManifestIn(Older, 100);
    WriteManifestIn(Newer, 200);
    WriteManifestIn(Reused, 50);
    // A folder with a series file but no manifest, as a snapshot stopped before its manifest was
    // written would leave it.
    fs::create_directories(Empty);
    std::ofstream(Empty / "series-1-1.gra") << "1\r\n";

    EXPECT_TRUE(SessionOwnerRunning(Mine.filename().string()));
    EXPECT_FALSE(SessionOwnerRunning(Older.filename().string()));
    EXPECT_FALSE(SessionOwnerRunning(Reused.filename().string()));
    // The order is newest first by SavedAt: 200, 100, 50. Mine has the latest time, 300, but its
    // owner is still running, so it is left out.
    std::vector<AbandonedSession> Found = AbandonedSessions(Root.string());
    ASSERT_EQ(Found.size(), 3u);
    EXPECT_EQ(Found[0].Folder, Newer.string());
    EXPECT_EQ(Found[1].Folder, Older.string());
    EXPECT_EQ(Found[2].Folder, Reused.string());
    EXPECT_FALSE(Found[0].Kept);
    // Listing is not read-only: it also deletes an ended program's folder that has no manifest.
    EXPECT_FALSE(fs::exists(Empty)); // nothing whole to offer
    EXPECT_TRUE(fs::exists(Mine));

    // One program takes it; a second one, too late, cannot.
    const fs::path Claimed = Root / "session-claimed-1";
    ASSERT_TRUE(ClaimSession(Found[0].Folder, Claimed.string()));
    EXPECT_FALSE(ClaimSession(Found[0].Folder, (Root / "session-other-1").string()));
    // The first refusal keeps the work. The new name comes from the folder the session was found
    // in, with "session-" turned into "kept-", and not from the claimed one.
    SetSessionAside(Found[0], Claimed.string());
    const fs::path Kept = Root / ("kept-" + std::to_string(Gone) + "-6");
    ASSERT_TRUE(fs::exists(Kept));

    Found = AbandonedSessions(Root.string());
    ASSERT_EQ(Found.size(), 3u);
    EXPECT_EQ(Found[0].Folder, Kept.string());
    EXPECT_TRUE(Found[0].Kept);
    ASSERT_TRUE(ClaimSession(Found[0].Folder, Claimed.string()));
    // Found[0] now has Kept set, so this second refusal deletes the work for good; only Older and
    // Reused remain.
    SetSessionAside(Found[0], Claimed.string());
    EXPECT_FALSE(fs::exists(Claimed));
    EXPECT_FALSE(fs::exists(Kept));
    EXPECT_EQ(AbandonedSessions(Root.string()).size(), 2u);
}

TEST_F(SessionSnapshotTest, EachFrameOfAProgramKeepsAFolderOfItsOwnKnownAsThatProgramsWork) {
    const long long Gone = EndedPid();
    // The first frame has no suffix and later ones add their number, so OwnSessionName() and
    // OwnSessionName(1) must agree.
    const std::string Mine = OwnSessionName(), MineSecond = OwnSessionName(2);
    EXPECT_EQ(MineSecond, Mine + "-2");
    EXPECT_EQ(OwnSessionName(1), Mine);
    EXPECT_TRUE(SessionOwnerRunning(MineSecond));
    const std::string Ended = "session-" + std::to_string(Gone) + "-5";
    struct Case {
        std::string A, B;
        bool OneProgram;
    };
    // Two names match when process id and start number agree, whatever the frame, and whether they
    // begin with "session-" or "kept-" or are full paths. A suffix of -1 is refused because the
    // first frame is written without one; so are a suffix that is no number and a second suffix.
    for (const Case& C : {Case{Mine, MineSecond, true}, Case{Ended, Ended + "-3", true},
                          Case{(Root / Ended).string(), (Root / (Ended + "-2")).string(), true},
                          Case{"kept-" + std::to_string(Gone) + "-5-2", Ended, true},
                          Case{Ended, "session-" + std::to_string(Gone) + "-6-2", false},
                          Case{Ended, Mine, false}, Case{Ended + "-1", Ended, false},
                          Case{Ended + "-x", Ended, false}, Case{Ended + "-2-2", Ended, false}}) {
        SCOPED_TRACE(C.A + " and " + C.B);
        EXPECT_EQ(SessionsOfOneProgram(C.A, C.B), C.OneProgram);
    }
    // Both frames' work of the ended program is offered; this program's not.
    WriteManifestIn(Root / Mine, 300);
    WriteManifestIn(Root / MineSecond, 300);
    WriteManifestIn(Root / Ended, 100);
    WriteManifestIn(Root / (Ended + "-2"), 100);
    const std::vector<AbandonedSession> Found = AbandonedSessions(Root.string());
    ASSERT_EQ(Found.size(), 2u);
    // Both were saved at 100, so time cannot order them; the first frame's folder is still
    // expected ahead of the second's.
    EXPECT_EQ(Found[0].Folder, (Root / Ended).string());
    EXPECT_EQ(Found[1].Folder, (Root / (Ended + "-2")).string());
}

TEST_F(SessionSnapshotTest, FilesNoManifestNamesAreRemovedFromAKilledSnapshot) {
    const fs::path Folder = Root / "s";
    WriteManifestIn(Folder, 1);
    // One stray of each sort: a series file, the temporary file of an interrupted save and a text
    // file. The manifest names just chart-1.gra, so that file must survive.
    for (const char* Stray : {"series-1-9.gra", ".tessel-save-99999999-abcdef", "text-1-9.txt"})
        std::ofstream(Folder / Stray) << "x";
    std::ofstream(Folder / "chart-1.gra") << "0\r\n";
    RemoveUnnamedFiles(Folder.string(), *ReadManifest(Folder.string()));
    EXPECT_EQ(Names(Folder), (std::set<std::string>{ManifestName, "chart-1.gra"}));
}

// The recovery folder holds the user's unsaved work: it is made for the user
// alone, and one that others could change is refused, as is any link in it.
TEST_F(SessionSnapshotTest, TheRecoveryFolderIsTheUsersAloneAndNoLinkInItIsFollowed) {
    const fs::path State = Root / "state", Tessel = State / "tessel",
                   Recovery = Tessel / "recovery";
    std::string Error;
    // SetUp made only Root, so this call has to create the missing parent folders as well as the
    // last one.
    ASSERT_TRUE(PrepareRecoveryRoot(Recovery.string(), Error)) << Error;
    // symlink_status looks at the entry itself and not at what a link points to. The mask keeps
    // the nine read, write and execute bits.
    const auto Mode = [](const fs::path& P) {
        return fs::symlink_status(P).permissions() & fs::perms::all;
    };
    EXPECT_EQ(Mode(Tessel), fs::perms::owner_all);
    EXPECT_EQ(Mode(Recovery), fs::perms::owner_all);

    // A snapshot: its folder 0700, its files 0600.
    const SeriesHandle A = MakeSeries(3, {{"1", "2"}, {"2", "4"}});
    Type(*A, Series::ColY, 3, "8");
    const fs::path Folder = Recovery / OwnSessionName();
    SessionSnapshotter Snapshots(Folder.string());
    SnapshotJob Job = Snapshots.Take(Doc(), {}, 1000);
    ASSERT_TRUE(SessionSnapshotter::Write(Job, Error)) << Error;
    Snapshots.Wrote(Job);
    EXPECT_EQ(Mode(Folder), fs::perms::owner_all);
    for (const std::string& Name : Names(Folder))
        EXPECT_EQ(Mode(Folder / Name), fs::perms::owner_read | fs::perms::owner_write) << Name;

    // A link planted where the next snapshot writes is replaced, not written
    // through; a manifest that is a link is not read.
    const fs::path Outside = Root / "outside.txt";
    std::ofstream(Outside) << "not the program's";
    // A fresh change is needed so that the next job holds a new series file. Its name is known
    // once Take returns, which lets the test plant the link before Write runs.
    Type(*A, Series::ColY, 2, "5");
    Job = Snapshots.Take(Doc(), {}, 1001);
    fs::create_symlink(Outside, Folder / Job.NewSeries.at(0).first);
    ASSERT_TRUE(SessionSnapshotter::Write(Job, Error)) << Error;
    EXPECT_FALSE(fs::is_symlink(Folder / Job.NewSeries.at(0).first));
    std::ifstream Kept(Outside);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(Kept), {}), "not the program's");
    // The manifest's content stays valid and only a link stands in its place, so the refusal can
    // have no other cause. Putting the real file back and reading it confirms that.
    fs::rename(Folder / ManifestName, Root / "real-manifest");
    fs::create_symlink(Root / "real-manifest", Folder / ManifestName);
    EXPECT_FALSE(ReadManifest(Folder.string()));
    fs::remove(Folder / ManifestName);
    fs::rename(Root / "real-manifest", Folder / ManifestName);
    ASSERT_TRUE(ReadManifest(Folder.string()));

    // An ended program's session is offered; a link to another folder that
    // holds one is not.
    const fs::path Ended = Recovery / ("session-" + std::to_string(EndedPid()) + "-1");
    WriteManifestIn(Ended, 900);
    const fs::path Elsewhere = Root / "elsewhere";
    WriteManifestIn(Elsewhere, 950);
    // The name fits an ended program and the target holds a whole manifest, later than the real
    // one. Being a link is all that rules it out.
    fs::create_symlink(Elsewhere, Recovery / ("session-" + std::to_string(EndedPid()) + "-2"));
    std::vector<AbandonedSession> Found = AbandonedSessions(Recovery.string());
    ASSERT_EQ(Found.size(), 1u);
    EXPECT_EQ(Found[0].Folder, Ended.string());

    // A folder others may write, or a link, is refused, and nothing in it is
    // offered.
    fs::permissions(Recovery, fs::perms::all, fs::perm_options::replace);
    EXPECT_FALSE(PrepareRecoveryRoot(Recovery.string(), Error));
    EXPECT_EQ(Error, Recovery.string() + ": other users may write in it");
    EXPECT_TRUE(AbandonedSessions(Recovery.string()).empty());
    // This same job was written without trouble above, so it is the folder's mode that stops it
    // now. Write makes its own check and does not rely on an earlier PrepareRecoveryRoot.
    EXPECT_FALSE(SessionSnapshotter::Write(Job, Error));
    fs::permissions(Recovery, fs::perms::owner_all, fs::perm_options::replace);
    // Recovery is private again before its parent is opened, so the error must name the parent.
    // Whoever can write in the parent could rename the recovery folder and put another in its
    // place.
    fs::permissions(Tessel, fs::perms::all, fs::perm_options::replace);
    EXPECT_FALSE(PrepareRecoveryRoot(Recovery.string(), Error));
    EXPECT_EQ(Error, Tessel.string() + ": other users may write in it");
    fs::permissions(Tessel, fs::perms::owner_all, fs::perm_options::replace);
    const fs::path Linked = Root / "linked";
    // The link leads to a folder that would pass by itself; the error names the link, so the path
    // is judged before it is followed.
    fs::create_symlink(Recovery, Linked);
    EXPECT_FALSE(PrepareRecoveryRoot(Linked.string(), Error));
    EXPECT_EQ(Error, Linked.string() + ": a link, not a folder");
    EXPECT_TRUE(AbandonedSessions(Linked.string()).empty());
    EXPECT_FALSE(PrepareRecoveryRoot("", Error));
    // Another user's folder, when this test may make one (as root).
    if (::geteuid() == 0 && ::chown(Recovery.c_str(), 65534, 65534) == 0) {
        // The mode is still owner-only here, so ownership alone causes the refusal. Without root
        // rights the block is skipped, since an ordinary user cannot give a folder away.
        EXPECT_FALSE(PrepareRecoveryRoot(Recovery.string(), Error));
        EXPECT_EQ(Error, Recovery.string() + ": owned by another user");
        EXPECT_TRUE(AbandonedSessions(Recovery.string()).empty());
    }
}

TEST_F(SessionSnapshotTest, TheStateDirectoryComesFromTheEnvironment) {
    struct Kept {
        const char* Name;
        std::optional<std::string> Value;
    };
    // The environment belongs to the whole process, so the old values are kept for the tests that
    // run later. An empty optional marks a variable that was not set, which differs from one set
    // to nothing.
    std::vector<Kept> Env;
    for (const char* Name : {"TESSEL_RECOVERY_DIR", "XDG_STATE_HOME", "HOME"}) {
        const char* V = std::getenv(Name);
        // The value is copied at once because a later setenv may invalidate the pointer that
        // getenv returned.
        Env.push_back({Name, V ? std::optional<std::string>(V) : std::nullopt});
    }
    ::setenv("TESSEL_RECOVERY_DIR", "/r/d", 1);
    // This variable names the folder itself; nothing is appended, unlike the state directory
    // below, which gets tessel/recovery.
    EXPECT_EQ(RecoveryRoot(), "/r/d");
    ::unsetenv("TESSEL_RECOVERY_DIR");
    ::setenv("XDG_STATE_HOME", "/x/state", 1);
    EXPECT_EQ(RecoveryRoot(), "/x/state/tessel/recovery");
    ::setenv("XDG_STATE_HOME", "relative", 1); // not absolute: ignored
    ::setenv("HOME", "/home/u", 1);
    EXPECT_EQ(RecoveryRoot(), "/home/u/.local/state/tessel/recovery");
    // Without HOME, the home of the password database; never a shared
    // folder such as the temporary one.
    ::unsetenv("HOME");
    ::unsetenv("XDG_STATE_HOME");
    const std::string Home = UserHomeFolder();
    if (!Home.empty()) {
        EXPECT_EQ(RecoveryRoot(), (fs::path(Home) / ".local/state/tessel/recovery").string());
        // With position 0, rfind looks for a match at the start only, so npos means the home does
        // not lie under the temporary folder.
        EXPECT_EQ(Home.rfind(fs::temp_directory_path().string(), 0), std::string::npos);
    } else {
        EXPECT_EQ(RecoveryRoot(), "");
    }
    // The checks above are EXPECT and not ASSERT, so a failed one does not return early and this
    // loop still restores the environment.
    for (const Kept& K : Env)
        if (K.Value)
            ::setenv(K.Name, K.Value->c_str(), 1);
        else
            ::unsetenv(K.Name);
}

} // namespace
} // namespace tessel::test
