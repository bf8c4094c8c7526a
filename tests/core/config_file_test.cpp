/*
 * Checks the two-line preferences text from finding its file, through reading it, to writing it
 * back. Load cases are tables whose rows go through the file reader and the text reader, into the
 * document and into a separate Preferences value, so that the four routes cannot drift apart. The
 * save tests compare an earlier copy of the preferences with the document and look at the bytes on
 * disk afterwards. They also set a write fault, a state that lives outside the fixture and has to
 * be switched off again before later tests save.
 */
#include "core/config_file.h"
#include "core/graph_settings.h"
#include "core/safe_file.h"
#include "save_fault.h"
#include "test_support.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <span>
#include <sstream>
#include <unistd.h>

namespace tessel {
namespace {

namespace fs = std::filesystem;

// One input and what has to be in place after reading it. A failed row expects 10 and 1, because a
// failed load puts the defaults in both values and does not leave the old ones.
struct LoadCase {
    const char* Name;
    // A string with its own length, not a char pointer, so that a row may hold a zero byte. The
    // binary junk row starts with one and passes its length of 6 explicitly.
    std::string Bytes;
    bool Failed;
    std::int32_t MaxDataIndex, BarWidth;
};

class ConfigFileTest : public test::CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        // The process id keeps two runs at the same time apart. Tests within one process share the
        // name, which is why the folder is removed before it is created.
        Dir = fs::temp_directory_path() / ("tessel-config-" + std::to_string(::getpid()));
        fs::remove_all(Dir);
        fs::create_directories(Dir);
        Path = (Dir / "tessel.cfg").string();
    }
    void TearDown() override {
        // Also reached when a failed ASSERT leaves a test early, so a fault set there does not
        // spoil the saves of the next test.
        SetSaveFaultAfterBytesForTesting(-1);
        fs::remove_all(Dir);
        CoreTest::TearDown();
    }
    void Write(const std::string& Bytes) const {
        // Binary mode keeps CR and LF exactly as given on any platform. The stream closes when the
        // function returns, so the bytes are on disk before a reader opens the file.
        std::ofstream Out(Path, std::ios::binary);
        Out << Bytes;
    }
    // A file that cannot be opened gives an empty string here, so a test that cares about the
    // difference checks fs::exists as well.
    std::string Read() const {
        std::ifstream In(Path, std::ios::binary);
        std::stringstream S;
        S << In.rdbuf();
        return S.str();
    }
    std::string IncompatibleMessage() const {
        return "The file " + Path + " has an incompatible format.";
    }
    // LoadConfig of a file holding the bytes, and ReadConfigText of them,
    // give the result of the case, into the document and into preferences
    // of their own alike.
    void ExpectBothReaders(std::span<const LoadCase> Cases) {
        for (const LoadCase& C : Cases) {
            for (const bool FromFile : {true, false}) {
                // Valid values that differ from the defaults 10 and 1, so that a default in the
                // result must have been put there by the reader. The text "500\r\n" has to give
                // 500 and 1, not 500 and 7.
                Doc().MaxDataIndex = 77;
                Doc().BarWidth = 7;
                if (FromFile) Write(C.Bytes);
                // The text reader opens no file here; it takes Path to name it in its message,
                // which has to be the same as that of the file reader.
                const ConfigLoadResult R =
                    FromFile ? LoadConfig(Path, Doc()) : ReadConfigText(C.Bytes, Path, Doc());
                const std::string Name = std::string(C.Name) + (FromFile ? ", file" : ", text");
                EXPECT_EQ(R.Failed, C.Failed) << Name;
                // The message follows Failed alone. A number that is out of range is replaced
                // without a word.
                EXPECT_EQ(R.Message, C.Failed ? IncompatibleMessage() : "") << Name;
                EXPECT_EQ(Doc().MaxDataIndex, C.MaxDataIndex) << Name;
                EXPECT_EQ(Doc().BarWidth, C.BarWidth) << Name;
                // Starts from the same 77 and 7 as the document, so the same expected numbers hold
                // for both targets.
                Preferences Values{77, 7};
                const ConfigLoadResult Own =
                    FromFile ? LoadConfig(Path, Values) : ReadConfigText(C.Bytes, Path, Values);
                EXPECT_EQ(Own.Failed, R.Failed) << Name;
                EXPECT_EQ(Own.Message, R.Message) << Name;
                EXPECT_EQ(Values, (Preferences{C.MaxDataIndex, C.BarWidth})) << Name;
            }
        }
    }
    fs::path Dir;
    std::string Path;
};

// A null Override stands for a variable that is not set. An empty one has to give the same result.
struct PathCase {
    const char* Program;
    const char* Override;
    const char* Expected;
};

TEST(ConfigFilePath, ReplacesTheExtensionUnlessOverridden) {
    // The extension is looked for in the last part of the path, after a dot that does not start
    // the name. So "/opt/tessel.d/tessel" keeps the dot of its folder, "tessel.v1.7" loses just
    // ".7", and ".tessel" has no extension and becomes ".tessel.cfg".
    const PathCase Cases[] = {
        {"/usr/bin/tessel", nullptr, "/usr/bin/tessel.cfg"},
        {"/opt/tessel/tessel.exe", nullptr, "/opt/tessel/tessel.cfg"},
        {"/opt/tessel.d/tessel", nullptr, "/opt/tessel.d/tessel.cfg"},
        {"/home/u/tessel.v1.7", nullptr, "/home/u/tessel.v1.cfg"},
        {"/home/u/.tessel", nullptr, "/home/u/.tessel.cfg"},
        {"tessel.", nullptr, "tessel.cfg"},
        {"tessel", nullptr, "tessel.cfg"},
        {"/usr/bin/tessel", "/srv/etc/my settings.cfg", "/srv/etc/my settings.cfg"},
        {"/usr/bin/tessel", "", "/usr/bin/tessel.cfg"},
    };
    for (const PathCase& C : Cases)
        EXPECT_EQ(ConfigFilePath(C.Program, C.Override), C.Expected)
            << C.Program << " / " << (C.Override ? C.Override : "(unset)");
}

TEST(ConfigFilePath, ReadsTheEnvironment) {
    // The pointer from getenv may go stale once setenv changes the variable, so the text is copied
    // first. After that Outer serves only to tell set from unset.
    const char* Outer = std::getenv(ConfigPathVariable);
    const std::string Saved = Outer ? Outer : "";
    ::setenv(ConfigPathVariable, "/tmp/elsewhere.cfg", 1);
    EXPECT_EQ(ConfigFilePathFromEnvironment("/usr/bin/tessel"), "/tmp/elsewhere.cfg");
    ::unsetenv(ConfigPathVariable);
    EXPECT_EQ(ConfigFilePathFromEnvironment("/usr/bin/tessel"), "/usr/bin/tessel.cfg");
    // Nothing is needed when the variable was unset at the start, as the unsetenv above has left
    // it that way.
    if (Outer) ::setenv(ConfigPathVariable, Saved.c_str(), 1);
}

// The file beside the program while it can be kept there, the user's folder
// otherwise; TESSEL_CONFIG above both.
TEST_F(ConfigFileTest, LivesBesideTheProgramOnlyWhereItCanBeWritten) {
    const fs::path Open = Dir / "open";
    const fs::path Locked = Dir / "locked";
    const fs::path LockedWithFile = Dir / "locked-with-file";
    for (const fs::path& Folder : {Open, Locked, LockedWithFile})
        fs::create_directories(Folder);
    // The file has to be put in before the folder loses its write permission below.
    std::ofstream(LockedWithFile / "tessel.cfg") << "20\r\n2\r\n";
    std::ofstream(Dir / "plain-file") << "x";
    fs::permissions(Locked, fs::perms::owner_read | fs::perms::owner_exec);
    // Without write permission no new file can be made in the folder, but a file already there can
    // still be opened for writing. That is why this folder expects the place beside the program
    // and the empty locked one expects the user's folder.
    fs::permissions(LockedWithFile, fs::perms::owner_read | fs::perms::owner_exec);
    // The super-user writes into any folder: there a locked one is an open one.
    const bool LocksHold = ::access(Locked.c_str(), W_OK) != 0;
    const std::string User = (Dir / "user").string();
    struct Case {
        fs::path Program;
        const char* Override;
        std::string Expected;
        bool NeedsLocks;
    };
    const Case Cases[] = {
        {Open / "tessel", nullptr, (Open / "tessel.cfg").string(), false},
        {Open / "tessel", "/srv/my.cfg", "/srv/my.cfg", false},
        {Open / "tessel", "", (Open / "tessel.cfg").string(), false},
        {Dir / "missing" / "tessel", nullptr, User + "/tessel.cfg", false},
        {Dir / "plain-file" / "tessel.exe", nullptr, User + "/tessel.cfg", false},
        {Locked / "tessel", nullptr, User + "/tessel.cfg", true},
        {Locked / "tessel", "/srv/my.cfg", "/srv/my.cfg", false},
        {LockedWithFile / "tessel", nullptr, (LockedWithFile / "tessel.cfg").string(), false},
    };
    for (const Case& C : Cases) {
        // Skips the one row whose result rests on the lock. The other rows hold for the super-user
        // too.
        if (C.NeedsLocks && !LocksHold) continue;
        EXPECT_EQ(ConfigFileLocation(C.Program.string(), C.Override, User), C.Expected)
            << C.Program << " / " << (C.Override ? C.Override : "(unset)");
    }
    // Deleting a folder's content needs write permission on that folder, so without these two
    // calls TearDown could not remove the file in it.
    fs::permissions(Locked, fs::perms::owner_all);
    fs::permissions(LockedWithFile, fs::perms::owner_all);
}

TEST_F(ConfigFileTest, AMissingFileKeepsTheValuesAndCreatesNothing) {
    const ConfigLoadResult R = LoadConfig(Path, Doc());
    // A missing file is no failure and has no message, unlike a path that exists but cannot be
    // read, which gives both.
    EXPECT_FALSE(R.Failed);
    EXPECT_EQ(R.Message, "");
    EXPECT_EQ(Doc().MaxDataIndex, 10);
    EXPECT_EQ(Doc().BarWidth, 1);
    EXPECT_FALSE(fs::exists(Path));
}

TEST_F(ConfigFileTest, LoadRules) {
    // Two kinds of bad number differ. A whole number out of range takes its default by itself and
    // the load succeeds: "10001\r\n4\r\n" gives 10 and 4. Text that is no whole number fails the
    // load and resets both: "500\r\nthree\r\n" gives 10 and 1. In the same way a second line that
    // is absent takes the default, while one that is there but blank fails.
    const LoadCase Cases[] = {
        {"as written", "500\r\n3\r\n", false, 500, 3},
        {"upper limits", "10000\r\n10\r\n", false, 10000, 10},
        {"lower limits", "1\r\n1\r\n", false, 1, 1},
        {"both out of range", "0\r\n11\r\n", false, 10, 1},
        {"each by itself", "10001\r\n4\r\n", false, 10, 4},
        {"negative", "-5\r\n-1\r\n", false, 10, 1},
        {"beyond 64 bits", "99999999999999999999999\r\n7\r\n", false, 10, 7},
        {"lone line feeds, no last line end", "500\n3", false, 500, 3},
        {"lone carriage returns", "500\r3\r", false, 500, 3},
        {"blanks, tabs and a plus sign", "  +500 \t\r\n 3 \r\n", false, 500, 3},
        {"lines after the second", "500\r\n3\r\nnot a number\r\n", false, 500, 3},
        {"letters", "abc\r\n3\r\n", true, 10, 1},
        {"letters on line 2", "500\r\nthree\r\n", true, 10, 1},
        {"empty file", "", true, 10, 1},
        {"one line only", "500\r\n", false, 500, 1},
        {"one line without its line end", "500", false, 500, 1},
        {"one line out of range", "0\r\n", false, 10, 1},
        {"one line of letters", "abc\r\n", true, 10, 1},
        {"an empty second line", "500\r\n\r\n", true, 10, 1},
        {"a second line of blanks", "500\r\n  ", true, 10, 1},
        {"blank first line", "\r\n500\r\n3\r\n", true, 10, 1},
        {"two numbers on a line", "500 3\r\n3\r\n", true, 10, 1},
        {"a real", "5.5\r\n3\r\n", true, 10, 1},
        {"a sign alone", "+\r\n3\r\n", true, 10, 1},
        {"end-of-file mark after line 1",
         "500\r\n\x1a"
         "3\r\n",
         false, 500, 1},
        {"end-of-file mark starting line 1",
         "\x1a"
         "500\r\n3\r\n",
         true, 10, 1},
        {"binary junk", std::string("\x00\xff\x7f\r\n\x01", 6), true, 10, 1},
    };
    ExpectBothReaders(Cases);
    // Reading reports through its result and makes no sound, even for the rows that fail.
    EXPECT_EQ(Beeps, 0);
}

// Only the first ConfigHeadLimit bytes are read: a second line is known
// whole when its line end, or the end of the file, lies within them.
TEST_F(ConfigFileTest, TheReadLimitCutsOnlyAfterTheSecondLine) {
    const std::size_t Limit = ConfigHeadLimit;
    // Leaves room for 8 bytes. "500\r\n3\r\n" fills them exactly, and so does "   500\r\n", after
    // which a second line would start just beyond the limit.
    const std::string Pad(Limit - 8, ' '); // blanks that start line 1
    const LoadCase Cases[] = {
        {"file of exactly the limit", Pad + "500\r\n3\r\n", false, 500, 3},
        {"line end of line 2 within the limit", Pad + "500\r\n3\r\nx", false, 500, 3},
        {"line 2 runs past the limit", Pad + "500\r\n312\r\n", true, 10, 1},
        {"line 2 ends with the file at the limit", Pad + "500\r\n312", false, 500, 1},
        {"line 1 runs past the limit", std::string(Limit + 1, '7'), true, 10, 1},
        {"line 1 ends with the file at the limit", Pad + "     500", false, 500, 1},
        {"line 2 begins beyond the limit", Pad + "   500\r\n3\r\n", true, 10, 1},
    };
    ExpectBothReaders(Cases);
}

TEST_F(ConfigFileTest, AnUnreadableFileFails) {
    fs::create_directory(Path); // exists, but cannot be read as a file
    Doc().MaxDataIndex = 77;
    Doc().BarWidth = 7;
    const ConfigLoadResult R = LoadConfig(Path, Doc());
    EXPECT_TRUE(R.Failed);
    EXPECT_EQ(R.Message, IncompatibleMessage());
    EXPECT_EQ(Doc().MaxDataIndex, 10);
    EXPECT_EQ(Doc().BarWidth, 1);
}

TEST_F(ConfigFileTest, ALongTailAfterTheTwoLinesIsIgnored) {
    Write("250\r\n6\r\n" + std::string(300000, 'x'));
    const ConfigLoadResult R = LoadConfig(Path, Doc());
    EXPECT_FALSE(R.Failed);
    EXPECT_EQ(Doc().MaxDataIndex, 250);
    EXPECT_EQ(Doc().BarWidth, 6);
}

TEST_F(ConfigFileTest, SavedFileReadsBack) {
    EXPECT_EQ(ConfigText({500, 3}), "500\r\n3\r\n");
    Doc().MaxDataIndex = 10000;
    Doc().BarWidth = 10;
    std::string Error;
    ASSERT_TRUE(SaveConfig(Path, Doc(), Error)) << Error;
    EXPECT_EQ(Read(), "10000\r\n10\r\n");
    // A fresh document no longer holds 10000 and 10, so the values compared below must have come
    // from the file.
    NewTestDocument();
    EXPECT_FALSE(LoadConfig(Path, Doc()).Failed);
    EXPECT_EQ(PreferencesOf(Doc()), (Preferences{10000, 10}));
}

TEST_F(ConfigFileTest, RewrittenOnlyWhenAValueChanged) {
    // A copy taken before the edits. It stays as it was while the document changes, and the save
    // compares the two.
    const Preferences Before = PreferencesOf(Doc());
    std::string Error;
    EXPECT_EQ(SaveConfigIfChanged(Before, Doc(), Path, Error), ConfigSaveOutcome::Unchanged);
    EXPECT_FALSE(fs::exists(Path));

    // The first box rejected, the second changed: the file is still written.
    EXPECT_FALSE(ReadPreferenceBox(Doc(), "10001", MaxDataIndexLimit, Doc().MaxDataIndex));
    EXPECT_TRUE(ReadPreferenceBox(Doc(), "4", BarWidthLimit, Doc().BarWidth));
    EXPECT_EQ(Beeps, 1);
    EXPECT_EQ(SaveConfigIfChanged(Before, Doc(), Path, Error), ConfigSaveOutcome::Saved) << Error;
    // The file is written as a whole, so the unchanged first value appears as well.
    EXPECT_EQ(Read(), "10\r\n4\r\n");

    // Typing the same value again is no change.
    const Preferences Now = PreferencesOf(Doc());
    EXPECT_TRUE(ReadPreferenceBox(Doc(), "4", BarWidthLimit, Doc().BarWidth));
    // Marks the file: a save that touched it would replace this text with "10\r\n4\r\n".
    Write("left alone\r\n");
    EXPECT_EQ(SaveConfigIfChanged(Now, Doc(), Path, Error), ConfigSaveOutcome::Unchanged);
    EXPECT_EQ(Read(), "left alone\r\n");
}

TEST_F(ConfigFileTest, AFailedSaveKeepsTheOldFileAndTheNewValues) {
    Write("500\r\n3\r\n");
    ASSERT_FALSE(LoadConfig(Path, Doc()).Failed);
    const Preferences Before = PreferencesOf(Doc());
    Doc().MaxDataIndex = 42;
    // The new text "42\r\n3\r\n" has 7 bytes, so the fault strikes in the middle of it. The old
    // file must still be whole afterwards, which rules out writing straight over it.
    SetSaveFaultAfterBytesForTesting(2);
    std::string Error;
    EXPECT_EQ(SaveConfigIfChanged(Before, Doc(), Path, Error), ConfigSaveOutcome::Failed);
    EXPECT_NE(Error.find(Path), std::string::npos) << Error;
    EXPECT_EQ(Read(), "500\r\n3\r\n");
    EXPECT_EQ(Doc().MaxDataIndex, 42);
    EXPECT_EQ(Doc().BarWidth, 3);

    // OK again without a change tries once more, and only until it worked.
    SetSaveFaultAfterBytesForTesting(-1);
    // Both sides of the comparison are equal here, so the values alone give no reason to write.
    // The save happens because the earlier failure is remembered.
    EXPECT_EQ(SaveConfigIfChanged(PreferencesOf(Doc()), Doc(), Path, Error),
              ConfigSaveOutcome::Saved);
    EXPECT_EQ(Read(), "42\r\n3\r\n");
    Write("left alone\r\n");
    EXPECT_EQ(SaveConfigIfChanged(PreferencesOf(Doc()), Doc(), Path, Error),
              ConfigSaveOutcome::Unchanged);
    EXPECT_EQ(Read(), "left alone\r\n");
}

TEST_F(ConfigFileTest, OnlyTheValuesThatFailedAreTriedAgainAndOnlyInTheirFile) {
    Doc().MaxDataIndex = 42;
    SetSaveFaultAfterBytesForTesting(0);
    std::string Error;
    // The empty braces give default Preferences. They differ from a document that holds 42, so a
    // save is tried and its failure remembered.
    EXPECT_EQ(SaveConfigIfChanged({}, Doc(), Path, Error), ConfigSaveOutcome::Failed);
    SetSaveFaultAfterBytesForTesting(-1);
    // Values read from a graph file since then are not the user's to keep.
    Doc().MaxDataIndex = 43;
    // From here on the preferences passed in equal those of the document, so nothing but the
    // remembered failure could cause a write. It must not do so for other values, for another
    // path, or for a new document that happens to hold 42 again.
    EXPECT_EQ(SaveConfigIfChanged(PreferencesOf(Doc()), Doc(), Path, Error),
              ConfigSaveOutcome::Unchanged);
    Doc().MaxDataIndex = 42;
    const std::string Other = (Dir / "other.cfg").string();
    EXPECT_EQ(SaveConfigIfChanged(PreferencesOf(Doc()), Doc(), Other, Error),
              ConfigSaveOutcome::Unchanged);
    EXPECT_FALSE(fs::exists(Path));
    NewTestDocument();
    Doc().MaxDataIndex = 42;
    EXPECT_EQ(SaveConfigIfChanged(PreferencesOf(Doc()), Doc(), Path, Error),
              ConfigSaveOutcome::Unchanged);
    EXPECT_FALSE(fs::exists(Path));
}

TEST_F(ConfigFileTest, SavingIntoAMissingFolderFails) {
    std::string Error;
    Doc().MaxDataIndex = 20;
    // Saving does not create the missing folder; it fails and names the full path in the error.
    const std::string Nowhere = (Dir / "no such folder" / "tessel.cfg").string();
    EXPECT_EQ(SaveConfigIfChanged({}, Doc(), Nowhere, Error), ConfigSaveOutcome::Failed);
    EXPECT_NE(Error.find(Nowhere), std::string::npos) << Error;
}

// Value is what the caller's variable holds afterwards. In a rejected row that is the 33 it
// started with.
struct BoxCase {
    const char* Text;
    std::int32_t Limit;
    bool Stored;
    std::int32_t Value;
};

TEST_F(ConfigFileTest, PreferenceBoxes) {
    // The last row is 2 to the power of 32, plus 1. Cut to 32 bits it would be 1 and pass, so the
    // range has to be checked on the whole number.
    const BoxCase Cases[] = {
        {"500", MaxDataIndexLimit, true, 500},
        {" 10000 ", MaxDataIndexLimit, true, 10000},
        {"1", BarWidthLimit, true, 1},
        {"10", BarWidthLimit, true, 10},
        {"", MaxDataIndexLimit, false, 33},
        {"   ", MaxDataIndexLimit, false, 33},
        {"0", MaxDataIndexLimit, false, 33},
        {"10001", MaxDataIndexLimit, false, 33},
        {"11", BarWidthLimit, false, 33},
        {"-2", BarWidthLimit, false, 33},
        {"2.5", BarWidthLimit, false, 33},
        {"5x", BarWidthLimit, false, 33},
        {"4294967297", MaxDataIndexLimit, false, 33},
    };
    int Rejected = 0;
    for (const BoxCase& C : Cases) {
        std::int32_t Value = 33;
        EXPECT_EQ(ReadPreferenceBox(Doc(), C.Text, C.Limit, Value), C.Stored)
            << '"' << C.Text << '"';
        EXPECT_EQ(Value, C.Value) << '"' << C.Text << '"';
        // Beeps runs on through the loop, so it is compared with a running total: one beep for a
        // rejected text and none for a stored one.
        Rejected += C.Stored ? 0 : 1;
        EXPECT_EQ(Beeps, Rejected) << '"' << C.Text << '"';
    }
}

} // namespace
} // namespace tessel
