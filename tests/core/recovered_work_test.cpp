/*
 * Checks the phrase that names the work held in a recovered snapshot. A table pairs the chart's
 * file name and unsaved flag, its series and the open texts with the expected wording, and one
 * loop builds a manifest from each row and compares the result.
 */
#include "core/recovered_work.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tessel::test {
namespace {

// Sets just the fields the table varies; the others keep their defaults.
SnapshotSeries SeriesOf(const std::string& DataFile, bool Unsaved) {
    SnapshotSeries S;
    S.DataFileName = DataFile;
    S.Unsaved = Unsaved;
    return S;
}

SnapshotText TextOf(const std::string& FileName, bool Unsaved) {
    SnapshotText T;
    T.FileName = FileName;
    T.Unsaved = Unsaved;
    return T;
}

TEST(RecoveredWorkTest, NamesTheChartAndTheTextsThatHoldUnsavedWork) {
    struct Case {
        std::string GraphFile;
        bool GraphUnsaved;
        std::vector<SnapshotSeries> Series;
        std::vector<SnapshotText> Texts;
        std::string Expected;
    };
    // An unsaved series makes its chart count as unsaved even when the chart's own flag is false.
    // The chart then brings in its named data files, saved ones too: b.prn, listed twice, appears
    // once, and NoName.prn is left out. Texts called NoName.txt come last as "a new text", or as a
    // count when there are several.
    const std::vector<Case> Cases{
        {"/home/ann/climate.gra", true, {SeriesOf("NoName.prn", false)}, {}, "climate.gra"},
        {"NoName.gra", false, {SeriesOf("NoName.prn", true)}, {}, "an unsaved chart"},
        {"NoName.gra",
         false,
         {SeriesOf("/data/b.prn", true), SeriesOf("NoName.prn", true),
          SeriesOf("/data/b.prn", false), SeriesOf("/old/c.prn", false)},
         {},
         "an unsaved chart with b.prn and c.prn"},
        // A saved chart beside an unsaved text is not named.
        {"/home/ann/climate.gra",
         false,
         {SeriesOf("NoName.prn", false)},
         {TextOf("/home/ann/notes.txt", true), TextOf("/home/ann/old.txt", false)},
         "notes.txt"},
        {"NoName.gra",
         false,
         {SeriesOf("/data/b.prn", true)},
         {TextOf("NoName.txt", true), TextOf("/tmp/latin.txt", true)},
         "an unsaved chart with b.prn, latin.txt and a new text"},
        {"NoName.gra",
         false,
         {},
         {TextOf("NoName.txt", true), TextOf("NoName.txt", true), TextOf("NoName.txt", true)},
         "3 new texts"},
        // Nothing marked unsaved: everything the snapshot holds.
        {"/home/ann/climate.gra",
         false,
         {SeriesOf("NoName.prn", false)},
         {TextOf("/home/ann/notes.txt", false)},
         "climate.gra and notes.txt"},
        // Chart settings changed with no series open.
        {"NoName.gra", true, {}, {}, "an unsaved chart"},
    };
    for (const Case& C : Cases) {
        SnapshotManifest M;
        M.GraphFileName = C.GraphFile;
        M.GraphUnsaved = C.GraphUnsaved;
        M.Series = C.Series;
        M.Texts = C.Texts;
        // Names appear without their folders, as in climate.gra for /home/ann/climate.gra.
        EXPECT_EQ(RecoveredWorkNames(M), C.Expected);
    }
}

} // namespace
} // namespace tessel::test
