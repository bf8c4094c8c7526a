/*
 * Checks small helpers of the user interface against fixed inputs: merged menu groups, help
 * contexts, menu text, window tiling, file names and screen width classes. Most tests walk a table
 * of cases, so a new case is one more row and not a new test. The tests share no state and can run
 * in any order. Those that create widgets need a QApplication to exist before they start.
 */
#include "ui/file_names.h"
#include "ui/mdi_tiling.h"
#include "ui/menu_groups.h"
#include "ui/program_state.h"

#include <QAction>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

namespace tessel::ui::test {
namespace {

// A child group takes the place of the frame group with the same number, and the result is ordered
// by number. Two child entries with one number both stay, in the order given.
TEST(MenuGroupsTest, ChildGroupsReplaceTheFramesAndAllStandInGroupOrder) {
    // Owns the actions until the test ends, because the groups and expected lists hold bare
    // pointers and are compared by address.
    std::vector<std::unique_ptr<QAction>> Owned;
    auto Make = [&](const char* Name) {
        Owned.push_back(std::make_unique<QAction>(QString::fromLatin1(Name)));
        return Owned.back().get();
    };
    QAction* FrameFile = Make("frame file");
    QAction* Prefer = Make("prefer");
    QAction* Window = Make("window");
    QAction* Help = Make("help");
    const TMenuGroups Frame{{1, FrameFile}, {3, Prefer}, {15, Window}, {20, Help}};

    QAction* ChildFile = Make("child file");
    QAction* Edit = Make("edit");
    QAction* Math = Make("math");
    QAction* Fit = Make("regression");
    QAction* Graph = Make("graph");
    QAction* Type = Make("type");
    QAction* SecondFile = Make("second file");

    struct Case {
        TMenuGroups Child;
        std::vector<QAction*> Expected;
    };
    // In the third case the child's numbers come unsorted as 9, 1, 7, 5, 2, 4. Merged with the
    // frame's 3, 15 and 20 they read 1, 2, 3, 4, 5, 7, 9, 15, 20, and the child supplies number 1.
    const std::vector<Case> Cases{
        {{}, {FrameFile, Prefer, Window, Help}},
        {{{1, ChildFile}, {2, Edit}}, {ChildFile, Edit, Prefer, Window, Help}},
        {{{9, Type}, {1, ChildFile}, {7, Graph}, {5, Fit}, {2, Edit}, {4, Math}},
         {ChildFile, Edit, Prefer, Math, Fit, Graph, Type, Window, Help}},
        {{{1, ChildFile}, {1, SecondFile}}, {ChildFile, SecondFile, Prefer, Window, Help}},
        {{{3, Edit}}, {FrameFile, Edit, Window, Help}},
    };
    for (const Case& C : Cases)
        EXPECT_EQ(MergeMenuGroups(Frame, C.Child), C.Expected);
}

// 0 stands for no context. HelpContextAround climbs from the object through its parents and takes
// the first context set, while HelpContextOf looks at the object alone and accepts null.
TEST(MenuGroupsTest, HelpContextsBelongToTheirObjectOrTheNearestParent) {
    QWidget Outer;
    auto* Inner = new QWidget(&Outer);
    auto* Innermost = new QWidget(Inner);
    EXPECT_EQ(HelpContextAround(Innermost), 0);
    SetHelpContext(&Outer, 550);
    EXPECT_EQ(HelpContextAround(Innermost), 550);
    SetHelpContext(Inner, 1500);
    EXPECT_EQ(HelpContextAround(Innermost), 1500);
    EXPECT_EQ(HelpContextOf(Innermost), 0);
    EXPECT_EQ(HelpContextOf(nullptr), 0);
}

// Qt reads a single ampersand in menu text as the mark of a shortcut letter and shows a doubled
// one as a plain ampersand.
TEST(MenuGroupsTest, LiteralTextDoublesAmpersands) {
    EXPECT_EQ(LiteralMenuText("R&D notes.txt"), "R&&D notes.txt");
    EXPECT_EQ(LiteralMenuText("plain"), "plain");
}

// Five windows tiled vertically make two columns of two and three windows. The second column's
// heights are 400 / 3 = 133, so its last window ends one pixel above the area's bottom edge.
TEST(TilingTest, WindowsFormColumnsWhenTiledVerticallyAndRowsWhenHorizontally) {
    const QRect Area(0, 0, 600, 400);
    struct Case {
        int Count;
        TileDirection Direction;
        std::vector<QRect> Expected;
    };
    const std::vector<Case> Cases{
        {0, TileDirection::Vertical, {}},
        {1, TileDirection::Vertical, {QRect(0, 0, 600, 400)}},
        {2, TileDirection::Vertical, {QRect(0, 0, 300, 400), QRect(300, 0, 300, 400)}},
        {2, TileDirection::Horizontal, {QRect(0, 0, 600, 200), QRect(0, 200, 600, 200)}},
        {3,
         TileDirection::Vertical,
         {QRect(0, 0, 200, 400), QRect(200, 0, 200, 400), QRect(400, 0, 200, 400)}},
        {5,
         TileDirection::Vertical,
         {QRect(0, 0, 300, 200), QRect(0, 200, 300, 200), QRect(300, 0, 300, 133),
          QRect(300, 133, 300, 133), QRect(300, 266, 300, 133)}},
        {5,
         TileDirection::Horizontal,
         {QRect(0, 0, 300, 200), QRect(300, 0, 300, 200), QRect(0, 200, 200, 200),
          QRect(200, 200, 200, 200), QRect(400, 200, 200, 200)}},
    };
    for (const Case& C : Cases)
        EXPECT_EQ(TileRects(C.Count, Area, C.Direction), C.Expected) << C.Count;
}

// Half of the width 100 is 50, so the second window starts at 10 + 50 = 60 and both keep the top
// edge 20.
TEST(TilingTest, AnAreaWithAnOffsetShiftsEveryPlace) {
    const auto Rects = TileRects(2, QRect(10, 20, 100, 50), TileDirection::Vertical);
    EXPECT_EQ(Rects, (std::vector<QRect>{QRect(10, 20, 50, 50), QRect(60, 20, 50, 50)}));
}

// The key is the last dot with up to three characters after it, so "run.prnx" gives ".PRN". A dot
// in a folder name does not count. ASCII letters turn to capitals, while the accented letter stays
// as it is and counts as one character, not two bytes.
TEST(FileNamesTest, OpenComparesAtMostFourCharactersOfTheLastExtension) {
    struct Case {
        const char* Name;
        const char* Key;
    };
    for (const Case& C : std::vector<Case>{{"/home/u/run.prn", ".PRN"},
                                           {"run.prnx", ".PRN"},
                                           {"RUN.Gra", ".GRA"},
                                           {"archive.tar.gra", ".GRA"},
                                           {"/home/u.v/noext", ""},
                                           {"noext", ""},
                                           {"x.p", ".P"},
                                           {"trailing.", "."},
                                           {"/data.dir/.gra", ".GRA"},
                                           {"caf\xc3\xa9.gr\xc3\xa4", ".GR\xc3\xa4"}})
        EXPECT_EQ(OpenExtensionKey(QString::fromUtf8(C.Name)), QString::fromUtf8(C.Key)) << C.Name;
}

TEST(FileNamesTest, NamesCrossToTheFileSystemAndBack) {
    const QString Name = QString::fromUtf8("/tmp/m\xc3\xa9sures.prn");
    EXPECT_EQ(FromFileSystemName(ToFileSystemName(Name)), Name);
}

// The rows hold both edges of the classes: 699 still gives 640 and 700 already gives 800. The
// lowest class reaches down to 320 at least, and 1600 holds for 3840 too.
TEST(ProgramStateTest, ScreenWidthClassesFollowTheScreenWidth) {
    struct Case {
        int Width;
        int Class;
    };
    for (const Case& C : std::vector<Case>{{320, 640},
                                           {699, 640},
                                           {700, 800},
                                           {899, 800},
                                           {900, 1024},
                                           {1099, 1024},
                                           {1100, 1152},
                                           {1199, 1152},
                                           {1200, 1280},
                                           {1299, 1280},
                                           {1300, 1600},
                                           {3840, 1600}})
        EXPECT_EQ(ScreenWidthClassFor(C.Width), C.Class) << C.Width;
}

} // namespace
} // namespace tessel::ui::test
