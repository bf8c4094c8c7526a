#pragma once

#include "core/document.h"
#include "core/file_checks.h"
#include "ui/graph_place.h"
#include "ui/mdi_tiling.h"
#include "ui/menu_groups.h"
#include "ui/prompts.h"
#include "ui/screen_facts.h"
#include "ui/window_hooks.h"

#include <QImage>
#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class QMdiArea;
class QMdiSubWindow;
class QMimeData;
class QMenu;

namespace tessel {
class Series;
}

namespace tessel::ui {

class TChildForm;
class TSeriesForm;
class TStartPanel;
class TTileFollower;
class TTextF;

inline constexpr int MaxTextWindows = 10;

// The local files of a drag that the frame opens: charts, data, tables and
// texts by their extensions. A child window that takes drops of its own
// leaves a drag with such files to the frame.
QStringList DroppedFiles(const QMimeData* Data);

// Which windows CloseAllWindows destroys besides the graph and series windows.
enum class TextWindows { Keep, Close };

class TAboutF;
class TScaleF;
class TGridF;
class TLogScaleF;
class TTitleTF;
class TTitleXF;
class TTitleYF;
class TPreferF;

// The chart dialogs of a frame, each made on first use and kept; each goes
// with its frame.
struct TFrameDialogs {
    QPointer<TScaleF> ScaleF;
    QPointer<TGridF> GridF;
    QPointer<TLogScaleF> LogScaleF;
    QPointer<TTitleTF> TitleTF;
    QPointer<TTitleXF> TitleXF;
    QPointer<TTitleYF> TitleYF;
    QPointer<TPreferF> PreferF;
};

// The frame: a multiple-document window that owns every child window, keeps
// the lists of series and text windows and carries the top-level commands.
class TMDIMainF : public QMainWindow, public TDocumentObserver {
    Q_OBJECT

public:
    // The frame of Doc, which outlives it.
    explicit TMDIMainF(TDocument& Doc, TWindowHooks Hooks = {}, QWidget* Parent = nullptr);
    ~TMDIMainF() override;

    QMdiArea* MdiArea() const { return MdiArea_; }
    // What the area shows while it holds no window.
    TStartPanel* StartPanel() const { return StartPanel_; }
    const TWindowHooks& Hooks() const { return Hooks_; }

    // The chart the windows show: its settings and series.
    TDocument& Doc() { return Document_; }
    const TDocument& Doc() const { return Document_; }

    // Series windows in ascending series number (once sorted).
    const std::vector<TSeriesForm*>& SeriesList() const { return SeriesList_; }
    // Their records, in the same order (the document's list).
    const std::vector<Series*>& SeriesRecords() const { return Document_.SeriesList(); }
    // Text windows in creation order.
    const std::vector<TTextF*>& TextList() const { return TextList_; }
    // The child activated most recently; none once it is destroyed.
    TChildForm* LastActiveChild() const { return LastActiveChild_; }
    // Set once the frame closes.
    bool Closing() const { return Closing_; }
    // True from the creation of the graph window until the first redraw
    // after a graph file was opened; while set, resizing the graph window
    // does not redraw.
    bool GraphOpening() const { return GraphOpening_; }
    void SetGraphOpening(bool Opening) { GraphOpening_ = Opening; }
    // The screen, its fonts and the menu bar, measured when the frame is made.
    const ScreenFacts& Screen() const { return Screen_; }
    // The graph window is drawn on a screen of another width class.
    void SetScreenWidthClass(int WidthClass) { Screen_.ScreenWidthClass = WidthClass; }
    // The graph window; none while it is closed.
    TGraphForm* GraphForm() const { return Graph_; }
    // Window is being destroyed: the frame no longer names it.
    void ForgetGraph(const TGraphForm* Window) {
        if (Graph_ == Window) Graph_ = nullptr;
    }
    TFrameDialogs& Dialogs() { return Dialogs_; }
    // The About box, only while it is shown.
    TAboutF* AboutBox() const { return About_; }
    // Where the graph window opens next, and its size at the last redraw.
    GraphPlacement& GraphPlace() { return GraphPlace_; }
    const GraphPlacement& GraphPlace() const { return GraphPlace_; }
    // The off-screen picture of the chart: as wide as the screen and as
    // high as the screen less two menu bars.
    QImage& GraphBitmap() { return GraphBitmap_; }
    const QImage& GraphBitmap() const { return GraphBitmap_; }

    // Undo and Redo of the Edit menus: the last step taken back or done
    // again, the windows showing it and the graph redrawn.
    void UndoStep();
    void RedoStep();
    // The history changed: every window's Undo and Redo entries and "*"
    // marks follow.
    void HistoryMoved();
    void DocumentChanged(DocumentChange What, Series* S) override;

    void ShowGraph();
    void CloseAllWindows(TextWindows Text);
    // Whether CloseAllWindows(Text) would lose work: a series or text window
    // that holds some, or, while series are open, a change to what only a
    // graph file keeps (Save Graph keeps it all).
    bool WindowsHoldUnsavedWork(TextWindows Text) const;
    // True when nothing would be lost, or when the user says Yes to the
    // question about it.
    bool MayDiscardWindows(TextWindows Text) const;
    void SortSeriesList();
    void RememberActiveChild();
    // RedrawGraph of the graph window, if one is open.
    void RedrawGraphIfOpen();
    // Each series window shows its series and its menus' marks as they now
    // are (after a read that filled them behind the windows).
    void NotifyEverySeriesWindow();

    // Whether one more series window may open; when not, the user is told
    // the limit of series.
    bool RoomForNewSeries();
    // The window of S, a series the document just made, opened as New Data
    // opens one; null (and S closed) when none could be made.
    TSeriesForm* OpenSeriesWindow(Series& S);

    // The commands of the menus; the children's File menus call these too.
    void NewData1Click();
    void NewText1Click();
    void Open1Click();
    // A new empty frame beside this one (File > New Window).
    void NewWindow1Click();
    // The file the open dialog gives, opened in a new frame beside this one
    // whatever this one's chart holds (File > Open in New Window).
    void OpenInNewWindow1Click();
    void Exit1Click();
    void Options1Click();
    void WindowTileHoz1Click();
    void WindowTileVert1Click();
    void WindowCasade1Click();
    void WindowCloseAll1Click();
    void WindowClearAll1Click();
    void Overview1Click();
    void GettingStarted1Click();
    void Contents1Click();
    void About1Click();

    // A new text window, or none after the limit message.
    TTextF* NewTextWindow();
    // Open once a file and a filter are chosen. A relative name is taken
    // from the current folder and remembered as the absolute path.
    void OpenFile(const QString& FileName, int FilterIndex);
    // The document's GraphFileName := FileName (made absolute), the graph-file reader, then
    // the redraw unless the reader failed.
    void OpenGraphFile(const QString& FileName);
    // While a graph file that Open has checked is read: what the check found
    // it needs (0 when it was not counted) and of which file, so that the
    // reader need not count it again. Nothing otherwise.
    const std::optional<CheckedGraphFile>& CheckedGraph() const { return CheckedGraph_; }

    // A file opened by its kind, as Open would open it chosen under the
    // filter its extension belongs to, the questions included: .prn as
    // data, .gra as a chart, .csv through the table import, anything else
    // as text. For Recent Files and files dropped on the frame; a file that
    // is gone is reported and leaves Recent Files.
    void OpenFileOfKind(const QString& FileName);
    // FileName in front of File > Recent Files.
    void NoteRecentFile(const QString& FileName);
    QMenu* RecentFilesMenu() const { return RecentFiles1; }

    // The file named on the command line, opened once the frame is first
    // shown: a data file (.prn) as Open opens one, a text file (.txt) in a
    // text window, any other file as a graph file. A file that cannot be
    // read is reported with the system's reason.
    void SetStartupFile(const QString& FileName) { StartupFile_ = FileName; }
    // Runs once the frame is first shown, before the start-up file opens
    // (the offer of unsaved work to recover).
    void SetStartupStep(std::function<void()> Step) { StartupStep_ = std::move(Step); }

    // Tiles the shown windows over the area; they are tiled again when the
    // area changes size, until one of them is moved or one comes or goes.
    void Tile(TileDirection Direction);

    // The frame at the place, size and state of the last run's close (or
    // centred over 80 % of the screen on a first start), and its place
    // kept for the next run when it closes.
    void KeepPlaceAcrossRuns();

    // Where the next child of Size goes when it has no place of its own:
    // one caption lower and further right than the one before, back at the
    // top left once it would leave the area.
    QPoint NextChildPosition(const QSize& Size);

    // The entries every File menu shares: New Data (once series windows
    // exist), New Text and Open; and Exit.
    void AddNewAndOpenItems(QMenu* Menu);
    void AddExitItem(QMenu* Menu, const QKeySequence& Shortcut = {});
    bool OffersNewData() const { return bool(Hooks_.NewSeriesWindow); }

    // The frame's own menus, for its menu bar and for tests.
    QMenu* FileMenu() const { return File1; }
    QMenu* WindowMenu() const { return Window1; }
    QMenu* HelpMenu() const { return Help1; }
    // Rebuilds the menu bar for the active child and the Window menu's list.
    void RebuildMenuBar();
    // "Tessel Graphics", or, while other frames are open, "Tessel Graphics -
    // " and the name of the chart's graph file as captions show names.
    void UpdateTitle();
    // The frames of the program besides this one, in the order they were made.
    std::vector<TMDIMainF*> OtherFrames() const;

signals:
    // The frame closed (its windows are gone): the program may let it go.
    void Closed(TMDIMainF* Frame);

public:
    // Bookkeeping of the child windows (their base classes call these).
    void AddToSeriesList(TSeriesForm* Window);
    void RemoveFromSeriesList(TSeriesForm* Window);
    void AddToTextList(TTextF* Window);
    void RemoveFromTextList(TTextF* Window);
    void ChildDestroyed(TChildForm* Window);
    void ChildCaptionChanged(TChildForm* Window);

protected:
    void changeEvent(QEvent* Event) override;
    void closeEvent(QCloseEvent* Event) override;
    void showEvent(QShowEvent* Event) override;
    void dragEnterEvent(QDragEnterEvent* Event) override;
    void dropEvent(QDropEvent* Event) override;

private:
    void BuildMenus();
    void RebuildWindowList();
    void RebuildRecentFiles();
    void SubWindowActivated(QMdiSubWindow* Window);
    TChildForm* ActiveChild() const;
    void OpenStartupFile();
    // The file the open dialog gives; none when the user cancels.
    std::optional<FileChoice> AskFileToOpen();
    // Files dropped on the frame, in a new frame each when With holds Shift
    // and this frame's chart is not empty.
    void OpenDroppedFiles(const QStringList& Files, Qt::KeyboardModifiers With);
    // MDIMainF, while it names this frame, names another one that is open.
    void HandOverActiveFrame();
    // The error box and true when FileName cannot be read as a chart; true
    // without a word when the user stopped the check.
    bool RefusedGraphFile(const QString& FileName);
    // OpenGraphFile once the file's name is absolute and it was not refused.
    void ReadCheckedGraphFile(const QString& FileName);
    // A CSV or TSV table through Import Table, as a drop opens one.
    void OpenTableFile(const QString& FileName);

    TDocument& Document_;
    TWindowHooks Hooks_;
    std::optional<CheckedGraphFile> CheckedGraph_;
    QMdiArea* MdiArea_ = nullptr;
    std::vector<TSeriesForm*> SeriesList_;
    std::vector<TTextF*> TextList_;
    TChildForm* LastActiveChild_ = nullptr;
    bool Closing_ = false;
    bool GraphOpening_ = false;
    ScreenFacts Screen_;
    TGraphForm* Graph_ = nullptr;
    TFrameDialogs Dialogs_;
    TAboutF* About_ = nullptr;
    GraphPlacement GraphPlace_;
    QImage GraphBitmap_;
    bool Shown_ = false;
    bool TearingDown_ = false;
    bool KeepsPlace_ = false;
    TTileFollower* TileFollower_ = nullptr;
    TStartPanel* StartPanel_ = nullptr;
    // The filter the open dialog shows next (the one chosen last).
    int OpenFilterIndex_ = 2;
    int NextCascade_ = 0;
    QString LastOpenName_;
    QString StartupFile_;
    std::function<void()> StartupStep_;

    TMenuGroups FrameGroups_;
    std::vector<QAction*> WindowListActions_;
    QMenu* File1 = nullptr;
    QMenu* Window1 = nullptr;
    QMenu* Help1 = nullptr;
    QMenu* RecentFiles1 = nullptr;
};

} // namespace tessel::ui
