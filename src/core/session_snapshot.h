#pragma once

#include "extended.h"
#include "graph_settings.h"
#include "series.h"
#include "undo_history.h"

#include <array>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessel {

class TDocument;

// A recovery snapshot is a folder of the user's state directory, one per
// running program ("session-PID-START", START the process's start time, so
// that a reused process id is not taken for the old program). It holds one
// graph file per series (the series and the chart settings), one graph file
// of the chart settings alone, one file per text window and the manifest
// that names them. Every file is written atomically under a name it never
// had before, and the manifest last, so the folder always holds one whole
// snapshot: the last manifest and the files it names.

// One series of a snapshot.
struct SnapshotSeries {
    std::int32_t Number = 0;
    bool Unsaved = false;
    std::string File;         // the graph file in the folder
    std::string DataFileName; // the data file the series belongs to
    friend bool operator==(const SnapshotSeries&, const SnapshotSeries&) = default;
};

// One text window of a snapshot.
struct SnapshotText {
    bool Unsaved = false;
    std::string File;     // its text, UTF-8, in the folder
    std::string FileName; // its caption: the file it belongs to
    std::string Encoding; // how its file is written ("utf-8", "windows-1252")
    friend bool operator==(const SnapshotText&, const SnapshotText&) = default;
};

struct SnapshotManifest {
    std::int64_t Sequence = 0;
    std::int64_t SavedAt = 0; // seconds since 1970, UTC
    std::string GraphFileName;
    bool GraphUnsaved = false;
    std::string ChartFile;
    std::vector<SnapshotSeries> Series;
    std::vector<SnapshotText> Texts;
    friend bool operator==(const SnapshotManifest&, const SnapshotManifest&) = default;
};

inline constexpr const char* ManifestName = "manifest";

std::string ManifestText(const SnapshotManifest& Manifest);
std::optional<SnapshotManifest> ParseManifest(std::string_view Text);
std::optional<SnapshotManifest> ReadManifest(const std::string& Folder);
// A file the manifest names, false when it cannot be read.
bool ReadSnapshotFile(const std::string& Folder, const std::string& Name, std::string& Bytes);

// A text window as the snapshot sees it.
struct TextWindowState {
    std::uint64_t Id = 0;     // the same for the whole life of one window
    std::uint64_t Change = 0; // a new number whenever its text changes
    std::string FileName;
    bool Unsaved = false;
    std::string Encoding;
    // Its text, UTF-8; asked only when the text must be written again.
    std::function<std::string()> Text;
};

// Whether anything of the session is not saved: the chart, a series, a text.
bool SessionUnsaved(const TDocument& Doc, const std::vector<TextWindowState>& Texts);

// A series copied for a snapshot: its record and its columns whole.
struct SeriesCopy {
    std::int32_t Number = 0;
    SeriesRecordState Record;
    std::vector<KindColumn> Kinds;
    std::vector<ValueColumn> Values;
};

// The chart's part of a snapshot: what a graph file holds besides the series.
struct ChartCopy {
    TGraphSettings Settings;
    std::int32_t MaxDataIndex = 10;
    std::int32_t BarWidth = 1;
    Extended ConstantK = 0;
    friend bool operator==(const ChartCopy&, const ChartCopy&) = default;
};

// What one snapshot writes: copies of what changed since the last one, made
// on the thread that owns the document, and written on any other thread.
struct SnapshotJob {
    std::string Folder;
    SnapshotManifest Manifest;
    ChartCopy Chart;
    std::vector<std::pair<std::string, SeriesCopy>> NewSeries; // file name, copy
    std::vector<std::pair<std::string, std::string>> NewTexts; // file name, text
    // What the written snapshot knows as its files, for the next one.
    struct SeriesKey {
        const Series* Of = nullptr;
        std::int64_t Revision = 0;
        std::string File;
    };
    struct TextKey {
        std::uint64_t Id = 0, Change = 0;
        std::string File;
    };
    std::vector<SeriesKey> SeriesFiles;
    std::vector<TextKey> TextFiles;
    // Which series and texts the new files are copies of, in their order.
    std::vector<SeriesKey> NewSeriesKeys;
    std::vector<TextKey> NewTextKeys;
    // False while some series are still to be copied (a row budget ran out).
    bool Complete = true;
};

// The bytes of the graph file of one copied series and the chart settings
// (no series for the chart file): the graph-file writer's own, and for a
// series its exact cells after them (AppendExactCells).
std::string SnapshotGraphText(const ChartCopy& Chart, const SeriesCopy* Copy);

// A graph file keeps 15 significant digits; the cells hold 64. After the last
// line of a series file comes a block of every X, Y and Y Fit cell's kind and
// its value's 10 bytes, which the graph-file reader passes over: a marker
// line, the row count, a line per row of three fields ("-" for an empty cell,
// else the value's bytes in hexadecimal, the sign and exponent first), and an
// end line with a check of the values. A typed cell is kept as the number its
// text reads as, as the graph file keeps it.
void AppendExactCells(std::string& Out, const Series& S);
// Gives S, just read from Text by the graph-file reader, the exact cells of
// Text's block, the fit worked out again from them; false (S as it was read)
// when Text has no whole block for S's rows.
bool ApplyExactCells(Series& S, std::string_view Text);

// Keeps one session's snapshots: knows which files the last written
// snapshot holds, so that the next copies and writes only the series and
// texts that changed since.
class SessionSnapshotter {
public:
    explicit SessionSnapshotter(std::string Folder) : Folder_(std::move(Folder)) {}

    const std::string& Folder() const { return Folder_; }
    std::int64_t Sequence() const { return Sequence_; }
    // True once a snapshot was written (or adopted) and not removed since.
    bool Written() const { return Exists_; }

    // The next snapshot of Doc and Texts, taken at Now (seconds since 1970).
    // Copies of an incomplete earlier job (Partial) whose series and texts
    // have not changed since are taken over; at most RowBudget rows are
    // copied anew (at least one series), the rest is left for the next call
    // and the job is not Complete. A job that is Complete holds the session
    // as it is at the call, whatever changed between the calls.
    SnapshotJob Take(const TDocument& Doc, const std::vector<TextWindowState>& Texts,
                     std::int64_t Now, SnapshotJob* Partial = nullptr,
                     std::int64_t RowBudget = std::numeric_limits<std::int64_t>::max());
    // Writes Job's files and then its manifest; the files no manifest names
    // any more are removed. The system's message on failure (the last
    // snapshot then stays as it was). Safe on any thread.
    static bool Write(const SnapshotJob& Job, std::string& Error);
    // Job was written: the next snapshot builds on it.
    void Wrote(const SnapshotJob& Job);
    // The snapshot read back from this folder: its files stand for the
    // series and texts made from them.
    void Adopt(const SnapshotManifest& Manifest, std::vector<SnapshotJob::SeriesKey> SeriesFiles,
               std::vector<SnapshotJob::TextKey> TextFiles);
    // Removes the folder (everything saved, or a clean exit).
    void Remove();

private:
    std::string Folder_;
    std::int64_t Sequence_ = 0;
    bool Exists_ = false;
    std::vector<SnapshotJob::SeriesKey> SeriesFiles_;
    std::vector<SnapshotJob::TextKey> TextFiles_;
};

// ---- The folders of the sessions ---------------------------------------------

// TESSEL_RECOVERY_DIR, else $XDG_STATE_HOME/tessel/recovery, else
// ~/.local/state/tessel/recovery (the home from the password database when
// HOME is not set); empty when the user has no home folder.
std::string RecoveryRoot();
// Makes Root (and the program's folder above it) with 0700 where missing;
// false, with "PATH: reason" in Error, when Root is empty, cannot be made, or
// is not the user's alone (another user's, writable by others, a link):
// then no session is kept there nor offered from there.
bool PrepareRecoveryRoot(const std::string& Root, std::string& Error);
// This process's folder name: "session-PID-START" for its first frame,
// "session-PID-START-FRAME" for the frame numbered FRAME (2, 3, ...).
std::string OwnSessionName(int Frame = 1);
// Whether two session folders (paths or names) were kept by one program, each
// by one of its frames.
bool SessionsOfOneProgram(std::string_view FolderA, std::string_view FolderB);

// A snapshot of a program that did not end cleanly.
struct AbandonedSession {
    std::string Folder;
    // Set aside by a No once already: the next No removes it.
    bool Kept = false;
    SnapshotManifest Manifest;
};

// The snapshots under Root whose programs are gone, the newest first.
// Folders of ended programs that hold no whole snapshot are removed. None
// when Root is not the user's alone; links in it are passed over.
std::vector<AbandonedSession> AbandonedSessions(const std::string& Root);
// Takes From as the folder To of this process; false when another program
// took it first or it is gone.
bool ClaimSession(const std::string& From, const std::string& To);
// No to the question: the snapshot (now in Claimed) is kept aside for one
// more start, or removed when it was kept once already.
void SetSessionAside(const AbandonedSession& Session, const std::string& Claimed);
// Removes the files of Folder that Manifest does not name (a snapshot killed
// part-way, temporary files of ended writers).
void RemoveUnnamedFiles(const std::string& Folder, const SnapshotManifest& Manifest);
void RemoveSessionFolder(const std::string& Folder);

// Whether the program that owns a session folder of this name still runs.
bool SessionOwnerRunning(std::string_view FolderName);

} // namespace tessel
