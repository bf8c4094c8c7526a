#pragma once

#include <string>
#include <string_view>

namespace tessel {

// The user's home folder: $HOME, else the password database's entry of the
// user; empty when neither names one.
std::string UserHomeFolder();

// Makes Path a folder of the user's own that nobody else may write: the
// folders missing on the way are made with 0700 (only the user may enter).
// Path must then be a folder, not a link, owned by the user and writable by
// nobody else, and so must its parent when the parent is of Tail's name (a
// folder the program made for itself). Otherwise Error is "PATH: reason",
// naming the folder at fault.
bool MakePrivateFolder(const std::string& Path, std::string_view Tail, std::string& Error);

// Why the folder Path is not one the user alone may change (not a folder,
// a link, another user's, writable by others): "PATH: reason"; empty when
// it is one.
std::string PrivateFolderFault(const std::string& Path);

// An open folder, by its descriptor: what is done in it by name is done in
// this very folder, whatever is renamed or linked on the way to it later.
class FolderHandle {
public:
    FolderHandle() = default;
    explicit FolderHandle(int Fd) : Fd_(Fd) {}
    FolderHandle(FolderHandle&& Other) noexcept : Fd_(Other.Fd_) { Other.Fd_ = -1; }
    FolderHandle& operator=(FolderHandle&& Other) noexcept;
    FolderHandle(const FolderHandle&) = delete;
    FolderHandle& operator=(const FolderHandle&) = delete;
    ~FolderHandle();

    bool Open() const { return Fd_ >= 0; }
    int Fd() const { return Fd_; }

private:
    int Fd_ = -1;
};

// Opens the folder Path; its last part must be a folder of the user's own,
// not a link (the parts before it may be links). With Create, a missing last
// part is made with 0700. On failure the handle is not open and errno tells.
FolderHandle OpenOwnFolder(const std::string& Path, bool Create);

// Replaces the file Name in Folder by Bytes, atomically (a temporary file
// of mode 0600 renamed over it), never through a link. Error is the
// system's message naming Shown/Name.
bool SaveInFolder(const FolderHandle& Folder, const std::string& Name, std::string_view Bytes,
                  const std::string& Shown, std::string& Error);

// The bytes of the regular file Name in Folder, never read through a link;
// false when there is no such file or it cannot be read.
bool ReadInFolder(const FolderHandle& Folder, const std::string& Name, std::string& Bytes);

} // namespace tessel
