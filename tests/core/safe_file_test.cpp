#include "core/safe_file.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace tessel {
namespace {

namespace fs = std::filesystem;

class SafeFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        Dir = fs::temp_directory_path() / ("tessel-safe-" + std::to_string(::getpid()));
        fs::remove_all(Dir);
        fs::create_directories(Dir);
    }
    void TearDown() override {
        SetSaveFaultAfterBytesForTesting(-1);
        fs::permissions(Dir, fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(Dir);
    }
    static std::string Read(const fs::path& P) {
        std::ifstream In(P, std::ios::binary);
        std::stringstream S;
        S << In.rdbuf();
        return S.str();
    }
    std::size_t EntryCount() const {
        return std::size_t(std::distance(fs::directory_iterator(Dir), fs::directory_iterator()));
    }
    fs::path Dir;
};

TEST_F(SafeFileTest, WritesAndReplaces) {
    const fs::path P = Dir / "a.prn";
    std::string Error;
    ASSERT_TRUE(SaveFileAtomically(P.string(), "first", Error)) << Error;
    EXPECT_EQ(Read(P), "first");
    ::chmod(P.c_str(), 0640);
    ASSERT_TRUE(SaveFileAtomically(P.string(), "second", Error)) << Error;
    EXPECT_EQ(Read(P), "second");
    EXPECT_EQ(fs::status(P).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(EntryCount(), 1u);
}

TEST_F(SafeFileTest, AFailingWriteKeepsTheOldFile) {
    const fs::path P = Dir / "a.gra";
    std::string Error;
    ASSERT_TRUE(SaveFileAtomically(P.string(), "old contents", Error));
    SetSaveFaultAfterBytesForTesting(3);
    EXPECT_FALSE(SaveFileAtomically(P.string(), "new contents that do not fit", Error));
    EXPECT_NE(Error.find("No space left on device"), std::string::npos) << Error;
    EXPECT_NE(Error.find(P.string()), std::string::npos) << Error;
    EXPECT_EQ(Read(P), "old contents");
    EXPECT_EQ(EntryCount(), 1u); // no temporary file left behind
    // A new file that fails is not created at all.
    EXPECT_FALSE(SaveFileAtomically((Dir / "b.gra").string(), "12345", Error));
    EXPECT_FALSE(fs::exists(Dir / "b.gra"));
}

TEST_F(SafeFileTest, UnwritableOrMissingFolderIsReported) {
    const fs::path P = Dir / "a.prn";
    std::string Error;
    ASSERT_TRUE(SaveFileAtomically(P.string(), "kept", Error));
    if (::geteuid() != 0) { // root writes anywhere
        fs::permissions(Dir, fs::perms::owner_write, fs::perm_options::remove);
        EXPECT_FALSE(SaveFileAtomically(P.string(), "lost?", Error));
        EXPECT_FALSE(Error.empty());
        fs::permissions(Dir, fs::perms::owner_write, fs::perm_options::add);
        EXPECT_EQ(Read(P), "kept");
    }
    EXPECT_FALSE(SaveFileAtomically((Dir / "gone" / "x.prn").string(), "x", Error));
    EXPECT_NE(Error.find("No such file or directory"), std::string::npos) << Error;
    EXPECT_FALSE(SaveFileAtomically(Dir.string(), "x", Error)); // a folder is not replaced
    EXPECT_TRUE(fs::is_directory(Dir));
}

TEST_F(SafeFileTest, AWriteProtectedFileIsNotReplaced) {
    const fs::path P = Dir / "kept.prn";
    std::string Error;
    ASSERT_TRUE(SaveFileAtomically(P.string(), "protected", Error));
    ::chmod(P.c_str(), 0444);
    EXPECT_FALSE(SaveFileAtomically(P.string(), "replaced?", Error));
    EXPECT_EQ(Error, P.string() + ": Permission denied");
    EXPECT_EQ(Read(P), "protected");
    EXPECT_EQ(EntryCount(), 1u);
    ::chmod(P.c_str(), 0644);
    EXPECT_TRUE(SaveFileAtomically(P.string(), "replaced", Error)) << Error;
    EXPECT_EQ(Read(P), "replaced");
}

TEST_F(SafeFileTest, FollowsASymbolicLink) {
    const fs::path Real = Dir / "real.txt", Link = Dir / "link.txt";
    std::string Error;
    ASSERT_TRUE(SaveFileAtomically(Real.string(), "one", Error));
    fs::create_symlink(Real, Link);
    ASSERT_TRUE(SaveFileAtomically(Link.string(), "two", Error)) << Error;
    EXPECT_TRUE(fs::is_symlink(Link));
    EXPECT_EQ(Read(Real), "two");
}

} // namespace
} // namespace tessel
