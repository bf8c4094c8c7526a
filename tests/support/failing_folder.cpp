/*
 * Provides a scratch folder in which saving a file fails in a chosen way, and checks that the
 * failure did no damage. A test puts its old file there, calls Break with the size of the coming
 * save, lets the save fail and then checks the folder and the message. Break uses a real fault
 * where the system permits one and otherwise may fall back on the save code's byte-count hook;
 * How_ and WhyNot_ record what was done or why it could not be. Repair and the destructor undo the
 * fault, guided by Mounted_ and Protection_.
 */
#include "failing_folder.h"

#include "core/safe_file.h"
#include "save_fault.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <ostream>
#include <sstream>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tessel::test {

namespace fs = std::filesystem;

namespace {

// Large enough for any old file a test puts there (a screen-sized bitmap),
// small enough to fill in a moment.
constexpr const char* TmpfsOptions = "size=8m,mode=0700";
// Fill creates this file and Repair deletes it again, so both must use the same name.
constexpr const char* FillerName = "filler";

// sysconf gives -1 when it has no answer; 4096 then stands in.
std::size_t PageSize() {
    const long Size = ::sysconf(_SC_PAGESIZE);
    return Size > 0 ? std::size_t(Size) : 4096;
}

// These faults act on a whole file system, so they get a small one of their own. The others work
// in an ordinary folder.
bool NeedsTmpfs(SaveFault Fault) {
    return Fault == SaveFault::DiskFull || Fault == SaveFault::DiskFullAfterAPage ||
           Fault == SaveFault::ReadOnlyFolder;
}

// The attribute flags of a folder, through an open descriptor.
bool ChangeImmutable(const fs::path& Folder, bool On, int& Code) {
    const int Fd = ::open(Folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (Fd < 0) {
        Code = errno;
        return false;
    }
    int Flags = 0;
    // The current flags are read first so that just the immutable bit changes and the folder keeps
    // its others.
    bool Ok = ::ioctl(Fd, FS_IOC_GETFLAGS, &Flags) == 0;
    if (Ok) {
        Flags = On ? (Flags | FS_IMMUTABLE_FL) : (Flags & ~FS_IMMUTABLE_FL);
        Ok = ::ioctl(Fd, FS_IOC_SETFLAGS, &Flags) == 0;
    }
    // errno is copied before close, which may overwrite it.
    if (!Ok) Code = errno;
    ::close(Fd);
    return Ok;
}

} // namespace

const std::vector<SaveFault>& EverySaveFault() {
    static const std::vector<SaveFault> All{
        SaveFault::DiskFull,       SaveFault::DiskFullAfterAPage, SaveFault::CutAtFirstByte,
        SaveFault::CutHalfway,     SaveFault::CutOneShort,        SaveFault::ReadOnlyFolder,
        SaveFault::FolderVanished,
    };
    return All;
}

// A file of at most one page still fits into the room that DiskFullAfterAPage leaves, so that
// fault cannot make a small save fail.
const std::vector<SaveFault>& SaveFaultsOfASmallFile() {
    static const std::vector<SaveFault> Small = [] {
        std::vector<SaveFault> All = EverySaveFault();
        std::erase(All, SaveFault::DiskFullAfterAPage);
        return All;
    }();
    return Small;
}

const char* SaveFaultName(SaveFault Fault) {
    switch (Fault) {
    case SaveFault::DiskFull:
        return "DiskFull";
    case SaveFault::DiskFullAfterAPage:
        return "DiskFullAfterAPage";
    case SaveFault::CutAtFirstByte:
        return "CutAtFirstByte";
    case SaveFault::CutHalfway:
        return "CutHalfway";
    case SaveFault::CutOneShort:
        return "CutOneShort";
    case SaveFault::ReadOnlyFolder:
        return "ReadOnlyFolder";
    case SaveFault::FolderVanished:
        return "FolderVanished";
    }
    // Reached just for a value outside the enumeration.
    return "?";
}

// GoogleTest picks this function up by its name and argument type and shows the fault's name in
// its messages.
void PrintTo(SaveFault Fault, std::ostream* Out) {
    *Out << SaveFaultName(Fault);
}

FailingFolder::FailingFolder(SaveFault Fault) : Fault_(Fault) {
    std::string Template = (fs::temp_directory_path() / "tessel-fault-XXXXXX").string();
    // mkdtemp replaces the six X in place, so it needs the string's own writable buffer. If it
    // fails, Folder_ stays empty, which the destructor takes as nothing to clean up.
    if (::mkdtemp(Template.data()) == nullptr) {
        ADD_FAILURE() << "no scratch folder: " << std::strerror(errno);
        return;
    }
    Folder_ = Template;
    // A failed mount is not a test failure here: Mounted_ stays false and Break or Protect look
    // for another way.
    if (NeedsTmpfs(Fault)) Mounted_ = Mount();
}

// The order matters. The hook is switched off even without a folder, because it would go on
// failing saves elsewhere. Protection goes before the removal, since a read-only folder refuses
// deletions, and the mount goes before it too, since a mount point cannot be removed.
FailingFolder::~FailingFolder() {
    SetSaveFaultAfterBytesForTesting(-1);
    if (Folder_.empty()) return;
    Unprotect();
    // A plain unmount fails while something in the folder is still open; the lazy one then
    // detaches it at once.
    if (Mounted_ && ::umount2(Folder_.c_str(), 0) != 0) ::umount2(Folder_.c_str(), MNT_DETACH);
    std::error_code Ec;
    fs::remove_all(Folder_, Ec);
}

bool FailingFolder::Mount() {
    if (::mount("tmpfs", Folder_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, TmpfsOptions) == 0)
        return true;
    // Mounting usually needs root. The reason is kept for the texts that Break and Protect
    // compose.
    MountError_ = std::strerror(errno);
    return false;
}

std::string FailingFolder::PathOf(const std::string& Name) const {
    return (Folder_ / Name).string();
}

void FailingFolder::Put(const std::string& Name, std::string_view Bytes) const {
    std::ofstream Out(PathOf(Name), std::ios::binary);
    Out.write(Bytes.data(), std::streamsize(Bytes.size()));
    EXPECT_TRUE(Out.good()) << "could not put " << Name;
}

// A file that cannot be opened reads as an empty string.
std::string FailingFolder::Read(const std::string& Path) {
    std::ifstream In(Path, std::ios::binary);
    std::ostringstream S;
    S << In.rdbuf();
    return S.str();
}

// Writes until the file system takes no more, then gives back Room bytes by shortening the filler.
// Break calls this just for a mounted tmpfs; in an ordinary folder it would fill the machine's
// disk.
void FailingFolder::Fill(std::size_t Room) {
    const std::string Filler = PathOf(FillerName);
    const int Fd = ::open(Filler.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(Fd, 0) << std::strerror(errno);
    const std::string Chunk(1 << 20, 'f');
    off_t Size = 0;
    for (;;) {
        const ssize_t N = ::write(Fd, Chunk.data(), Chunk.size());
        // The last chunk may be written in part, so the size adds up what write reports. The loop
        // goes on until a write fails for lack of space.
        if (N > 0) {
            Size += N;
            continue;
        }
        if (N < 0 && errno == EINTR) continue;
        break;
    }
    if (Room > 0) {
        EXPECT_EQ(::ftruncate(Fd, Size - off_t(Room)), 0) << std::strerror(errno);
    }
    ::close(Fd);
}

// Tries three ways in turn, each one if those before it did not take: a read-only remount, the
// immutable attribute, and the folder's mode. A probe then shows whether the folder really refuses
// new files. On false, WhyNot_ says why and no protection is left on.
bool FailingFolder::Protect() {
    int Code = 0;
    if (Mounted_ && ::geteuid() == 0) {
        if (::mount(nullptr, Folder_.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0) {
            Protection_ = Protection::ReadOnlyMount;
            How_ = "tmpfs remounted read-only";
        }
    }
    if (Protection_ == Protection::None && ChangeImmutable(Folder_, true, Code)) {
        Protection_ = Protection::Immutable;
        How_ = "immutable attribute on the folder";
    }
    // Root may write regardless of mode bits, so this way is left to other users.
    if (Protection_ == Protection::None && ::geteuid() != 0 &&
        ::chmod(Folder_.c_str(), 0555) == 0) {
        Protection_ = Protection::Mode;
        How_ = "folder mode 0555";
    }
    if (Protection_ == Protection::None) {
        WhyNot_ = "no way to make a folder read-only here (no tmpfs: " + MountError_ +
                  "; immutable attribute: " + std::strerror(Code) + ")";
        return false;
    }
    // The folder must refuse a new file, and the error is the reason to expect.
    const std::string Probe = PathOf("probe");
    // O_EXCL makes the open succeed just by creating a new file, which is the very thing that has
    // to be refused.
    const int Fd = ::open(Probe.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    if (Fd >= 0) {
        ::close(Fd);
        ::unlink(Probe.c_str());
        Unprotect();
        WhyNot_ = How_ + " still lets a new file be made here";
        return false;
    }
    // The ways fail with different codes, such as EROFS for a read-only mount and EACCES for mode
    // 0555. Reason later turns this one into the expected text, so it is taken right after the
    // failed open.
    ProtectionCode_ = errno;
    return true;
}

void FailingFolder::Unprotect() {
    int Code = 0;
    switch (Protection_) {
    case Protection::None:
        break;
    case Protection::ReadOnlyMount:
        // A remount without MS_RDONLY makes the folder writable again.
        EXPECT_EQ(::mount(nullptr, Folder_.c_str(), nullptr, MS_REMOUNT, nullptr), 0)
            << std::strerror(errno);
        break;
    case Protection::Immutable:
        EXPECT_TRUE(ChangeImmutable(Folder_, false, Code)) << std::strerror(Code);
        break;
    case Protection::Mode:
        ::chmod(Folder_.c_str(), 0700);
        break;
    }
    // Makes a second call harmless, as when the destructor follows Repair.
    Protection_ = Protection::None;
}

// Sets up the fault for a save of NewBytes bytes. Old files must be in place before, because the
// folder may be full, read-only or gone afterwards. On false the fault cannot be produced here and
// WhyNot_ holds the reason.
bool FailingFolder::Break(std::size_t NewBytes) {
    const std::size_t Page = PageSize();
    // With a single byte the three cuts would all fall at 0 and test the same thing.
    if (NewBytes < 2) ADD_FAILURE() << "a save of " << NewBytes << " bytes cannot be cut";
    switch (Fault_) {
    case SaveFault::DiskFull:
        if (Mounted_) {
            Fill(0);
            How_ = "tmpfs filled up";
        } else {
            SetSaveFaultAfterBytesForTesting(0);
            UsesHook_ = true;
            How_ = "save fault hook after 0 bytes (no tmpfs: " + MountError_ + ")";
        }
        break;
    case SaveFault::DiskFullAfterAPage:
        // With pages of 4096 bytes a save of 4096 would succeed in the room left; 4097 is the
        // first size that fails.
        if (NewBytes <= Page) {
            WhyNot_ = "a file of " + std::to_string(NewBytes) + " bytes fits in one page";
            return false;
        }
        if (Mounted_) {
            Fill(Page);
            How_ = "tmpfs filled up but for one page";
        } else {
            SetSaveFaultAfterBytesForTesting((long long)Page);
            UsesHook_ = true;
            How_ = "save fault hook after one page (no tmpfs: " + MountError_ + ")";
        }
        break;
    case SaveFault::CutAtFirstByte:
    case SaveFault::CutHalfway:
    case SaveFault::CutOneShort: {
        // A save of 1000 bytes is cut after 0, 500 or 999 bytes.
        const std::size_t After = Fault_ == SaveFault::CutAtFirstByte ? 0
                                  : Fault_ == SaveFault::CutHalfway   ? NewBytes / 2
                                                                      : NewBytes - 1;
        SetSaveFaultAfterBytesForTesting((long long)After);
        UsesHook_ = true;
        How_ = "save fault hook after " + std::to_string(After) + " of " +
               std::to_string(NewBytes) + " bytes";
        break;
    }
    case SaveFault::ReadOnlyFolder:
        if (!Protect()) return false;
        break;
    case SaveFault::FolderVanished: {
        std::error_code Ec;
        fs::remove_all(Folder_, Ec);
        EXPECT_FALSE(Ec) << Ec.message();
        How_ = "folder removed";
        break;
    }
    }
    // Listed after the fault is set, so the filler counts as present and a removed folder gives an
    // empty set.
    EntriesAtBreak_ = Entries();
    return true;
}

// The system's text for the error a save should meet. For ReadOnlyFolder it depends on the code
// found by Protect, so Break must have succeeded first. Full disks and cuts by the hook both count
// as ENOSPC.
std::string FailingFolder::Reason() const {
    switch (Fault_) {
    case SaveFault::ReadOnlyFolder:
        return std::strerror(ProtectionCode_);
    case SaveFault::FolderVanished:
        return std::strerror(ENOENT);
    default:
        return std::strerror(ENOSPC);
    }
}

std::set<std::string> FailingFolder::Entries() const {
    std::set<std::string> Names;
    std::error_code Ec;
    // The forms with an error code do not throw: a folder that is missing gives an empty set, and
    // an error on the way ends the listing.
    for (fs::directory_iterator It(Folder_, Ec), End; !Ec && It != End; It.increment(Ec))
        Names.insert(It->path().filename().string());
    return Names;
}

void FailingFolder::ExpectNothingSaved(const std::string& Name,
                                       const std::optional<std::string>& OldBytes) const {
    const std::string Path = PathOf(Name);
    // With the folder gone there are no files to compare; what counts is that the save did not
    // create it again.
    if (Fault_ == SaveFault::FolderVanished) {
        EXPECT_FALSE(fs::exists(Folder_)) << "the save made the folder again";
        return;
    }
    // Compared both ways: a new name would be a leftover such as a temporary file, a missing one a
    // loss.
    std::set<std::string> Now = Entries();
    for (const std::string& Left : Now)
        EXPECT_TRUE(EntriesAtBreak_.count(Left)) << "left behind: " << Left;
    for (const std::string& Was : EntriesAtBreak_)
        EXPECT_TRUE(Now.count(Was)) << "gone: " << Was;
    // No OldBytes means that there was no file of this name before, so there must be none now.
    if (!OldBytes) {
        EXPECT_FALSE(fs::exists(Path)) << Path << " was made";
        return;
    }
    const std::string Kept = Read(Path);
    EXPECT_EQ(Kept.size(), OldBytes->size()) << "the old file changed size";
    // Comparing inside EXPECT_TRUE keeps the contents, possibly a whole bitmap, out of the failure
    // message.
    EXPECT_TRUE(Kept == *OldBytes) << "the old file changed";
}

void FailingFolder::ExpectReported(std::string_view Shown, const std::string& Path) const {
    EXPECT_NE(Shown.find(Path), std::string_view::npos) << Shown << "\ndoes not name " << Path;
    EXPECT_NE(Shown.find(Reason()), std::string_view::npos)
        << Shown << "\ndoes not say " << Reason();
}

// Ends the fault while the folder stays in use, so that a further save can succeed.
void FailingFolder::Repair() {
    SetSaveFaultAfterBytesForTesting(-1);
    UsesHook_ = false;
    // Has to come before the filler's removal, which a protected folder would refuse.
    Unprotect();
    std::error_code Ec;
    fs::remove(Folder_ / FillerName, Ec);
    // The folder comes back empty; files put there earlier are not restored.
    if (Fault_ == SaveFault::FolderVanished) fs::create_directories(Folder_);
}

} // namespace tessel::test
