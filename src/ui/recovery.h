#pragma once

#include "core/document.h"
#include "core/session_snapshot.h"
#include "ui/text_codec.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace tessel::ui {

class TMDIMainF;
class TTextF;

// How soon a snapshot follows the changes.
struct RecoveryTimes {
    // After the last change, once the user pauses.
    int QuietMs = 2000;
    // At the latest after the first change not in a snapshot yet.
    int LongestMs = 30000;
};

// Crash recovery of the program: while anything is unsaved, the whole session
// (series, chart, text windows, their file names and marks) is written to
// this program's recovery folder soon after it changes, by a worker thread
// from a copy of what changed; saving everything or a clean exit (this
// object going) removes the folder. At start-up the snapshots of programs
// that did not end cleanly are offered.
class TRecovery final : public QObject, public TDocumentObserver {
    Q_OBJECT

public:
    // Root holds the folders of the sessions (RecoveryRoot() for the program),
    // one for each frame (Frame numbers them from 1). A Root that cannot be
    // made, or that is not the user's alone, is told once; nothing is kept
    // nor offered there.
    TRecovery(TMDIMainF& Main, const std::string& Root, RecoveryTimes Times = {}, int Frame = 1);
    ~TRecovery() override;

    // Asks "Recover the unsaved work of <date time> (<what it holds>)?", the
    // chart and texts named as RecoveredWorkNames names them, for each snapshot of
    // an ended program, the newest first, until one is recovered: Yes opens
    // it as it was, No keeps it aside for one more start. When NextFrame is
    // given, the snapshots of the other frames of the program recovered
    // are offered too, each recovered into the frame NextFrame makes for it
    // (the recovery of that frame). True when a snapshot was recovered.
    bool OfferAbandoned(const std::function<TRecovery*()>& NextFrame = {});

    void DocumentChanged(DocumentChange What, Series* S) override;

    // The folder of this session's snapshots.
    const std::string& Folder() const { return Snapshots_.Folder(); }
    // The number of the last snapshot written or recovered, 0 for none.
    std::int64_t Sequence() const { return Snapshots_.Sequence(); }
    // Takes a snapshot now, or removes the folder when nothing is unsaved.
    void SnapshotNow();
    // Waits until the snapshot being written is on disk.
    void WaitForWrite();

    // Told on this thread when a snapshot is taken (its copy made, the
    // session as it is now) and when it is on disk.
    std::function<void(std::int64_t Sequence)> Taken;
    std::function<void(std::int64_t Sequence)> Written;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    struct TrackedText {
        QPointer<TTextF> Window;
        std::uint64_t Id = 0;
        std::uint64_t Change = 0;
    };

    void Changed();
    void WatchWindows();
    TrackedText& Track(TTextF* Window);
    std::vector<TextWindowState> TextStates();
    void Restore(const SnapshotManifest& Manifest);
    // Asks whether the part of a recovered text beyond a text window's
    // limits is to be saved to a file, and saves it there.
    void OfferRestOfText(const QString& Caption, TextEncoding Encoding, const std::string& Rest);
    void WriteDone(std::shared_ptr<SnapshotJob> Job, bool Ok, const std::string& Error);
    // Tells the user when unsaved work can no longer be kept (Error says
    // why), and when it can again.
    void Keeping(bool Ok, const std::string& Error);
    void JoinWorker();

    TMDIMainF& Main_;
    RecoveryTimes Times_;
    SessionSnapshotter Snapshots_;
    std::string Root_;
    QTimer Quiet_, Longest_;
    std::vector<TrackedText> Texts_;
    std::vector<QPointer<QObject>> Watched_;
    std::uint64_t NextId_ = 1;
    std::uint64_t NextChange_ = 1;
    std::thread Worker_;
    bool Writing_ = false;
    bool Keeping_ = true;
    bool Warned_ = false;
    bool Again_ = false;
    // What the last snapshot taken held, to leave out one that would add nothing.
    std::optional<SnapshotManifest> LastManifest_;
    std::optional<ChartCopy> LastChart_;
    // A snapshot whose copies are still being made.
    std::shared_ptr<SnapshotJob> Partial_;
};

} // namespace tessel::ui
