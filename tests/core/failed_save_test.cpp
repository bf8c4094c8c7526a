// Every writer of the core against every way a save can fail: the old file
// stays byte for byte, nothing is left beside it, the error names the file
// and the system's reason, the program keeps its old idea of the file, and a
// save once the folder is sound again writes the whole file.

#include "core/config_file.h"
#include "core/data_file.h"
#include "core/graph_file.h"
#include "core/graph_settings.h"
#include "core/series.h"
#include "failing_folder.h"
#include "test_support.h"

#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

namespace tessel {
namespace {

using test::FailingFolder;
using test::SaveFault;

struct SaveRun {
    bool Ok = false;
    std::string Error;
};

class FailedSaveTest;

// One writer as the test drives it.
struct CoreWriter {
    const char* Name;
    const char* FileName;
    // Gives the writer something to save and puts the old file it is to replace.
    void (*Prepare)(FailedSaveTest&, const FailingFolder&);
    // The bytes the next save writes.
    std::string (*Bytes)(FailedSaveTest&);
    // Again: the save the user makes once the error was seen and mended.
    SaveRun (*Save)(FailedSaveTest&, const std::string& Path, bool Again);
    // What the program believes about its file; a failed save leaves it alone.
    std::string (*Believed)(FailedSaveTest&);
};

void PrintTo(const CoreWriter& W, std::ostream* Out) {
    *Out << W.Name;
}

using Param = std::tuple<CoreWriter, SaveFault>;

class FailedSaveTest : public test::CoreTest, public ::testing::WithParamInterface<Param> {
public:
    SeriesHandle A, B;
    Preferences Before;
};

// Long enough that the file is more than a page: a full disk with one page
// left cuts it short.
constexpr int Rows = 200;

const CoreWriter DataFile{
    "DataFile",
    "run.prn",
    [](FailedSaveTest& T, const FailingFolder& F) {
        auto Old = test::MakeSeries(3, {{"7", "8"}});
        F.Put("run.prn", DataFileBytes(*Old));
        T.A = test::MakeSeries(Rows, {{"1", "2"}, {"3", "4.5"}});
    },
    [](FailedSaveTest& T) { return DataFileBytes(*T.A); },
    [](FailedSaveTest& T, const std::string& Path, bool) {
        const WriteDataResult R = WriteDataFile(*T.A, Path);
        return SaveRun{R.Ok, R.Error};
    },
    [](FailedSaveTest& T) { return T.A->FileName + "|" + T.A->Caption; },
};

const CoreWriter GraphFile{
    "GraphFile",
    "chart.gra",
    [](FailedSaveTest& T, const FailingFolder& F) {
        auto Old = test::MakeSeries(2, {{"7", "8"}}); // the document's only series
        F.Put("chart.gra", GraphFileText(Doc()));
        T.A = test::MakeSeries(Rows, {{"1", "2"}});
        T.B = test::MakeSeries(Rows, {{"5", "6"}});
        Doc().GraphSettings.TitTop1 = "After the failure";
    },
    [](FailedSaveTest&) { return GraphFileText(Doc()); },
    [](FailedSaveTest&, const std::string& Path, bool) {
        const GraphWriteResult R = WriteGraphFile(Doc(), Path);
        return SaveRun{R.Ok, R.Error};
    },
    [](FailedSaveTest&) { return Doc().GraphFileName + "|" + GraphCaption(Doc()); },
};

void PrepareConfig(FailedSaveTest& T, const FailingFolder& F) {
    F.Put("tessel.cfg", "500\r\n3\r\n");
    ASSERT_FALSE(LoadConfig(F.PathOf("tessel.cfg"), Doc()).Failed);
    T.Before = PreferencesOf(Doc());
    Doc().MaxDataIndex = 42;
}

const CoreWriter Config{
    "SaveConfig",
    "tessel.cfg",
    PrepareConfig,
    [](FailedSaveTest&) { return ConfigText(PreferencesOf(Doc())); },
    [](FailedSaveTest&, const std::string& Path, bool) {
        SaveRun R;
        R.Ok = SaveConfig(Path, Doc(), R.Error);
        return R;
    },
    // The new values stay in force.
    [](FailedSaveTest&) { return ConfigText(PreferencesOf(Doc())); },
};

const CoreWriter ConfigIfChanged{
    "SaveConfigIfChanged",
    "tessel.cfg",
    PrepareConfig,
    [](FailedSaveTest&) { return ConfigText(PreferencesOf(Doc())); },
    [](FailedSaveTest& T, const std::string& Path, bool Again) {
        // Again: the dialog opened once more and OK pressed without a change.
        const Preferences Opened = Again ? PreferencesOf(Doc()) : T.Before;
        SaveRun R;
        const ConfigSaveOutcome Outcome = SaveConfigIfChanged(Opened, Doc(), Path, R.Error);
        EXPECT_NE(Outcome, ConfigSaveOutcome::Unchanged);
        R.Ok = Outcome == ConfigSaveOutcome::Saved;
        return R;
    },
    [](FailedSaveTest&) { return ConfigText(PreferencesOf(Doc())); },
};

TEST_P(FailedSaveTest, KeepsTheOldFileReportsTheReasonAndClaimsNothing) {
    const auto& [W, Fault] = GetParam();
    FailingFolder F(Fault);
    const std::string Path = F.PathOf(W.FileName);
    W.Prepare(*this, F);
    const std::string Old = FailingFolder::Read(Path);
    const std::string New = W.Bytes(*this);
    ASSERT_NE(New, Old);
    const std::string Believed = W.Believed(*this);
    if (!F.Break(New.size())) GTEST_SKIP() << F.WhyNot();
    SCOPED_TRACE(F.How());

    const SaveRun Failed = W.Save(*this, Path, false);
    EXPECT_FALSE(Failed.Ok);
    F.ExpectReported(Failed.Error, Path);
    F.ExpectNothingSaved(W.FileName, Fault == SaveFault::FolderVanished
                                         ? std::nullopt
                                         : std::optional<std::string>(Old));
    EXPECT_EQ(W.Believed(*this), Believed);

    F.Repair();
    const SaveRun Saved = W.Save(*this, Path, true);
    ASSERT_TRUE(Saved.Ok) << Saved.Error;
    EXPECT_TRUE(FailingFolder::Read(Path) == New) << "the file saved afterwards is not whole";
}

std::string CaseName(const ::testing::TestParamInfo<Param>& Info) {
    return std::string(std::get<0>(Info.param).Name) + "_" +
           test::SaveFaultName(std::get<1>(Info.param));
}

INSTANTIATE_TEST_SUITE_P(Writers, FailedSaveTest,
                         ::testing::Combine(::testing::Values(DataFile, GraphFile),
                                            ::testing::ValuesIn(test::EverySaveFault())),
                         CaseName);
// The configuration file is two short lines.
INSTANTIATE_TEST_SUITE_P(ConfigWriters, FailedSaveTest,
                         ::testing::Combine(::testing::Values(Config, ConfigIfChanged),
                                            ::testing::ValuesIn(test::SaveFaultsOfASmallFile())),
                         CaseName);

} // namespace
} // namespace tessel
