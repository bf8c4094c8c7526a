/*
 * Tests the reading, writing and opening of numeric text files as series. A file is counted first,
 * for its lines and its widest line; a plan turns the count into a number of series and rows; then
 * the tokens are read, the first of a line as the X shared by its Y columns. Read does count and
 * read on text in memory, while DataFileIo does the same through real files in its own folder, so
 * the two routes can be compared. Series live in handles that have to be released while the
 * document still exists. Written files are checked byte for byte, and failures for what they leave
 * untouched.
 */
#include "core/data_file.h"
#include "core/number_parser.h"
#include "core/number_text.h"
#include "core/progress.h"
#include "core/safe_file.h"
#include "core/token_reader.h"
#include "save_fault.h"
#include "test_support.h"

#include <climits>
#include <filesystem>
#include <fstream>
#include <random>
#include <unistd.h>

namespace tessel {
namespace {

using DataFileTest = test::CoreTest;
using Grid = std::vector<std::vector<std::string>>;

// Reads Text into Columns new series, as Open does.
std::vector<SeriesHandle> Read(std::string_view Text, int Columns) {
    // The count comes first because a series is made with a fixed number of rows, and the same
    // number bounds the read. Columns is the number of Y columns, one less than the tokens of a
    // full line.
    const DataFileShape Shape = CountDataText(Text);
    std::vector<SeriesHandle> Owned;
    std::vector<Series*> Targets;
    for (int I = 0; I < Columns; ++I) {
        Owned.push_back(Doc().MakeSeries(Shape.Lines));
        Targets.push_back(Owned.back().get());
    }
    ReadDataText(Targets, Text, Shape.Lines);
    // The reader fills the data of a series, while XY looks at its cells; without this step the
    // cells would not show what was read.
    for (auto& S : Owned)
        S->DataToGrid();
    return Owned;
}

// Rows count from 1, with X in column 1 and Y in column 2. Empty rows up to MaxIndex are included,
// so an expected grid must list them as pairs of empty texts.
Grid XY(const Series& S) {
    Grid Rows;
    for (int R = 1; R <= S.MaxIndex; ++R)
        Rows.push_back({S.Cell(1, R), S.Cell(2, R)});
    return Rows;
}

TEST(DataFileCount, LinesAndWidestLine) {
    // Lines later sets the rows of the new series, and Tokens, less one for X, the number of Y
    // columns. Both have to hold for blank lines and odd line ends, or the series would be made
    // too small.
    struct Case {
        std::string_view Text;
        int Lines, Tokens;
    };
    const Case Cases[] = {
        {"", 0, 0},
        {"1 2\r\n", 1, 2},
        {"1 2", 1, 2},                  // a last line without line end
        {"1 2\r\n\r\n3 4 5\r\n", 3, 3}, // blank lines count
        {"X Y\r\n1 2\r\n", 2, 2},       // tokens that are not numbers count
        {"1\t2\x01"
         "3\r\n",
         1, 3}, // every code up to 32 separates
        {"1 2\r\n\x1a"
         "3 4 5 6\r\n",
         1, 2},                 // code 26 ends the file
        {"1 2\n3 4 5\n", 2, 3}, // Unix line ends
        {"1 2\r3 4\r", 2, 2},   // lone carriage returns
        {"1 2\r\n   ", 2, 2},
    };
    for (const Case& C : Cases) {
        const DataFileShape Shape = CountDataText(C.Text);
        EXPECT_EQ(Shape.Lines, C.Lines) << C.Text;
        EXPECT_EQ(Shape.MaxTokens, C.Tokens) << C.Text;
    }
    // A run of more than 64 characters reads as more than one token.
    EXPECT_EQ(CountDataText(std::string(65, '7') + " 1\r\n").MaxTokens, 3);
}

TEST_F(DataFileTest, ShortLinesLeaveLaterTargetsEmpty) {
    auto S = Read("1 10 100\r\n2 20\r\n3\r\n", 2);
    EXPECT_EQ(XY(*S[0]), (Grid{{"1", "10"}, {"2", "20"}, {"", ""}}));
    EXPECT_EQ(XY(*S[1]), (Grid{{"1", "100"}, {"", ""}, {"", ""}}));
}

// A token that is no number still holds its place: in "1 abc 5" the 5 goes to the second series
// and does not slide into the first. A header line likewise uses up a row, here with both cells
// empty.
TEST_F(DataFileTest, TokensThatAreNotNumbersAreEmptyValues) {
    auto S = Read("1 abc 5\r\n", 2);
    EXPECT_EQ(XY(*S[0]), (Grid{{"1", ""}}));
    EXPECT_EQ(XY(*S[1]), (Grid{{"1", "5"}}));
    auto Header = Read("X Y\r\n1 2\r\n", 1);
    EXPECT_EQ(XY(*Header[0]), (Grid{{"", ""}, {"1", "2"}}));
}

// The count and the read treat a blank line differently. It is counted, so three rows are made,
// but the read passes over it: "3 4" lands in row 2 and row 3 stays empty.
TEST_F(DataFileTest, BlankLinesLeaveTheLastRowsEmpty) {
    auto S = Read("1 2\r\n\r\n3 4\r\n", 1);
    EXPECT_EQ(XY(*S[0]), (Grid{{"1", "2"}, {"3", "4"}, {"", ""}}));
}

// An empty value is stored as the number 1E4932, and numbers a little below it read as empty too.
// The last two lines close in on the limit from both sides: nineteen nines at E4930 are empty,
// eighteen are still a number, shown rounded as 1.00000E+4931.
TEST_F(DataFileTest, EmptyValueMarkersAndThreshold) {
    auto S = Read(" 1.00000000000000E+4932  2.00000000000000E+0003\r\n"
                  " 5.00000000000000E+0000  1.00000000000000E+4932\r\n"
                  "1 9.999999999999999999E4930\r\n"
                  "2 9.99999999999999999E4930\r\n",
                  1);
    EXPECT_EQ(XY(*S[0]), (Grid{{"", "2000"}, {"5", ""}, {"1", ""}, {"2", "1.00000E+4931"}}));
}

// The fields carry fifteen digits, but the cells show twelve: 3.33333333333333E-0001 appears as
// .333333333333. Taking the grid back into the data must leave these texts as they are.
TEST_F(DataFileTest, WrittenFieldsReadBackToFifteenDigits) {
    auto S = Read(" 1.50000000000000E+0000 -1.00000000000000E-0003\r\n"
                  " 3.33333333333333E-0001  6.66666666666667E-0001\r\n",
                  1);
    S[0]->GridToData();
    EXPECT_EQ(XY(*S[0]), (Grid{{"1.5", "-.001"}, {".333333333333", ".666666666667"}}));
}

// A null target uses up its token without storing it, so the third target gets the fourth token,
// 4, and not the 2. The second line ends after three tokens, which leaves row 2 empty.
TEST_F(DataFileTest, NullTargetsSkipTheirColumn) {
    auto Third = test::MakeSeries(2, {});
    Series* Targets[] = {nullptr, nullptr, Third.get()};
    ReadDataText(Targets, "1 2 3 4\r\n5 6 7\r\n", 2);
    Third->DataToGrid();
    EXPECT_EQ(XY(*Third), (Grid{{"1", "4"}, {"", ""}}));
}

// The calls share one position in the text, so their order matters. SeekFurtherValue stops at the
// line end and does not run on into the next line; ReadLine drops the line end but keeps the blank
// before it. Code 26 is the end even with text behind it, and from there on the reader gives empty
// strings.
TEST(TokenReader, LinesAndTokens) {
    TokenReader R("  12  ab\r\nline two \r\n\x1a tail");
    EXPECT_EQ(R.NextToken(), "12");
    EXPECT_TRUE(R.SeekFurtherValue());
    EXPECT_EQ(R.TokenHere(), "ab");
    EXPECT_FALSE(R.SeekFurtherValue());
    R.SkipLine();
    EXPECT_EQ(R.ReadLine(), "line two ");
    EXPECT_TRUE(R.AtEnd());
    EXPECT_EQ(R.NextToken(), "");
    EXPECT_EQ(R.ReadLine(), "");
}

// Data files on disk, in a folder of their own that is removed afterwards.
class DataFileIo : public test::CoreTest {
protected:
    // The folder name holds the process id and the test name, so tests running side by side do not
    // share files. Remains of an earlier run under the same name are removed first.
    void SetUp() override {
        CoreTest::SetUp();
        const auto* Info = ::testing::UnitTest::GetInstance()->current_test_info();
        Dir = std::filesystem::temp_directory_path() /
              ("tessel-data-" + std::to_string(::getpid()) + "-" + Info->name());
        std::filesystem::remove_all(Dir);
        std::filesystem::create_directories(Dir);
    }
    // The order matters: the handles in Created close their series through the document, so they
    // go before CoreTest takes its own state down. The save fault is switched off here as well, so
    // that a test that stops early does not pass it on to the next.
    void TearDown() override {
        SetSaveFaultAfterBytesForTesting(-1);
        Created.clear();
        std::filesystem::remove_all(Dir);
        CoreTest::TearDown();
    }

    std::string PathOf(const std::string& Name) const { return (Dir / Name).string(); }

    // Binary mode keeps CR LF and code 26 as given. The stream is a temporary that closes at the
    // end of its statement, so the bytes are in the file before the path is returned.
    std::string Put(const std::string& Name, std::string_view Bytes) const {
        const std::string Path = PathOf(Name);
        std::ofstream(Path, std::ios::binary).write(Bytes.data(), std::streamsize(Bytes.size()));
        return Path;
    }

    // A file that cannot be opened gives an empty string, the same as an empty file.
    static std::string Contents(const std::string& Path) {
        std::ifstream In(Path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(In), {});
    }

    // Open of a data file with the series of the document already open; the
    // new series are kept in Created, and closed when it is cleared.
    DataOpenResult Open(const std::string& Path) {
        return OpenDataFile(Doc(), Path, [this](Series& S) { Keep(S); });
    }

    // Takes over a series the document has just made. It must run once per series, as a second
    // handle would close the same one twice.
    void Keep(Series& S) { Created.push_back(SeriesHandle(&S, SeriesCloser{&Doc()})); }

    std::filesystem::path Dir;
    std::vector<SeriesHandle> Created;
};

// Lines as a written file holds them, typed from the layout: sign position,
// digit, point, 14 digits, E, exponent sign, four digits; one blank between.
constexpr std::string_view EmptyLine = " 1.00000000000000E+4932  1.00000000000000E+4932\r\n";

// A series of ten rows with four typed gives ten lines: rows without values are written too, so
// the row count survives the file. A cell left empty beside a filled one is written as the marker
// 1.00000000000000E+4932. A successful write also names the series: the full path in FileName, the
// bare name in capitals in Caption.
TEST_F(DataFileIo, WritesEveryRowByteForByte) {
    auto S = test::MakeSeries(10, {{"1.5", "-.001"}, {"0", "2000"}, {"-2.5", ""}, {"", "7"}});
    const std::string Path = PathOf("out.prn");
    const WriteDataResult Result = WriteDataFile(*S, Path);
    ASSERT_TRUE(Result.Ok) << Result.Error;
    std::string Expected = " 1.50000000000000E+0000 -1.00000000000000E-0003\r\n"
                           " 0.00000000000000E+0000  2.00000000000000E+0003\r\n"
                           "-2.50000000000000E+0000  1.00000000000000E+4932\r\n"
                           " 1.00000000000000E+4932  7.00000000000000E+0000\r\n";
    for (int Row = 5; Row <= 10; ++Row)
        Expected += EmptyLine;
    EXPECT_EQ(Contents(Path), Expected);
    EXPECT_EQ(S->FileName, Path);
    EXPECT_EQ(S->Caption, "Series Number: 1   -   OUT.PRN");
}

// The file is written in pieces of about a megabyte as its lines are made.
TEST_F(DataFileIo, ALongFileIsWrittenWhole) {
    // A line is 49 bytes: two fields of 23, a blank and CR LF. 50000 of them come to 2450000
    // bytes, enough to need more than two pieces.
    SeriesHandle S = Doc().MakeSeries(50000);
    // Every fifth Y is left out, so numbers and empty markers alternate throughout the file.
    for (int R = 1; R <= S->MaxIndex; ++R)
        if (R % 5 != 0) S->SetCellValue(Series::ColY, R, R * -1.5L);
    const std::string Path = PathOf("long.prn");
    ASSERT_TRUE(WriteDataFile(*S, Path).Ok);
    const std::string Bytes = Contents(Path);
    EXPECT_EQ(Bytes.size(), 50000u * EmptyLine.size());
    // Compared inside EXPECT_TRUE so that a failure does not print megabytes of text.
    EXPECT_TRUE(Bytes == DataFileBytes(*S));
}

// The rows mix very small and very large numbers, an empty row between filled ones and an X
// without Y. Equal bytes in the second file show that one pass through the format loses nothing
// more than the first write did.
TEST_F(DataFileIo, WriteThenReadThenWriteKeepsTheBytes) {
    auto S = test::MakeSeries(7, {{"1", "2"},
                                  {"-.25", ".333333333333"},
                                  {"1.00000E-0009", "-3.00000E+0010"},
                                  {"1999999999", "12345.6789012"},
                                  {"", ""},
                                  {"4", ""}});
    const std::string First = PathOf("first.prn"), Second = PathOf("second.prn");
    ASSERT_TRUE(WriteDataFile(*S, First).Ok);
    const DataOpenResult Opened = Open(First);
    ASSERT_EQ(Opened.Created.size(), 1u);
    ASSERT_TRUE(Opened.Read.Ok);
    Series& Back = *Opened.Created[0];
    EXPECT_EQ(Back.MaxIndex, 7);
    EXPECT_EQ(test::GridRows(Back, 7), test::GridRows(*S, 7));
    ASSERT_TRUE(WriteDataFile(Back, Second).Ok);
    EXPECT_EQ(Contents(Second), Contents(First));
}

// The twenty digits typed are cut to fifteen by the write. The value read must then have the same
// bits as 0.333333333333333 parsed directly, so the reader itself adds no rounding of its own.
TEST_F(DataFileIo, FifteenDigitsSurviveTheFile) {
    auto S = test::MakeSeries(1, {{"1", "0.33333333333333333333"}});
    const std::string Path = PathOf("third.prn");
    ASSERT_TRUE(WriteDataFile(*S, Path).Ok);
    EXPECT_EQ(Contents(Path), " 1.00000000000000E+0000  3.33333333333333E-0001\r\n");
    const DataOpenResult Opened = Open(Path);
    ASSERT_EQ(Opened.Created.size(), 1u);
    Extended Expected = 0;
    ASSERT_TRUE(ParseNumber("0.333333333333333", Expected));
    EXPECT_EQ(test::Bits(Opened.Created[0]->CurrentPoints()[0].Y), test::Bits(Expected));
}

// The fixtures of the format, each read from a file as Open reads it and from
// its text, which must agree.
TEST_F(DataFileIo, OpensTheDescribedFixtures) {
    struct Case {
        std::string_view Name, Text;
        // The expected cells, one grid for each series the file should give.
        std::vector<Grid> Series;
    };
    const Case Cases[] = {
        {"short lines",
         "1 10 100\r\n2 20\r\n3\r\n",
         {{{"1", "10"}, {"2", "20"}, {"", ""}}, {{"1", "100"}, {"", ""}, {"", ""}}}},
        {"not a number", "1 abc 5\r\n", {{{"1", ""}}, {{"1", "5"}}}},
        {"header line", "X Y\r\n1 2\r\n", {{{"", ""}, {"1", "2"}}}},
        {"blank line", "1 2\r\n\r\n3 4\r\n", {{{"1", "2"}, {"3", "4"}, {"", ""}}}},
        {"empty marker", "1E4932 5\r\n6 1E4932\r\n", {{{"", "5"}, {"6", ""}}}},
        {"written lines",
         " 1.50000000000000E+0000 -1.00000000000000E-0003\r\n"
         " 0.00000000000000E+0000  2.00000000000000E+0003\r\n",
         {{{"1.5", "-.001"}, {"0", "2000"}}}},
        {"unix and mac line ends", "1 2\n3 4\r5 6", {{{"1", "2"}, {"3", "4"}, {"5", "6"}}}},
        {"end of file mark",
         "1 2\r\n\x1a"
         "3 4\r\n",
         {{{"1", "2"}}}},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(std::string(C.Name));
        const std::string Path = Put("case.prn", C.Text);
        const DataOpenResult Opened = Open(Path);
        ASSERT_TRUE(Opened.ScanError.empty()) << Opened.ScanError;
        ASSERT_EQ(Opened.Created.size(), C.Series.size());
        EXPECT_TRUE(Opened.Read.Ok);
        EXPECT_FALSE(Opened.Plan.Beep);
        // The same text read from memory, with as many columns as expected, so that a difference
        // between the two routes shows up in the comparison below.
        auto FromText = Read(C.Text, int(C.Series.size()));
        for (std::size_t I = 0; I < C.Series.size(); ++I) {
            EXPECT_EQ(XY(*Opened.Created[I]), C.Series[I]);
            EXPECT_EQ(XY(*FromText[I]), C.Series[I]);
        }
        Created.clear();
    }
}

// Three tokens a line make two series. Both captions carry the name, but the path goes into
// FileName of the last series alone; the first keeps NoNameData.
TEST_F(DataFileIo, NamesTheFileInCaptionsAndInTheLastSeriesOnly) {
    const std::string Path = Put("Mixed Case.prn", "1 2 3\r\n");
    const DataOpenResult Opened = Open(Path);
    ASSERT_EQ(Opened.Created.size(), 2u);
    EXPECT_EQ(Opened.Created[0]->Caption, "Series Number: 1   -   MIXED CASE.PRN");
    EXPECT_EQ(Opened.Created[1]->Caption, "Series Number: 2   -   MIXED CASE.PRN");
    EXPECT_EQ(Opened.Created[0]->FileName, NoNameData);
    EXPECT_EQ(Opened.Created[1]->FileName, Path);
}

TEST_F(DataFileIo, UnreadableFileClosesTheLastWindowAndNamesNothing) {
    const std::string Missing = PathOf("gone.prn");
    const std::string Folder = PathOf("folder.prn");
    std::filesystem::create_directory(Folder);
    // A missing file and a folder fail in different ways, the folder being there but not readable
    // as a file; both must give the same message.
    for (const std::string& Path : {Missing, Folder}) {
        SCOPED_TRACE(Path);
        // Made afresh in each pass. The handles of the pass before have closed their series by
        // then, which is why the captions expect numbers 1 and 2 both times.
        auto A = test::MakeSeries(2, {}), B = test::MakeSeries(2, {});
        Series* Targets[] = {A.get(), B.get()};
        const ReadDataResult Result = ReadDataFile(Targets, Path, 2);
        EXPECT_FALSE(Result.Ok);
        EXPECT_EQ(Result.Message, "The file " + Path + " has an incompatible format.");
        EXPECT_TRUE(Result.CloseLastWindow);
        EXPECT_EQ(B->FileName, NoNameData);
        EXPECT_EQ(A->Caption, "Series Number: 1");
        EXPECT_EQ(B->Caption, "Series Number: 2");
    }
}

// The count fails before there is anything to plan, so neither callback runs and the error comes
// back in ScanError, not as a plan message.
TEST_F(DataFileIo, FileThatCannotBeScannedCreatesNothing) {
    bool Planned = false, Shown = false;
    const std::string Path = PathOf("none.prn");
    const DataOpenResult Opened = OpenDataFile(
        Doc(), Path, [&](Series&) { Shown = true; }, [&](const DataOpenPlan&) { Planned = true; });
    EXPECT_EQ(Opened.ScanError, Path + ": No such file or directory");
    EXPECT_FALSE(Planned);
    EXPECT_FALSE(Shown);
    EXPECT_TRUE(Opened.Created.empty());
    EXPECT_TRUE(Doc().SeriesList().empty());
}

TEST(DataOpenPlan, SeriesAndRowLimits) {
    const std::string Series21 = "Sorry the number of series is LIMITED to 21.";
    const std::string Rows = "Sorry the number of rows is LIMITED to 1000000.";
    struct Case {
        // Open is the number of series already open, which takes room from the capacity of 21.
        int Lines, Tokens, Open;
        int Create, PlannedRows;
        std::string Message;
    };
    // The series made are the smaller of Tokens - 1 and 21 - Open, with a message if columns are
    // left out. With 4 tokens and 20 open, three Y columns meet one free place: one series and the
    // message. INT_MAX tokens with 5 open give 16, so the sum must not overflow. Too many rows
    // refuse the whole file, with zero series and zero rows.
    const Case Cases[] = {
        {3, 4, 20, 1, 3, Series21}, // three Y columns, room for one
        {3, 2, 20, 1, 3, ""},       // one Y column fits
        {3, 22, 0, 21, 3, ""},      // exactly the capacity
        {3, 23, 0, 21, 3, Series21},
        {3, 3, 21, 0, 3, Series21}, // no room at all
        {3, INT_MAX, 5, 16, 3, Series21},
        {3, 1, 0, 0, 3, ""}, // a single column: nothing, silently
        {3, 1, 21, 0, 3, ""},
        {0, 0, 0, 0, 0, ""}, // an empty file
        {1000000, 2, 0, 1, 1000000, ""},
        {1000001, 2, 0, 0, 0, Rows},
        {1000001, 30, 20, 0, 0, Rows}, // the rows refuse first
    };
    for (const Case& C : Cases) {
        const DataOpenPlan Plan = PlanDataOpen({C.Lines, C.Tokens}, C.Open);
        SCOPED_TRACE(std::to_string(C.Lines) + " lines, " + std::to_string(C.Tokens) + " tokens, " +
                     std::to_string(C.Open) + " open");
        EXPECT_EQ(Plan.SeriesToCreate, C.Create);
        EXPECT_EQ(Plan.Rows, C.PlannedRows);
        EXPECT_EQ(Plan.Message, C.Message);
        // The beep goes with the message: no message, no beep.
        EXPECT_EQ(Plan.Beep, !C.Message.empty());
    }
}

// With 20 series open, three Y columns have one place left. The plan callback must run before the
// series is made, so that the user reads of the limit first; the recorded events show the order.
TEST_F(DataFileIo, LimitMessageComesBeforeTheSeries) {
    std::vector<SeriesHandle> Open20;
    for (int I = 0; I < 20; ++I)
        Open20.push_back(Doc().MakeSeries(1));
    const std::string Path = Put("wide.prn", "1 2 3 4\r\n5 6 7 8\r\n");
    std::vector<std::string> Events;
    const DataOpenResult Opened = OpenDataFile(
        Doc(), Path,
        [&](Series& S) {
            Events.push_back("create");
            Keep(S);
        },
        [&](const DataOpenPlan& Plan) { Events.push_back(Plan.Message); });
    EXPECT_EQ(Events,
              (std::vector<std::string>{"Sorry the number of series is LIMITED to 21.", "create"}));
    ASSERT_EQ(Opened.Created.size(), 1u);
    EXPECT_EQ(Opened.Created[0]->SeriesNumber, 21);
    EXPECT_EQ(XY(*Opened.Created[0]), (Grid{{"1", "2"}, {"5", "6"}}));
    EXPECT_EQ(Beeps, 0); // the window layer beeps, as the plan says
}

// The first token of a line is X, so a file of single tokens has no Y column to make a series
// from. That counts as success with nothing made, not as an error.
TEST_F(DataFileIo, SingleColumnFileCreatesNothingAndSaysNothing) {
    const DataOpenResult Opened = Open(Put("one.prn", "1\r\n2\r\n3\r\n"));
    EXPECT_TRUE(Opened.ScanError.empty());
    EXPECT_TRUE(Opened.Created.empty());
    EXPECT_TRUE(Opened.Plan.Message.empty());
    EXPECT_FALSE(Opened.Plan.Beep);
}

TEST_F(DataFileIo, MoreLinesThanASeriesHoldsIsRefused) {
    std::string Text;
    // The loop includes MaxDataRows itself, which gives one line more than a series may hold.
    for (int I = 0; I <= MaxDataRows; ++I)
        Text += "1 2\n";
    const std::string Path = Put("long.prn", Text);
    DataFileShape Shape;
    std::string Error;
    ASSERT_TRUE(CountDataFile(Path, Shape, Error));
    EXPECT_EQ(Shape.Lines, MaxDataRows + 1);
    const DataOpenResult Opened = Open(Path);
    EXPECT_TRUE(Opened.Created.empty());
    EXPECT_EQ(Opened.Plan.Message, "Sorry the number of rows is LIMITED to 1000000.");
    EXPECT_TRUE(Opened.Plan.Beep);

    // The count stops there, however long the file goes on.
    Text.resize(MaxDataRows * 4); // exactly the limit: counted in full
    ASSERT_TRUE(CountDataFile(Put("limit.prn", Text), Shape, Error));
    EXPECT_EQ(Shape.Lines, MaxDataRows);
    // Three times the limit still counts as one line over it, which is enough for the plan to
    // refuse the file.
    ASSERT_TRUE(CountDataFile(Put("longer.prn", Text + Text + Text), Shape, Error));
    EXPECT_EQ(Shape.Lines, MaxDataRows + 1);
}

// A field cut in its digits is still a number, so "2.000000" reads as 2. Cut after the E it is
// none, and Y is empty while X stays. "3 " has lost its Y altogether, so its row is empty, X
// included.
TEST_F(DataFileIo, TruncatedFilesReadWhatTheyHold) {
    struct Case {
        std::string_view Text;
        Grid Rows;
    };
    const Case Cases[] = {
        {" 1.50000000000000E+0000  2.000000", {{"1.5", "2"}}},
        {" 1.50000000000000E+0000  2.0000000000E", {{"1.5", ""}}},
        {"1 2\r\n3 4\r", {{"1", "2"}, {"3", "4"}}},
        {"1 2\r\n3 ", {{"1", "2"}, {"", ""}}},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(std::string(C.Text));
        const DataOpenResult Opened = Open(Put("cut.prn", C.Text));
        ASSERT_EQ(Opened.Created.size(), 1u);
        EXPECT_TRUE(Opened.Read.Ok);
        EXPECT_EQ(XY(*Opened.Created[0]), C.Rows);
        Created.clear();
    }
}

TEST_F(DataFileIo, TenMegabyteLineReadsCleanly) {
    // Grows to a line of "1" and five million times " 2". That many Y columns are planned down to
    // the 21 series a document can hold.
    std::string Text = "1";
    while (Text.size() < 10'000'000)
        Text += " 2";
    Text += "\r\n3 4\r\n";
    const DataOpenResult Opened = Open(Put("wide.prn", Text));
    ASSERT_EQ(Opened.Created.size(), std::size_t(MaxSeries));
    EXPECT_EQ(Opened.Plan.Message, "Sorry the number of series is LIMITED to 21.");
    EXPECT_TRUE(Opened.Read.Ok);
    EXPECT_EQ(XY(*Opened.Created[0]), (Grid{{"1", "2"}, {"3", "4"}}));
    // The last series takes token 22 of a line. The second line has two tokens, so its row there
    // is empty, whereas the first series gets "3 4".
    EXPECT_EQ(XY(*Opened.Created[20]), (Grid{{"1", "2"}, {"", ""}}));

    // One run of ten million letters is a row of 64-character tokens.
    DataFileShape Shape;
    std::string Error;
    ASSERT_TRUE(CountDataFile(Put("run.prn", std::string(10'000'010, 'a') + "\r\n"), Shape, Error));
    EXPECT_EQ(Shape.Lines, 1);
    // 10000010 characters fill 156250 tokens of 64 and leave 10 over for one more, 156251 in all.
    EXPECT_EQ(Shape.MaxTokens, 10'000'010 / 64 + 1);
}

// Each field of a data file reads as DataTokenValue reads it alone: the
// short decimals the reader takes as it finds them, and every other token,
// in the text and in a file whose blocks end anywhere in the fields.
TEST_F(DataFileIo, EveryFieldReadsAsItsTokenAlone) {
    // Covers plain decimals, signs, bare points, exponents, broken numbers, values around the
    // empty marker and digit strings longer than the type can hold. The last two are 64 characters
    // long, the most that still reads as one token.
    const std::vector<std::string> Tokens = {"1",
                                             "-0",
                                             "+2.5",
                                             "1.049998",
                                             "-1.999996",
                                             ".5",
                                             "5.",
                                             "5.e3",
                                             "1e5",
                                             "1e5x",
                                             "1.5abc",
                                             "abc",
                                             "--1",
                                             "1e",
                                             "e5",
                                             "1.2.3",
                                             "0x10",
                                             " 1.23456789012345E+0003",
                                             "-1.23456789012345E-0003",
                                             "9.99999999999999999E+4930",
                                             "1.00000000000000E+4932",
                                             "1E+4932",
                                             "1e999999",
                                             "1e-5000",
                                             "1.2345678901234567890",
                                             "12345678901234567890123",
                                             "0.00000000000000000000000000000001",
                                             std::string(64, '7'),
                                             "1" + std::string(63, '0')};
    std::string Lines;
    for (std::size_t I = 0; I < Tokens.size(); ++I)
        Lines += Tokens[I] + " " + Tokens[Tokens.size() - 1 - I] + "\r\n";
    // Skipped is the number of rows ahead of the tokens; rows count from 1, hence the + 1.
    const auto Check = [&](const Series& S, std::size_t Skipped) {
        for (std::size_t I = 0; I < Tokens.size(); ++I) {
            SCOPED_TRACE(Tokens[I]);
            const int Row = int(Skipped + I) + 1;
            Extended X = 0, Y = 0;
            const bool XValid = DataTokenValue(Tokens[I], X);
            const bool YValid = DataTokenValue(Tokens[Tokens.size() - 1 - I], Y);
            ASSERT_EQ(S.DataCellKind(Series::ColX, Row),
                      XValid ? CellKind::Number : CellKind::Empty);
            ASSERT_EQ(S.DataCellKind(Series::ColY, Row),
                      YValid ? CellKind::Number : CellKind::Empty);
            Extended ReadX = 0, ReadY = 0;
            S.CellNumber(Series::ColX, Row, ReadX);
            S.CellNumber(Series::ColY, Row, ReadY);
            // Bits are compared so that -0 and 0 differ and the last digit counts. A cell without
            // a number must give zero, the value ReadX started with.
            ASSERT_EQ(test::Bits(ReadX), test::Bits(XValid ? X : 0));
            ASSERT_EQ(test::Bits(ReadY), test::Bits(YValid ? Y : 0));
        }
    };
    Check(*Read(Lines, 1)[0], 0);
    // Lines of "1 2" before, so that a block ends at every byte of the fields.
    const std::size_t Block = std::size_t(1) << 16, Filler = Block / 5;
    for (std::size_t Shift = 0; Shift < 80; ++Shift) {
        SCOPED_TRACE(Shift);
        // Blanks at the head of the text form neither a token nor a line, so the rows stay where
        // Check expects them whatever Shift is.
        std::string Text(Shift, ' ');
        for (std::size_t I = 0; I < Filler; ++I)
            Text += "1 2\r\n";
        Text += Lines;
        const std::string Path = Put("fields.prn", Text);
        const DataFileShape Shape = CountDataText(Text);
        Created.push_back(Doc().MakeSeries(Shape.Lines));
        Series* Targets[] = {Created.back().get()};
        ASSERT_TRUE(ReadDataFile(Targets, Path, Shape.Lines).Ok);
        Check(*Targets[0], Filler);
        Created.clear();
    }
}

// The file is read in blocks; whatever falls on a block edge (a token, a CR LF
// pair, the end mark) must read as it does from the whole text.
TEST_F(DataFileIo, BlockEdgesReadAsTheWholeText) {
    // An ASSERT in here leaves just the lambda, so the loop that calls it goes on to its next
    // text.
    auto Check = [&](const std::string& Text) {
        const DataFileShape FromText = CountDataText(Text);
        const std::string Path = Put("edge.prn", Text);
        DataFileShape FromFile;
        std::string Error;
        ASSERT_TRUE(CountDataFile(Path, FromFile, Error));
        ASSERT_EQ(FromFile.Lines, FromText.Lines);
        ASSERT_EQ(FromFile.MaxTokens, FromText.MaxTokens);
        // One token of the widest line is X, the others are Y columns; three are enough for the
        // comparison. Text without a Y column is compared by its count alone.
        const int Columns = std::min(FromText.MaxTokens - 1, 3);
        if (Columns < 1) return;
        auto Expected = Read(Text, Columns);
        std::vector<Series*> Targets;
        for (std::size_t I = 0; I < Expected.size(); ++I) {
            Created.push_back(Doc().MakeSeries(FromText.Lines));
            Targets.push_back(Created.back().get());
        }
        ASSERT_TRUE(ReadDataFile(Targets, Path, FromText.Lines).Ok);
        // The points themselves are compared, so the targets need no DataToGrid first.
        for (int I = 0; I < Columns; ++I)
            ASSERT_EQ(Targets[std::size_t(I)]->CurrentPoints(),
                      Expected[std::size_t(I)]->CurrentPoints());
        Created.clear();
    };
    // Holds what an edge could split: CR LF pairs, a run of 70 digits that is longer than one
    // token, and a lone CR right before the end mark. The two nines after the mark must not be
    // read.
    const std::string Tail = "2\r\n3 4\r\n" + std::string(70, '9') + " 5\r\n6 7 8\r\x1a 9 9\r\n";
    // Pad + 1 bytes stand before Tail, so byte 65536 moves through it from offset 89, just behind
    // the end mark at 88, down to the blanks before its first byte.
    for (std::size_t Pad = (1 << 16) - 90; Pad <= (1 << 16) + 2; ++Pad) {
        SCOPED_TRACE(Pad);
        Check("1" + std::string(Pad, ' ') + Tail);
    }
    // Junk of every byte value, with line ends of every kind now and then.
    std::mt19937 Rng(7);
    std::string Junk;
    // Three of the 41 values of Kind add a line end on purpose; the others add a single byte.
    std::uniform_int_distribution<int> Byte(0, 255), Kind(0, 40);
    while (Junk.size() < (1 << 20)) {
        switch (Kind(Rng)) {
        case 0:
            Junk += "\r\n";
            break;
        case 1:
            Junk += '\n';
            break;
        case 2:
            Junk += "1.5 -2e3 .5\r";
            break;
        default: {
            const char C = char(Byte(Rng));
            // Code 26 would end the file there, and the rest of the junk would go unread.
            if (C != 26) Junk += C;
        }
        }
    }
    Check(Junk);
}

// Here code 26 may occur, so how far the file reads is left open. What must hold is the limit on
// series and that each one has the planned number of rows.
TEST_F(DataFileIo, BinaryJunkOpensWithoutHarm) {
    std::mt19937 Rng(11);
    std::uniform_int_distribution<int> Byte(0, 255);
    std::string Junk(1 << 20, '\0');
    for (char& C : Junk)
        C = char(Byte(Rng));
    const DataOpenResult Opened = Open(Put("junk.prn", Junk));
    EXPECT_TRUE(Opened.ScanError.empty());
    EXPECT_LE(Opened.Created.size(), std::size_t(MaxSeries));
    for (Series* S : Opened.Created)
        EXPECT_EQ(S->MaxIndex, Opened.Plan.Rows);
}

TEST_F(DataFileIo, FailedSaveKeepsTheOldFileAndSaysWhy) {
    const std::string Path = Put("kept.prn", "old bytes\r\n");
    auto S = test::MakeSeries(3, {{"1", "2"}, {"3", "4"}});
    // Three rows make 147 bytes, so a fault after 60 strikes in the middle of the write, when some
    // lines have already gone out.
    SetSaveFaultAfterBytesForTesting(60);
    const WriteDataResult Full = WriteDataFile(*S, Path);
    EXPECT_FALSE(Full.Ok);
    EXPECT_EQ(Full.Error, Path + ": No space left on device");
    EXPECT_EQ(Contents(Path), "old bytes\r\n");
    // The series keeps its name: it is not in the file.
    EXPECT_EQ(S->FileName, NoNameData);
    EXPECT_EQ(S->Caption, "Series Number: 1");
    // Switched off again so that the next failure comes from the missing folder and nothing else.
    SetSaveFaultAfterBytesForTesting(-1);

    const std::string Nowhere = PathOf("no such folder/new.prn");
    const WriteDataResult Missing = WriteDataFile(*S, Nowhere);
    EXPECT_FALSE(Missing.Ok);
    EXPECT_EQ(Missing.Error, Nowhere + ": No such file or directory");
    EXPECT_FALSE(std::filesystem::exists(Nowhere));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Dir), {}), 1); // no leftovers
}

// A name not yet taken is written without a question, and so is an existing file whose name equals
// the series' own FileName exactly. Any other existing file is held back with a beep and the
// question.
TEST(DataSaveDecision, OverwriteOnlyOwnFileWithoutAsking) {
    struct Case {
        std::string Name, FileName;
        bool Exists, Write;
    };
    const Case Cases[] = {
        {"/d/new.prn", "NoName.prn", false, true},
        {"/d/data.prn", "/d/data.prn", true, true},
        {"/d/DATA.prn", "/d/data.prn", true, false}, // the comparison minds case
        {"/d/other.prn", "/d/data.prn", true, false},
    };
    for (const Case& C : Cases) {
        const DataOverwriteCheck Check = CheckDataOverwrite(C.Name, C.FileName, C.Exists);
        SCOPED_TRACE(C.Name);
        EXPECT_EQ(Check.Write, C.Write);
        EXPECT_EQ(Check.Beep, !C.Write);
        EXPECT_EQ(Check.Question,
                  C.Write ? "" : "The File  " + C.Name + "  already exists overwrite it?");
    }
}

// Just the last extension goes: "x.prn.bak" becomes "x.prn". A point in a folder name, as in
// "run.2", does not count as one, or the path would be cut in the middle.
TEST(DataSaveDecision, ProposedNameDropsTheExtension) {
    EXPECT_EQ(ProposedDataName("NoName.prn"), "NoName");
    EXPECT_EQ(ProposedDataName("/home/u/run.2/data.prn"), "/home/u/run.2/data");
    EXPECT_EQ(ProposedDataName("/home/u/run.2/data"), "/home/u/run.2/data");
    EXPECT_EQ(ProposedDataName("/d/x.prn.bak"), "/d/x.prn");
}

// Asks to stop at its StopAt-th report.
struct StoppingProgress final : TProgress {
    // Reports is raised before it is compared, so the first report is number 1 and the default
    // StopAt of 0 lets the work run through.
    int StopAt = 0, Reports = 0;
    std::uint64_t LastDone = 0, LastTotal = 0;
    bool Advance(std::uint64_t Done, std::uint64_t Total) override {
        LastDone = Done;
        LastTotal = Total;
        // False asks the caller to stop.
        return ++Reports != StopAt;
    }
};

// Stopped in the count or in the read, Open has made nothing; let run, it
// reports both passes over the file.
TEST_F(DataFileIo, AStoppedOpenMakesNothing) {
    std::string Text;
    // Each line has the empty marker as X, cut from EmptyLine with the blank after it, and then L
    // and -L as two Y columns. The file is long enough for several reports in each pass.
    for (int L = 0; L < 60000; ++L)
        Text += std::string(EmptyLine.substr(0, 24)) + FormatRealField(L) + " " +
                FormatRealField(-L) + "\r\n";
    const std::string Path = Put("long.prn", Text);
    for (const int StopAt : {1, 4}) {
        StoppingProgress Progress;
        Progress.StopAt = StopAt;
        bool Shown = false;
        // The stop comes out as an exception, so there is no result to look at; the document
        // itself must show that no series was left behind.
        EXPECT_THROW(OpenDataFile(
                         Doc(), Path, [&Shown](Series&) { Shown = true; }, nullptr, &Progress),
                     TCancelled);
        EXPECT_FALSE(Shown);
        EXPECT_TRUE(Doc().SeriesList().empty());
    }
    StoppingProgress Whole;
    const DataOpenResult Opened = OpenDataFile(
        Doc(), Path, [this](Series& S) { Keep(S); }, nullptr, &Whole);
    ASSERT_EQ(Opened.Created.size(), 2u);
    EXPECT_GE(Whole.Reports, 6);
    // The total covers the count and the read, each going over the whole file, hence twice its
    // size.
    EXPECT_EQ(Whole.LastTotal, 2 * Text.size());
    // L starts at 0 and rows at 1, so row 60000 holds L = 59999, negated in the second series.
    EXPECT_EQ(Opened.Created[1]->Cell(Series::ColY, 60000), "-59999");
}

} // namespace
} // namespace tessel
