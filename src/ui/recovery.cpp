#include "ui/recovery.h"

#include "core/file_checks.h"
#include "core/graph_file.h"
#include "core/recovered_work.h"
#include "core/safe_file.h"
#include "core/series.h"
#include "ui/file_names.h"
#include "ui/main_window.h"
#include "ui/mdi_tiling.h"
#include "ui/program_state.h"
#include "ui/prompts.h"
#include "ui/save_prompt.h"
#include "ui/series_form.h"
#include "ui/spread_window.h"
#include "ui/text_codec.h"
#include "ui/text_memo.h"
#include "ui/text_window.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDateTime>
#include <QEvent>
#include <QMdiArea>
#include <QStatusBar>
#include <QTextDocument>
#include <algorithm>
#include <filesystem>

namespace tessel::ui {

namespace {

// About 50 MB of cells, copied in some milliseconds.
constexpr std::int64_t CopyRowsAtOnce = 1000000;

constexpr const char* Windows1252Name = "windows-1252";

std::string EncodingName(TextEncoding Encoding) {
    return Encoding == TextEncoding::Windows1252 ? Windows1252Name : "utf-8";
}

// Any name other than the Windows one, even an unknown or empty one, reads as UTF-8.
TextEncoding EncodingOf(const std::string& Name) {
    return Name == Windows1252Name ? TextEncoding::Windows1252 : TextEncoding::Utf8;
}

// The snapshot as a whole, leaving out what every snapshot has anew.
SnapshotManifest Contents(SnapshotManifest M) {
    // A new number or time alone would make two equal snapshots differ in SnapshotNow's
    // comparison, and each pass would write again.
    M.Sequence = 0;
    M.SavedAt = 0;
    M.ChartFile.clear();
    return M;
}

} // namespace

TRecovery::TRecovery(TMDIMainF& Main, const std::string& Root, RecoveryTimes Times, int Frame)
    : Main_(Main), Times_(Times),
      Snapshots_(Root.empty() ? std::string()
                              : (std::filesystem::path(Root) / OwnSessionName(Frame)).string()),
      Root_(Root) {
    std::string Error;
    if (!PrepareRecoveryRoot(Root_, Error)) Keeping(false, Error);
    Quiet_.setSingleShot(true);
    Longest_.setSingleShot(true);
    connect(&Quiet_, &QTimer::timeout, this, [this] { SnapshotNow(); });
    connect(&Longest_, &QTimer::timeout, this, [this] { SnapshotNow(); });
    Main_.Doc().AddObserver(this);
    // Windows come and go in the area; their titles carry the unsaved marks,
    // so a save shows there too.
    Main_.MdiArea()->viewport()->installEventFilter(this);
    WatchWindows();
}

TRecovery::~TRecovery() {
    // The order matters: no notice may arrive any more, and the worker must have ended before the
    // folder is removed, or it could still be writing there. A WriteDone still queued is dropped
    // with this object.
    Main_.Doc().RemoveObserver(this);
    JoinWorker();
    // A clean exit: nothing is left to recover.
    Snapshots_.Remove();
}

void TRecovery::DocumentChanged(DocumentChange, Series*) {
    Changed();
}

bool TRecovery::eventFilter(QObject* Watched, QEvent* Event) {
    switch (Event->type()) {
    case QEvent::ChildAdded:
    case QEvent::ChildRemoved:
        // The window is not whole yet when it joins the area.
        QTimer::singleShot(0, this, [this] {
            WatchWindows();
            Changed();
        });
        break;
    case QEvent::WindowTitleChange:
        Changed();
        break;
    default:
        break;
    }
    // The filter only listens; the event goes on to its window.
    return QObject::eventFilter(Watched, Event);
}

void TRecovery::WatchWindows() {
    std::erase_if(Watched_, [](const QPointer<QObject>& P) { return P.isNull(); });
    for (QMdiSubWindow* Window : Main_.MdiArea()->subWindowList()) {
        // Without this check Watched_ would gain the same window again at every call.
        if (std::find(Watched_.begin(), Watched_.end(), Window) == Watched_.end()) {
            Window->installEventFilter(this);
            Watched_.emplace_back(Window);
        }
    }
    for (TTextF* Window : Main_.TextList())
        Track(Window);
}

// Finds the window's record or makes one. The reference points into Texts_ and holds only until
// the next call, which may erase or move records.
TRecovery::TrackedText& TRecovery::Track(TTextF* Window) {
    std::erase_if(Texts_, [](const TrackedText& T) { return T.Window.isNull(); });
    const auto Known = std::find_if(Texts_.begin(), Texts_.end(),
                                    [Window](const TrackedText& T) { return T.Window == Window; });
    if (Known != Texts_.end()) return *Known;
    Texts_.push_back({Window, NextId_++, NextChange_++});
    const std::uint64_t Id = Texts_.back().Id;
    // The slot carries the Id and no reference, since records move as Texts_ grows or shrinks; an
    // Id no longer listed matches nothing.
    connect(Window->TextMemo->document(), &QTextDocument::contentsChanged, this, [this, Id] {
        for (TrackedText& T : Texts_)
            if (T.Id == Id) T.Change = NextChange_++;
        Changed();
    });
    // The modified mark can change without the text, as when a save clears it, and contentsChanged
    // would miss that.
    connect(Window->TextMemo->document(), &QTextDocument::modificationChanged, this,
            [this] { Changed(); });
    return Texts_.back();
}

std::vector<TextWindowState> TRecovery::TextStates() {
    std::vector<TextWindowState> States;
    // In the order of the frame's list, as they open again.
    for (TTextF* Window : Main_.TextList()) {
        TrackedText& T = Track(Window);
        const QPointer<TTextF> Guard(Window);
        // The text itself is behind a function, so it is converted only when asked for; a window
        // gone by then gives an empty text.
        States.push_back({T.Id, T.Change, ToFileSystemName(Window->Caption()),
                          Window->TextMemo->document()->isModified(),
                          EncodingName(Window->Encoding()), [Guard] {
                              if (!Guard) return std::string();
                              return Guard->TextMemo->toPlainText().toUtf8().toStdString();
                          }});
    }
    return States;
}

// Quiet_ restarts at every change, Longest_ runs on from the first. With 2000 and 30000 ms,
// someone typing a key each second never lets Quiet_ run out, yet Longest_ fires 30 seconds after
// the first key.
void TRecovery::Changed() {
    if (!Longest_.isActive()) Longest_.start(Times_.LongestMs);
    Quiet_.start(Times_.QuietMs);
}

void TRecovery::SnapshotNow() {
    Quiet_.stop();
    Longest_.stop();
    // While a modal window is up (a dialog, or the progress of a long read
    // that lets the events in) a command may be half done: the last whole
    // snapshot stays until it is over.
    if (QApplication::activeModalWidget() != nullptr) {
        Quiet_.start(Times_.QuietMs);
        return;
    }
    // No folder to keep it in: the user has been told.
    if (Root_.empty()) return;
    if (Writing_) {
        // One write at a time; the next follows it with what is new by then.
        Again_ = true;
        return;
    }
    const std::vector<TextWindowState> Texts = TextStates();
    if (!SessionUnsaved(Main_.Doc(), Texts)) {
        if (Snapshots_.Written() || std::filesystem::exists(Snapshots_.Folder()))
            Snapshots_.Remove();
        LastManifest_.reset();
        LastChart_.reset();
        Partial_.reset();
        return;
    }
    // A chart of millions of rows is copied a part at a time, between the
    // user's keys; what changes meanwhile is copied again.
    auto Job = std::make_shared<SnapshotJob>(Snapshots_.Take(
        Main_.Doc(), Texts, QDateTime::currentSecsSinceEpoch(), Partial_.get(), CopyRowsAtOnce));
    Partial_.reset();
    if (!Job->Complete) {
        Partial_ = Job;
        QTimer::singleShot(0, this, [this] {
            if (Partial_) SnapshotNow();
        });
        return;
    }
    if (Snapshots_.Written() && Job->NewSeries.empty() && Job->NewTexts.empty() && LastManifest_ &&
        Contents(Job->Manifest) == Contents(*LastManifest_) && LastChart_ &&
        *LastChart_ == Job->Chart)
        return;
    LastManifest_ = Job->Manifest;
    LastChart_ = Job->Chart;
    if (Taken) Taken(Job->Manifest.Sequence);
    Writing_ = true;
    JoinWorker();
    Worker_ = std::thread([this, Job] {
        std::string Error;
        const bool Ok = SessionSnapshotter::Write(*Job, Error);
        QMetaObject::invokeMethod(
            this, [this, Job, Ok, Error] { WriteDone(Job, Ok, Error); }, Qt::QueuedConnection);
    });
}

void TRecovery::Keeping(bool Ok, const std::string& Error) {
    if (Ok == Keeping_) return;
    Keeping_ = Ok;
    if (Ok) {
        Main_.statusBar()->showMessage(QStringLiteral("Unsaved work is kept for recovery again."));
        return;
    }
    const QString Text = QStringLiteral("Unsaved work cannot be kept for recovery: ") +
                         QString::fromStdString(Error) + QStringLiteral(".");
    Main_.statusBar()->showMessage(Text);
    // The box once a session; the status bar each time it stops working.
    if (Warned_) return;
    Warned_ = true;
    ShowErrorMessage(Text);
}

void TRecovery::WriteDone(std::shared_ptr<SnapshotJob> Job, bool Ok, const std::string& Error) {
    JoinWorker();
    Writing_ = false;
    Keeping(Ok, Error);
    if (Ok) {
        Snapshots_.Wrote(*Job);
        if (Written) Written(Job->Manifest.Sequence);
    } else {
        // The last whole snapshot stays; the next change tries again.
        LastManifest_.reset();
    }
    if (Again_) {
        Again_ = false;
        SnapshotNow();
    }
}

void TRecovery::JoinWorker() {
    if (Worker_.joinable()) Worker_.join();
}

// Joining ends the thread, but Writing_ falls only when the queued WriteDone runs, so events are
// processed until then. If WriteDone starts a further write for Again_, the loop waits for that
// too. Other events run here as well, so the session can change during the call.
void TRecovery::WaitForWrite() {
    JoinWorker();
    // The write's report is waiting in the event queue.
    while (Writing_)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

namespace {

MessageButton AskToRecover(const SnapshotManifest& Manifest) {
    const QString When = QDateTime::fromSecsSinceEpoch(Manifest.SavedAt)
                             .toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    const std::string Names = RecoveredWorkNames(Manifest);
    const QString Of = Names.empty()
                           ? QString()
                           : QStringLiteral(" (") + FromFileSystemName(Names) + QLatin1Char(')');
    return CurrentPrompts().Message(QStringLiteral("Recover the unsaved work of ") + When + Of +
                                        QStringLiteral("?"),
                                    MessageIcon::Confirmation, YesNoButtons);
}

} // namespace

bool TRecovery::OfferAbandoned(const std::function<TRecovery*()>& NextFrame) {
    std::string Recovered; // the folder of the first snapshot taken back
    for (const AbandonedSession& Session : AbandonedSessions(Root_)) {
        if (Recovered.empty()) {
            if (!ClaimSession(Session.Folder, Snapshots_.Folder())) continue;
            RemoveUnnamedFiles(Snapshots_.Folder(), Session.Manifest);
            if (AskToRecover(Session.Manifest) == MessageButton::Yes) {
                Restore(Session.Manifest);
                Recovered = Session.Folder;
                if (!NextFrame) return true;
                continue;
            }
            SetSessionAside(Session, Snapshots_.Folder());
            continue;
        }
        // The other charts of that program, which it kept in frames of their
        // own; another program's work waits for the next start.
        if (!SessionsOfOneProgram(Session.Folder, Recovered)) continue;
        if (AskToRecover(Session.Manifest) != MessageButton::Yes) {
            SetSessionAside(Session, Session.Folder);
            continue;
        }
        TRecovery* Into = NextFrame();
        if (Into == nullptr) break;
        if (!ClaimSession(Session.Folder, Into->Snapshots_.Folder())) continue;
        RemoveUnnamedFiles(Into->Snapshots_.Folder(), Session.Manifest);
        Into->Restore(Session.Manifest);
    }
    return !Recovered.empty();
}

void TRecovery::Restore(const SnapshotManifest& Manifest) {
    TDocument& Doc = Main_.Doc();
    const std::string& Folder = Snapshots_.Folder();
    const auto& NewSeriesWindow = Main_.Hooks().NewSeriesWindow;
    const GraphSeriesView Show = [this, &NewSeriesWindow](Series& S) {
        return NewSeriesWindow && NewSeriesWindow(Main_, S) != nullptr;
    };
    std::vector<SnapshotJob::SeriesKey> SeriesFiles;
    QStringList Unread;
    std::string Bytes;
    for (const SnapshotSeries& Entry : Manifest.Series) {
        GraphReadResult Read;
        if (ReadSnapshotFile(Folder, Entry.File, Bytes)) Read = ReadGraphText(Doc, Bytes, Show);
        if (!Read.Ok) Unread << QString::number(Entry.Number);
        // The cells beyond the graph file's 15 digits; without a whole block
        // the series keeps what the graph file gave.
        if (Read.Ok && Read.Created.size() == 1) ApplyExactCells(*Read.Created[0], Bytes);
        for (Series* S : Read.Created) {
            S->FileName = Entry.DataFileName;
            if (Entry.DataFileName != NoNameData) S->SetFileCaption(Entry.DataFileName);
            if (Entry.Unsaved) S->Revision = Doc.NextRevision();
            if (Read.Ok) SeriesFiles.push_back({S, S->Revision, Entry.File});
        }
    }
    if (ReadSnapshotFile(Folder, Manifest.ChartFile, Bytes)) ReadGraphText(Doc, Bytes);
    Doc.GraphFileName = Manifest.GraphFileName;
    Doc.ForgetHistory();
    Doc.SavedRevision = Doc.Revision;
    Doc.ChartSavedRevision = Doc.ChartRevision;
    // The snapshot does not say which part of the chart was unsaved: all of
    // it counts as unsaved, so that closing it asks first.
    if (Manifest.GraphUnsaved) {
        Doc.Revision = Doc.NextRevision();
        Doc.ChartRevision = Doc.NextRevision();
    }
    // Each window shows its series and its menus' marks as recovered.
    Main_.NotifyEverySeriesWindow();

    std::vector<SnapshotJob::TextKey> TextFiles;
    struct LeftOver {
        QString Caption;
        TextEncoding Encoding;
        std::string Text;
    };
    std::vector<LeftOver> TooLarge;
    for (const SnapshotText& Entry : Manifest.Texts) {
        TTextF* Window = Main_.NewTextWindow();
        if (Window == nullptr) break;
        std::string Text;
        ReadSnapshotFile(Folder, Entry.File, Text);
        // A text window keeps to its limits however the text came to be so
        // long (pasted piece by piece); the rest is offered as a file.
        if (const std::size_t Cut = TextWindowCut(Text); Cut < Text.size()) {
            TooLarge.push_back(
                {FromFileSystemName(Entry.FileName), EncodingOf(Entry.Encoding), Text.substr(Cut)});
            Text.resize(Cut);
        }
        Window->TextMemo->setPlainText(QString::fromUtf8(Text.data(), qsizetype(Text.size())));
        Window->SetCaption(FromFileSystemName(Entry.FileName));
        Window->SetEncoding(EncodingOf(Entry.Encoding));
        Window->TextMemo->document()->setModified(Entry.Unsaved);
        Window->SetUnsavedMark(Entry.Unsaved);
        const TrackedText& T = Track(Window);
        TextFiles.push_back({T.Id, T.Change, Entry.File});
    }
    Snapshots_.Adopt(Manifest, std::move(SeriesFiles), std::move(TextFiles));

    Main_.SortSeriesList();
    Main_.ShowGraph();
    Main_.Tile(TileDirection::Vertical);
    Main_.Doc().Notify(DocumentChange::History, nullptr);
    Main_.Doc().Notify(DocumentChange::Redraw, nullptr);
    Main_.SetGraphOpening(false);
    if (!Unread.isEmpty())
        ShowErrorMessage(QStringLiteral("The recovered work lacks series ") +
                         Unread.join(QStringLiteral(", ")) +
                         QStringLiteral(": their files could not be read."));
    for (LeftOver& Rest : TooLarge)
        OfferRestOfText(Rest.Caption, Rest.Encoding, Rest.Text);
}

void TRecovery::OfferRestOfText(const QString& Caption, TextEncoding Encoding,
                                const std::string& Rest) {
    const QString Question =
        QStringLiteral("The recovered text ") + Caption +
        QStringLiteral(" is too large for a text window, which holds its first ") +
        QString::number(MaxTextWindowBytes >> 20) + QStringLiteral(" MB and ") +
        QString::number(MaxTextWindowLines) + QStringLiteral(" lines. Save the rest to a file?");
    if (CurrentPrompts().Message(Question, MessageIcon::Warning, YesNoButtons) !=
        MessageButton::Yes)
        return;
    FileDialogRequest Request;
    Request.Filters = {{QStringLiteral("Text File"), QStringLiteral("*.txt")},
                       {QStringLiteral("Any File"), QStringLiteral("*")}};
    Request.DefaultExtension = QStringLiteral("txt");
    Request.HideReadOnly = true;
    OverwriteRules Rules;
    Rules.Question = OverwriteQuestion;
    const std::optional<FileChoice> Chosen = AskSaveFileName(Request, Rules);
    if (!Chosen) return;
    const QString Text = QString::fromUtf8(Rest.data(), qsizetype(Rest.size()));
    const QByteArray Bytes = EncodeText(TextFileOfLines(SplitTextLines(Text)), Encoding);
    std::string Error;
    if (!SaveFileAtomically(ToFileSystemName(Chosen->FileName),
                            std::string_view(Bytes.data(), std::size_t(Bytes.size())), Error))
        CurrentPrompts().StandardError(FromFileSystemName(Error));
}

} // namespace tessel::ui
