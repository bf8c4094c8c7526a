/*
 * Follows column roles from names or a typed list to the errors of imported series.
 * ErrorRoleOfName judges one name, DetectColumnRoles gives roles to a whole row of names, and
 * ParseColumnRoles reads a list from the command line. ApplyColumnRoles turns roles into the X, Y
 * and error columns of a TableImportChoice, which ImportTableText then uses, so it has to run
 * before the import. An error column belongs to the nearest Y before it; an X error ahead of the
 * first Y belongs to the X that the series share.
 */
#include "core/document.h"
#include "core/graph_file.h"
#include "core/number_parser.h"
#include "core/number_text.h"
#include "core/series.h"
#include "core/table_roles.h"
#include "test_support.h"

#include <optional>
#include <string>
#include <vector>

namespace tessel {
namespace {

using TableRolesTest = test::CoreTest;
using R = ColumnRole;

TEST_F(TableRolesTest, AColumnNameReadsAsAnErrorOfTheYBeforeItOrOfX) {
    struct Case {
        const char* Name;
        const char* YName;
        std::optional<ColumnRole> Role;
    };
    const std::optional<ColumnRole> None;
    // YName is the Y column before the tested one. Case and a unit in brackets do not count, so
    // "Temperature error (K)" belongs to "Temperature (K)". A bare word such as SD or dy needs no
    // matching name, but "pressure err" names another quantity and is refused for temp. A leading
    // d alone is not enough: depth is no error of y.
    const std::vector<Case> Cases = {
        {"u(y)", "y", R::YError},
        {"U(Temp)", "temp", R::YError},
        {"dY", "y", R::YError},
        {"dy", "counts", R::YError},
        {"dtemp", "Temp", R::YError},
        {"y_err", "y", R::YError},
        {"yerr", "signal", R::YError},
        {"sigma_y", "y", R::YError},
        {"Y \xC2\xB1 ", "Y", R::YError},
        {"\xC2\xB1", "rate", R::YError},
        {"+/-", "rate", R::YError},
        {"temp std", "temp", R::YError},
        {"Temperature error (K)", "Temperature (K)", R::YError},
        {"SD", "weight", R::YError},
        {"unc", "average", R::YError},
        {"sdev", "average", R::YError},
        {"Std. Dev.", "mass", R::YError},
        {"ERR", "v", R::YError},
        {"dy-", "y", R::YErrorLow},
        {"dy+", "y", R::YErrorHigh},
        {"err-", "y", R::YErrorLow},
        {"err+", "y", R::YErrorHigh},
        {"y_err-", "y", R::YErrorLow},
        {"lower", "y", R::YErrorLow},
        {"upper", "y", R::YErrorHigh},
        {"minus", "flux", R::YErrorLow},
        {"plus", "flux", R::YErrorHigh},
        {"flux error lower", "flux", R::YErrorLow},
        {"dx", "y", R::XError},
        {"u(t)", "y", R::XError}, // the X column is named t
        {"t err", "y", R::XError},
        {"xerr+", "y", R::XErrorHigh},
        {"dx-", "y", R::XErrorLow},
        // No error: another quantity's, or no error word at all.
        {"pressure err", "temp", None},
        {"y2", "y", None},
        {"ndays", "average", None},
        {"deseasonalized", "average", None},
        {"depth", "y", None},
        {"", "y", None},
        {"standard", "y", None},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        EXPECT_EQ(ErrorRoleOfName(C.Name, C.YName, "t"), C.Role);
    }
}

TEST_F(TableRolesTest, DetectedRolesGiveEachErrorToTheYBeforeIt) {
    struct Case {
        std::vector<std::string> Names;
        int XColumn;
        std::vector<ColumnRole> Roles;
    };
    // A Y takes one symmetric error or a low and high pair. In x, y, dy, err the second error
    // finds its place taken and becomes a Y of its own. In the CO2 table sdev goes to ndays, the Y
    // right before it, so unc after it is again a Y.
    const std::vector<Case> Cases = {
        {{"x", "y", "u(y)"}, 0, {R::X, R::Y, R::YError}},
        {{"x", "y", "dy", "y2", "dy2"}, 0, {R::X, R::Y, R::YError, R::Y, R::YError}},
        {{"x", "a", "b", "c"}, 0, {R::X, R::Y, R::Y, R::Y}}, // no error names: as always
        {{"", "", ""}, 0, {R::X, R::Y, R::Y}},
        {{"x", "y", "dy-", "dy+", "dx"}, 0, {R::X, R::Y, R::YErrorLow, R::YErrorHigh, R::XError}},
        // A Y error before any Y, a second error of one kind and a mix of
        // shapes are columns of their own.
        {{"x", "err", "y"}, 0, {R::X, R::Y, R::Y}},
        // An X error before the first Y is the shared X's.
        {{"t", "dt", "a", "da", "b"}, 0, {R::X, R::XError, R::Y, R::YError, R::Y}},
        {{"x", "x err-", "x err+", "y"}, 0, {R::X, R::XErrorLow, R::XErrorHigh, R::Y}},
        {{"x", "y", "dy", "err"}, 0, {R::X, R::Y, R::YError, R::Y}},
        {{"x", "y", "dy", "dy+"}, 0, {R::X, R::Y, R::YError, R::Y}},
        // X need not come first.
        {{"y", "dy", "time"}, 2, {R::Y, R::YError, R::X}},
        // NOAA's monthly CO2 table, as its header names it.
        {{"year", "month", "decimal date", "average", "deseasonalized", "ndays", "sdev", "unc"},
         2,
         {R::Y, R::Y, R::X, R::Y, R::Y, R::Y, R::YError, R::Y}},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(::testing::PrintToString(C.Names));
        EXPECT_EQ(DetectColumnRoles(C.Names, C.XColumn), C.Roles);
    }
}

TEST_F(TableRolesTest, RoleListsOfTheCommandLine) {
    struct Case {
        const char* List;
        std::vector<ColumnRole> Roles; // when it is good
        const char* Error;
    };
    // Role numbers in the messages count from 1. Blanks and case are ignored, and an empty list is
    // one empty role. A typed list is held to stricter rules than detected names: a dy without a y
    // before it or a second error of one kind is refused instead of becoming a Y.
    const std::vector<Case> Cases = {
        {"x,y,dy", {R::X, R::Y, R::YError}, ""},
        {" X , Y ,DY ", {R::X, R::Y, R::YError}, ""},
        {"skip,x,y,dy-,dy+,dx,y,dx-,dx+",
         {R::Skip, R::X, R::Y, R::YErrorLow, R::YErrorHigh, R::XError, R::Y, R::XErrorLow,
          R::XErrorHigh},
         ""},
        {"y,x,y", {R::Y, R::X, R::Y}, ""},
        {"x,y,dz", {}, "\"dz\" is no role (x y dy dx dy- dy+ dx- dx+ skip)"},
        {"x,,y", {}, "\"\" is no role (x y dy dx dy- dy+ dx- dx+ skip)"},
        {"", {}, "\"\" is no role (x y dy dx dy- dy+ dx- dx+ skip)"},
        {"y,dy", {}, "the roles name no x column"},
        {"x,y,x", {}, "the roles name more than one x column"},
        {"x,skip", {}, "the roles name no y column"},
        {"x,dy,y", {}, "dy (role 2) has no y before it"},
        {"x,dx,y,dy,y", {R::X, R::XError, R::Y, R::YError, R::Y}, ""},
        {"x,dx,dx-,y",
         {},
         "dx (role 2) and dx- (role 3) both give errors of the x every series shares"},
        {"x,y,dy,dy", {}, "dy (role 3) and dy (role 4) both give errors of the y of role 2"},
        {"x,y,dy+,skip,dy", {}, "dy+ (role 3) and dy (role 5) both give errors of the y of role 2"},
        {"x,y,dx,y,dx,dx-", {}, "dx (role 5) and dx- (role 6) both give errors of the y of role 4"},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.List);
        const ParsedRoles P = ParseColumnRoles(C.List);
        EXPECT_EQ(P.Error, C.Error);
        if (P.Error.empty()) {
            EXPECT_EQ(P.Roles, C.Roles);
        }
    }
}

TEST_F(TableRolesTest, RolesMakeASeriesPerYWithTheErrorsThatLandOnIt) {
    TableImportChoice Choice;
    // A leftover choice that ApplyColumnRoles has to replace, not add to.
    Choice.YColumns = {7};
    ApplyColumnRoles({R::Y, R::YError, R::X, R::Skip, R::Y, R::XErrorLow, R::YError, R::YError},
                     Choice);
    EXPECT_EQ(Choice.XColumn, 2);
    EXPECT_EQ(Choice.YColumns, std::vector<int>({0, 4}));
    using E = TableErrorColumn;
    // One list per entry of YColumns, in the same order: the Y in column 0 gets the error in
    // column 1, the Y in column 4 those in columns 5 and 6.
    const std::vector<std::vector<TableErrorColumn>> Errors = {
        {E{1, ColumnKind::YError}},
        {E{5, ColumnKind::XErrorLow}, E{6, ColumnKind::YError}}}; // the last dY repeats: left out
    EXPECT_EQ(Choice.Errors, Errors);
    // RoleUses tells why a role is left out: the first dY has no Y before it, the low error after
    // a symmetric one mixes shapes, and the last dY repeats a kind.
    EXPECT_EQ(RoleUses({R::X, R::YError, R::Y, R::YError, R::YErrorLow, R::YError}),
              std::vector<RoleUse>({RoleUse::Used, RoleUse::NoYBefore, RoleUse::Used, RoleUse::Used,
                                    RoleUse::Mixed, RoleUse::Repeated}));

    // X errors before the first Y go to every series without X errors of
    // its own.
    ApplyColumnRoles({R::X, R::XError, R::Y, R::Y, R::XErrorLow, R::XErrorHigh, R::Y, R::YError},
                     Choice);
    // The Y columns are now 2, 3 and 6. Column 3 has X errors of its own in 4 and 5 and so does
    // not take the shared column 1; column 6 has just a Y error and gets the shared X error listed
    // after it.
    const std::vector<std::vector<TableErrorColumn>> Shared = {
        {E{1, ColumnKind::XError}},
        {E{4, ColumnKind::XErrorLow}, E{5, ColumnKind::XErrorHigh}},
        {E{7, ColumnKind::YError}, E{1, ColumnKind::XError}}};
    EXPECT_EQ(Choice.Errors, Shared);
}

TEST_F(TableRolesTest, AnXErrorBeforeTheFirstYIsEverySeriesAndCountedOnce) {
    const std::string Text = "t,dt,a,b\n"
                             "1,0.5,10,20\n"
                             "2,-1,11,21\n";
    TableImportChoice Choice;
    Choice.Format = DetectTableFormat(Text);
    // Set by hand, so that the test does not rest on how this header is detected.
    Choice.Format.SkipLines = Choice.Format.NamesLine = 1;
    ApplyColumnRoles(DetectColumnRoles({"t", "dt", "a", "b"}, 0), Choice);
    const TableOpenResult Read = ImportTableText(Text, "run.csv", Choice, Doc(), nullptr);
    ASSERT_EQ(Read.Created.size(), 2u);
    // The -1 in dt reaches both series but is one cell of the table, so it counts once.
    EXPECT_EQ(Read.NegativeErrors, 1);
    for (const Series* S : Read.Created) {
        // ErrorShapes lists Y before X, so this means no Y errors and symmetric X errors.
        EXPECT_EQ(S->Errors(), (ErrorShapes{ErrorShape::None, ErrorShape::Symmetric}));
        Extended V = 0;
        ASSERT_TRUE(S->XSigma(1, V));
        EXPECT_EQ(V, 0.5L);
        // The negative error in row 2 was read as missing, so there is no sigma to give.
        EXPECT_FALSE(S->XSigma(2, V));
    }
}

TEST_F(TableRolesTest, AnImportWithErrorsKeepsThemToTheLastBitThroughTheGraphFile) {
    // NOAA's monthly table marks a missing deviation with -9.99, a missing
    // uncertainty with -0.99.
    const std::string Text = "date,average,sdev,unc\n"
                             "1958.2027,315.71,-9.99,-0.99\n"
                             "1974.3750,333.35,0.52,0.20\n"
                             "2023.0417,419.47,0.3333333333333333333,0.12\n";
    TableImportChoice Choice;
    Choice.Format = DetectTableFormat(Text);
    // Takes sdev as the low and unc as the high error to get an asymmetric pair, whatever the two
    // mean in the source.
    ApplyColumnRoles({R::X, R::Y, R::YErrorLow, R::YErrorHigh}, Choice);
    const TableOpenResult Read = ImportTableText(Text, "co2.csv", Choice, Doc(), nullptr);
    ASSERT_EQ(Read.Created.size(), 1u);
    EXPECT_EQ(Read.NegativeErrors, 2);
    EXPECT_EQ(Read.UnreadableCells, 0);
    EXPECT_EQ(LeftEmptyMessage(Read), "2 negative errors were read as missing.");
    const Series& S = *Read.Created[0];
    EXPECT_EQ(S.Errors(), (ErrorShapes{ErrorShape::Asymmetric, ErrorShape::None}));
    const int Low = S.ColumnOf(ColumnKind::YErrorLow), High = S.ColumnOf(ColumnKind::YErrorHigh);
    // The -9.99 and -0.99 of the first row are the two negatives counted above; their cells are
    // left empty.
    EXPECT_TRUE(S.CellEmpty(Low, 1));
    EXPECT_TRUE(S.CellEmpty(High, 1));
    Extended V = 0;
    ASSERT_TRUE(S.CellNumber(Low, 3, V));
    // Parsing the same digits with ParseNumber gives the value to expect, bit for bit, without
    // relying on how a literal is rounded.
    Extended Third = 0;
    ASSERT_TRUE(ParseNumber("0.3333333333333333333", Third));
    EXPECT_EQ(test::Bits(V), test::Bits(Third));
    ASSERT_TRUE(S.CellNumber(High, 2, V));
    EXPECT_EQ(V, 0.2L);
    EXPECT_EQ(S.Cell(High, 0), "           dY1+");

    // Writes the document out and reads it into a fresh one; comparing bits catches digits lost on
    // the way through the file.
    const std::string Saved = GraphFileText(Doc());
    TDocument Again;
    ASSERT_TRUE(ReadGraphText(Again, Saved).Ok);
    ASSERT_EQ(Again.SeriesList().size(), 1u);
    EXPECT_EQ(test::CellBitsOfColumns(*Again.SeriesList()[0]), test::CellBitsOfColumns(S));
    EXPECT_EQ(Again.SeriesList()[0]->Errors(), S.Errors());
}

TEST_F(TableRolesTest, TheMessagesOfCellsLeftEmpty) {
    // This local result hides the alias R for ColumnRole. Its fields are changed step by step, so
    // the later messages depend on the earlier assignments.
    TableOpenResult R;
    EXPECT_EQ(LeftEmptyMessage(R), "");
    R.NegativeErrors = 1;
    EXPECT_EQ(LeftEmptyMessage(R), "1 negative error was read as missing.");
    R.UnreadableCells = 3;
    EXPECT_EQ(LeftEmptyMessage(R),
              "3 cells could not be read as numbers.\n1 negative error was read as missing.");
    R.NegativeErrors = 0;
    EXPECT_EQ(LeftEmptyMessage(R), "3 cells could not be read as numbers.");
}

TEST_F(TableRolesTest, ATableWithoutErrorColumnsImportsAsBefore) {
    const std::string Text = "x,a,b\n1,2,3\n4,5,6\n";
    // ByRoles takes the path through names and roles, Plain the default Y columns; without error
    // names both must ask for the same import.
    TableImportChoice ByRoles, Plain;
    ByRoles.Format = Plain.Format = DetectTableFormat(Text);
    ApplyColumnRoles(DetectColumnRoles(TableColumnNames(Text, ByRoles.Format), 0), ByRoles);
    Plain.YColumns = DefaultYColumns(3, 0);
    EXPECT_EQ(ByRoles.YColumns, Plain.YColumns);
    // Two documents, so that neither import sees the series of the other and the file texts can be
    // compared whole.
    TDocument A, B;
    const TableOpenResult RA = ImportTableText(Text, "t.csv", ByRoles, A, nullptr);
    const TableOpenResult RB = ImportTableText(Text, "t.csv", Plain, B, nullptr);
    ASSERT_EQ(RA.Created.size(), 2u);
    EXPECT_FALSE(RA.Created[0]->Errors().Any());
    EXPECT_EQ(GraphFileText(A), GraphFileText(B));
}

} // namespace
} // namespace tessel
