#pragma once

#include <cstddef>
#include <filesystem>
#include <iosfwd>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace tessel::test {

// The ways a save can fail that every writer of the program must survive.
enum class SaveFault {
    DiskFull,           // a small file system with no room left
    DiskFullAfterAPage, // room for one page of the new file: a short write, then no room
    CutAtFirstByte,     // the save fault hook: no byte written, then a full disk
    CutHalfway,         // half of the bytes written
    CutOneShort,        // all but the last byte written
    ReadOnlyFolder,     // the folder takes no new files
    FolderVanished,     // the folder was removed after the old file was opened
};

const std::vector<SaveFault>& EverySaveFault();
// The faults that apply to a file of a page or less: all but a disk with
// one page of room, which such a file fits in.
const std::vector<SaveFault>& SaveFaultsOfASmallFile();
const char* SaveFaultName(SaveFault Fault);
// GoogleTest prints a fault by its name.
void PrintTo(SaveFault Fault, std::ostream* Out);

// A folder of its own under the system's temporary folder, in which a save
// can be made to fail one way:
//
//   FailingFolder F(Fault);           // a small tmpfs is mounted when the fault needs one
//   ... put the old file at F.PathOf(Name) ...
//   if (!F.Break(NewBytes)) GTEST_SKIP() << F.WhyNot();
//   ... the save of NewBytes bytes, which must fail ...
//   F.ExpectNothingSaved(Name, OldBytes);
//   F.ExpectReported(Message, F.PathOf(Name));
//   F.Repair();                       // the folder takes saves again
//
// A full disk is a tmpfs of a few pages filled up when the test may mount
// one (root, or CAP_SYS_ADMIN); otherwise the save fault hook stands in for
// it. A read-only folder is that tmpfs remounted read-only, else the
// immutable attribute (which stops root too), else, for other users, mode
// 0555. The destructor undoes all of it, whatever the test left: the fault
// hook is turned off, the folder made writable, unmounted and removed.
class FailingFolder {
public:
    explicit FailingFolder(SaveFault Fault);
    ~FailingFolder();
    FailingFolder(const FailingFolder&) = delete;
    FailingFolder& operator=(const FailingFolder&) = delete;

    SaveFault Fault() const { return Fault_; }
    const std::filesystem::path& Folder() const { return Folder_; }
    std::string PathOf(const std::string& Name) const;
    void Put(const std::string& Name, std::string_view Bytes) const;
    static std::string Read(const std::string& Path);

    // Makes the next save of NewBytes bytes into the folder fail. False when
    // the fault cannot be made here or does not apply to a file that small
    // (WhyNot says which); the test then skips.
    bool Break(std::size_t NewBytes);
    const std::string& WhyNot() const { return WhyNot_; }
    // How the fault was made, for the test's trace.
    const std::string& How() const { return How_; }
    // The fault lives in this process (the save fault hook), not in the
    // file system: a program started from the test does not see it.
    bool UsesFaultHook() const { return UsesHook_; }

    // The system's message for the fault ("No space left on device", ...).
    std::string Reason() const;

    // After the failed save of Name: the old file holds OldBytes (or there is
    // no file of that name when there was none), and nothing else was left in
    // the folder, no temporary file nor a folder made again.
    void ExpectNothingSaved(const std::string& Name,
                            const std::optional<std::string>& OldBytes) const;
    // Shown, the message the user saw, names Path and the system's reason.
    void ExpectReported(std::string_view Shown, const std::string& Path) const;

    // The folder takes saves again (made again when it vanished).
    void Repair();

private:
    enum class Protection { None, ReadOnlyMount, Immutable, Mode };

    bool Mount();
    void Fill(std::size_t Room);
    bool Protect();
    void Unprotect();
    std::set<std::string> Entries() const;

    SaveFault Fault_;
    std::filesystem::path Folder_;
    bool Mounted_ = false;
    std::string MountError_;
    Protection Protection_ = Protection::None;
    int ProtectionCode_ = 0;
    std::set<std::string> EntriesAtBreak_;
    std::string WhyNot_;
    std::string How_;
    bool UsesHook_ = false;
};

} // namespace tessel::test
