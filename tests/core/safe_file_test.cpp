#include "core/safe_file.h"
#include "save_fault.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <random>
#include <sstream>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace tessel {
namespace {

namespace fs = std::filesystem;

class SafeFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test programs running at the same time out of each other's folder;
        // what an ended process with the same id left there is deleted first.
        Dir = fs::temp_directory_path() / ("tessel-safe-" + std::to_string(::getpid()));
        fs::remove_all(Dir);
        fs::create_directories(Dir);
    }
    void TearDown() override {
        // The fault setting outlives the test object, so it is switched off here, or the next
        // test's saves would fail too. Write permission has to be back before the folder can be
        // emptied.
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
    std::size_t TempCount() const {
        std::size_t Count = 0;
        for (const fs::directory_entry& E : fs::directory_iterator(Dir))
            if (IsSaveTempName(E.path().filename().string())) ++Count;
        return Count;
    }
    // The id of a process that has ended and been reaped.
    static pid_t EndedProcess() {
        const pid_t Child = ::fork();
        // _exit ends the child at once, without running the test program's exit handlers or
        // flushing its copied output buffers. Waiting for it in the parent matters as well: until
        // it is reaped, its id still belongs to a zombie and would look like a running process.
        if (Child == 0) ::_exit(0);
        ::waitpid(Child, nullptr, 0);
        return Child;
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
    // Mode 0640 was set on the old file between the saves, so the replacement has to take it over
    // instead of getting the mode of a new file.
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

// Pieces are written in order, whatever their sizes; a producer that fails
// part-way, or a disk that fills after the first pieces, leaves the old file.
TEST_F(SafeFileTest, AFileMadeInPiecesIsSavedWholeOrNotAtAll) {
    const fs::path P = Dir / "a.gra";
    // 1.5 MiB, so that the 1 MiB fault set further down strikes inside this piece, after "head "
    // has been accepted. The empty piece before it must add nothing and must not end the file.
    const std::string Long(3 << 19, 'x');
    const std::vector<std::string> Pieces = {"head ", "", Long, "tail"};
    const auto Produce = [&Pieces](const SavePieceWriter& Write) {
        for (const std::string& Piece : Pieces)
            Write(Piece);
    };
    std::string Error;
    ASSERT_TRUE(SaveFileAtomically(P.string(), Produce, Error)) << Error;
    EXPECT_EQ(Read(P), "head " + Long + "tail");

    ASSERT_TRUE(SaveFileAtomically(P.string(), "old", Error));
    struct Failure {};
    const auto FailAfterAPiece = [&Long](const SavePieceWriter& Write) {
        Write(Long);
        throw Failure{};
    };
    EXPECT_THROW(SaveFileAtomically(P.string(), FailAfterAPiece, Error), Failure);
    EXPECT_EQ(Read(P), "old");
    EXPECT_EQ(EntryCount(), 1u);

    SetSaveFaultAfterBytesForTesting(std::int64_t(1) << 20);
    EXPECT_FALSE(SaveFileAtomically(P.string(), Produce, Error));
    EXPECT_EQ(Error, P.string() + ": No space left on device");
    EXPECT_EQ(Read(P), "old");
    EXPECT_EQ(EntryCount(), 1u);
}

TEST_F(SafeFileTest, UnwritableOrMissingFolderIsReported) {
    const fs::path P = Dir / "a.prn";
    std::string Error;
    ASSERT_TRUE(SaveFileAtomically(P.string(), "kept", Error));
    if (::geteuid() != 0) { // root writes anywhere
        // Only the folder loses write permission, not the file. A new entry cannot be made there,
        // so the save has to fail even though the file itself could be written.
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

// Renaming over a file needs write permission for its folder and not for the file, so a save that
// swaps in a temporary file would succeed here unless it looked at the target's own mode.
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
    // Replacing by the name given would have put a regular file where the link was; the link has
    // to survive and the file it points to has to change.
    EXPECT_TRUE(fs::is_symlink(Link));
    EXPECT_EQ(Read(Real), "two");
}

TEST_F(SafeFileTest, WhatIsNoRegularFileIsNotReplaced) {
    const fs::path Fifo = Dir / "pipe.gra", DeviceLink = Dir / "null.prn",
                   SocketPath = Dir / "s.gra";
    ASSERT_EQ(::mkfifo(Fifo.c_str(), 0644), 0);
    fs::create_symlink("/dev/null", DeviceLink);
    const int Socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un Address{};
    Address.sun_family = AF_UNIX;
    // Copying one byte less than the array holds leaves a final zero from the initialisation
    // above, since copy adds no terminator. The bind that follows creates the socket's entry in
    // the folder.
    SocketPath.string().copy(Address.sun_path, sizeof Address.sun_path - 1);
    ASSERT_EQ(::bind(Socket, reinterpret_cast<sockaddr*>(&Address), sizeof Address), 0);
    const struct {
        fs::path Target;
        fs::file_type Type;
        const char* Reason;
    } Cases[] = {
        {Fifo, fs::file_type::fifo, "a FIFO"},
        {DeviceLink, fs::file_type::character, "a device"},
        {"/dev/null", fs::file_type::character, "a device"},
        {SocketPath, fs::file_type::socket, "a socket"},
    };
    const std::size_t Entries = EntryCount();
    for (const auto& C : Cases) {
        std::string Error;
        EXPECT_FALSE(SaveFileAtomically(C.Target.string(), "chart", Error)) << C.Target;
        EXPECT_EQ(Error, C.Target.string() + ": Not a regular file (" + C.Reason + ")");
        // status follows links, so for the link this is the type of the device behind it; the link
        // itself is checked after the loop.
        EXPECT_EQ(fs::status(C.Target).type(), C.Type) << C.Target;
    }
    EXPECT_TRUE(fs::is_symlink(DeviceLink));
    EXPECT_EQ(EntryCount(), Entries);
    ::close(Socket);
}

TEST_F(SafeFileTest, TheLongestLegalNamesSave) {
    // 255 bytes is the usual limit for one file name on Linux. A temporary name made by adding to
    // the target's name would exceed it, and the second save covers replacing a file with such a
    // name.
    for (const std::size_t Length : {241u, 255u}) {
        const fs::path P = Dir / (std::string(Length - 4, 'n') + ".gra");
        std::string Error;
        ASSERT_TRUE(SaveFileAtomically(P.string(), "first", Error)) << Length << " " << Error;
        ASSERT_TRUE(SaveFileAtomically(P.string(), "second", Error)) << Length << " " << Error;
        EXPECT_EQ(Read(P), "second");
        fs::remove(P);
    }
    EXPECT_EQ(EntryCount(), 0u);
}

// A temporary file made a while ago.
void Age(const fs::path& P, int Seconds) {
    const timespec Then{::time(nullptr) - Seconds, 0};
    const timespec Times[2] = {Then, Then};
    ASSERT_EQ(::utimensat(AT_FDCWD, P.c_str(), Times, AT_SYMLINK_NOFOLLOW), 0) << P;
}

std::string TempName(const std::string& Host, pid_t Pid, const char* Tail = "a1B2c3") {
    return ".tessel-save-" + Host + "-" + std::to_string(Pid) + "-" + Tail;
}

TEST_F(SafeFileTest, ASaveRemovesOnlyTheTemporaryFilesThatKilledSavesOfTheUserLeftHere) {
    const std::string Host = SaveTempHost();
    const pid_t Ended = EndedProcess();
    const std::string Dead = TempName(Host, Ended);
    // A save of this host that is still going on, or was killed moments ago.
    const std::string Running = TempName(Host, ::getppid()), Own = TempName(Host, ::getpid()),
                      Recent = TempName(Host, Ended, "r3c3nt");
    // A save of another host writing into a folder shared over the network,
    // and one of an older version, which names no host.
    const std::string OtherHost = TempName(Host + "x", Ended),
                      Older = ".tessel-save-" + std::to_string(Ended) + "-a1B2c3";
    const std::string NotOurs[] = {".tessel-save-x-a1B2c3", ".tessel-save-12-abc", "chart.gra"};
    for (const std::string& Name : {Dead, Running, Own, Recent, OtherHost, Older})
        std::ofstream(Dir / Name) << "half a save";
    for (const std::string& Name : NotOurs)
        std::ofstream(Dir / Name) << "someone's";
    for (const std::string& Name : {Dead, Running, Own, OtherHost, Older})
        Age(Dir / Name, 120);
    // Another user's, when this test may make one.
    const std::string Others = TempName(Host, Ended, "0th3rs");
    std::ofstream(Dir / Others) << "another user's save";
    Age(Dir / Others, 120);
    const bool OthersMade = ::lchown((Dir / Others).c_str(), 65534, 65534) == 0;
    EXPECT_TRUE(IsSaveTempName(Dead));
    EXPECT_TRUE(IsSaveTempName(Older));
    EXPECT_FALSE(IsSaveTempName(NotOurs[0]));
    std::string Error;
    ASSERT_TRUE(SaveFileAtomically((Dir / "new.gra").string(), "saved", Error)) << Error;
    EXPECT_FALSE(fs::exists(Dir / Dead));
    for (const std::string& Name : {Running, Own, Recent, OtherHost, Older})
        EXPECT_TRUE(fs::exists(Dir / Name)) << Name;
    for (const std::string& Name : NotOurs)
        EXPECT_TRUE(fs::exists(Dir / Name)) << Name;
    EXPECT_EQ(fs::exists(Dir / Others), OthersMade);
    // The save's own temporary file carries this host's name.
    EXPECT_EQ(TempCount(), std::size_t(5 + OthersMade));
    // Saving into another folder leaves this one alone.
    fs::create_directory(Dir / "other");
    const std::string Dead2 = TempName(Host, EndedProcess(), "zzzzzz");
    std::ofstream(Dir / Dead2) << "half a save";
    Age(Dir / Dead2, 120);
    ASSERT_TRUE(SaveFileAtomically((Dir / "other" / "x.gra").string(), "x", Error)) << Error;
    EXPECT_TRUE(fs::exists(Dir / Dead2));
}

// A link planted by another user in a folder that everyone may write, with
// the sticky bit (as /tmp): the save refuses it, as the kernel refuses to
// follow it, and the file it leads to stays as it was. The user's own links
// there, and every link elsewhere, are followed. Needs root to plant a link
// of another user's (lchown).
TEST_F(SafeFileTest, ASaveFollowsNoLinkAnotherUserPlantedInASharedFolder) {
    const fs::path Shared = Dir / "shared", Home = Dir / "home";
    fs::create_directories(Shared);
    fs::create_directories(Home);
    ASSERT_EQ(::chmod(Shared.c_str(), 01777), 0);
    const fs::path Precious = Home / "precious.txt";
    std::ofstream(Precious) << "the victim's own";
    const fs::path Planted = Shared / "report.gra", Mine = Shared / "mine.gra";
    fs::create_symlink(Precious, Planted);
    fs::create_symlink(Home / "mine.txt", Mine);
    if (::geteuid() != 0 || ::lchown(Planted.c_str(), 65534, 65534) != 0)
        GTEST_SKIP() << "planting another user's link needs root";
    std::string Error;
    EXPECT_FALSE(SaveFileAtomically(Planted.string(), "replaced", Error));
    EXPECT_EQ(Error, Planted.string() + ": Permission denied (a link owned by another user)");
    EXPECT_EQ(Read(Precious), "the victim's own");
    EXPECT_TRUE(fs::is_symlink(Planted));
    // A chain that passes through the planted link is refused too.
    const fs::path Chain = Shared / "chain.gra";
    fs::create_symlink(Planted, Chain);
    EXPECT_FALSE(SaveFileAtomically(Chain.string(), "replaced", Error));
    EXPECT_EQ(Read(Precious), "the victim's own");
    // The user's own link is followed.
    ASSERT_TRUE(SaveFileAtomically(Mine.string(), "mine", Error)) << Error;
    EXPECT_EQ(Read(Home / "mine.txt"), "mine");
    // The same link of another user's in a folder that is not shared, or in
    // a shared one that is not sticky, is followed.
    for (const mode_t Mode : {mode_t(0755), mode_t(0777)}) {
        ASSERT_EQ(::chmod(Shared.c_str(), Mode), 0);
        EXPECT_TRUE(SaveFileAtomically(Planted.string(), "followed", Error)) << Error;
        EXPECT_EQ(Read(Precious), "followed");
    }
    // In the shared sticky folder, a link of the folder's owner is followed.
    ASSERT_EQ(::chmod(Shared.c_str(), 01777), 0);
    ASSERT_EQ(::chown(Shared.c_str(), 65534, 65534), 0);
    EXPECT_TRUE(SaveFileAtomically(Planted.string(), "owner's", Error)) << Error;
    EXPECT_EQ(Read(Precious), "owner's");
}

// A process saving the same file over and over is killed at random moments:
// the file is always the old or a new version whole, and the temporary files
// the killed saves leave are gone after the next save once they are a minute
// old.
TEST_F(SafeFileTest, SavesKilledAtRandomMomentsLeaveTheOldOrTheNewFileAndNoTemporaryFile) {
    const fs::path Target = Dir / "chart.gra";
    const std::string Versions[] = {std::string(1 << 20, 'a') + "end a",
                                    std::string(1 << 20, 'b') + "end b"};
    const std::string First = "the first version";
    std::string Error;
    ASSERT_TRUE(SaveFileAtomically(Target.string(), First, Error)) << Error;
    std::mt19937 Random(20261221);
    std::uniform_int_distribution<int> Delay(0, 6000); // microseconds
    constexpr int Kills = 240;
    int LeftTemp = 0, Replaced = 0;
    for (int Round = 0; Round < Kills; ++Round) {
        const pid_t Child = ::fork();
        ASSERT_GE(Child, 0);
        if (Child == 0) {
            std::string ChildError;
            for (unsigned I = 0;; ++I)
                SaveFileAtomically(Target.string(), Versions[I % 2], ChildError);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(Delay(Random)));
        ::kill(Child, SIGKILL);
        ::waitpid(Child, nullptr, 0);
        const std::string Now = Read(Target);
        ASSERT_TRUE(Now == First || Now == Versions[0] || Now == Versions[1])
            << "round " << Round << ": " << Now.size() << " bytes";
        if (Now != First) ++Replaced;
        // At most the one of the save just killed: each save clears the
        // ones before, once they are old enough.
        const std::size_t Temps = TempCount();
        ASSERT_LE(Temps, 1u) << "round " << Round;
        LeftTemp += int(Temps);
        for (const fs::directory_entry& E : fs::directory_iterator(Dir))
            if (IsSaveTempName(E.path().filename().string())) Age(E.path(), 120);
    }
    ASSERT_TRUE(SaveFileAtomically(Target.string(), "after the kills", Error)) << Error;
    EXPECT_EQ(Read(Target), "after the kills");
    EXPECT_EQ(TempCount(), 0u);
    EXPECT_EQ(EntryCount(), 1u);
    // The kills did land inside saves, and saves did finish between them.
    EXPECT_GT(LeftTemp, 0);
    EXPECT_GT(Replaced, 0);
    RecordProperty("KillsLeavingATemporaryFile", LeftTemp);
    std::printf("%d kills, %d left a temporary file, %d found the file replaced\n", Kills, LeftTemp,
                Replaced);
}

} // namespace
} // namespace tessel
