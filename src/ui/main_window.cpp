/*
 * Runs a chart's frame: its menus, the MDI area with the series, text and graph windows, and the
 * ways a file comes in (open dialog, recent list, drop, start-up). These sort a file by filter or
 * extension, then open a text window or hand data, graphs and tables to the hooks given at
 * construction. The document reports back through DocumentChanged, which passes a change on to the
 * windows it concerns. SeriesList_ and TextList_ hold the open windows, and TearingDown_ and
 * Closing_ hold back updates while those are being taken down.
 */
#include "ui/main_window.h"

#include "core/config_file.h"
#include "core/file_checks.h"
#include "core/file_names.h"
#include "core/graph_settings.h"
#include "core/series.h"
#include "core/series_numbers.h"
#include "ui/about_box.h"
#include "ui/auto_axes_command.h"
#include "ui/child_form.h"
#include "ui/file_names.h"
#include "ui/fonts.h"
#include "ui/frame_place.h"
#include "ui/graph_export.h"
#include "ui/graph_form.h"
#include "ui/help_topics.h"
#include "ui/help_window.h"
#include "ui/program_state.h"
#include "ui/progress_dialog.h"
#include "ui/prompts.h"
#include "ui/recent_files.h"
#include "ui/series_form.h"
#include "ui/start_panel.h"
#include "ui/text_window.h"
#include "ui/tile_follower.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <algorithm>
#include <memory>

namespace tessel::ui {

namespace {

// The filters of the open dialog, counted from 1 as the dialog counts them.
constexpr int DataFilter = 1;
// These numbers are positions in Request.Filters of AskFileToOpen, so the two must be reordered
// together. OpenFile tests for the two text filters; under the data and graph filters the file's
// extension decides.
constexpr int GraphFilter = 2;
constexpr int TextFilter = 3;
constexpr int AnyFileFilter = 4;

// The help context goes on the menu and on its action as well, because the action is what stands
// in the menu bar or in a parent menu.
QMenu* NewMenu(QWidget* Owner, const QString& Caption, int HelpContext, const char* Name) {
    auto* Menu = new QMenu(Caption, Owner);
    Menu->setObjectName(QString::fromLatin1(Name));
    SetHelpContext(Menu, HelpContext);
    SetHelpContext(Menu->menuAction(), HelpContext);
    return Menu;
}

// The object name is what TKeyScript's menu command looks an action up by, so a renamed item is no
// longer found by scripts that use the old name.
QAction* Named(QAction* Action, const char* Name) {
    Action->setObjectName(QString::fromLatin1(Name));
    return Action;
}

// Tables open through Import Table, by the extension key of Open.
bool IsTableKey(const QString& Key) {
    // The key carries its dot and is in upper case, unlike the lower-case suffixes compared in
    // DroppedFiles.
    return Key == QLatin1String(".CSV") || Key == QLatin1String(".TSV");
}
} // namespace

// Keeps the local files with an extension the frame can open, in the order of the drag; "Plot.GRA"
// passes because the suffix is put in lower case first. Null data, data without URLs and a drag
// with nothing suitable give an empty list, which dragEnterEvent and dropEvent take as a refusal.
QStringList DroppedFiles(const QMimeData* Data) {
    QStringList Files;
    if (!Data || !Data->hasUrls()) return Files;
    for (const QUrl& Url : Data->urls()) {
        if (!Url.isLocalFile()) continue;
        const QString Suffix = QFileInfo(Url.toLocalFile()).suffix().toLower();
        if (Suffix == QLatin1String("gra") || Suffix == QLatin1String("prn") ||
            Suffix == QLatin1String("csv") || Suffix == QLatin1String("tsv") ||
            Suffix == QLatin1String("txt"))
            Files.push_back(Url.toLocalFile());
    }
    return Files;
}

TMDIMainF::TMDIMainF(TDocument& Doc, TWindowHooks Hooks, QWidget* Parent)
    : QMainWindow(Parent), Document_(Doc), Hooks_(std::move(Hooks)) {
    // A new frame counts as the active one at once; changeEvent moves MDIMainF on when the user
    // turns to another frame.
    MDIMainF = this;
    // What the core refuses beeps through the prompts.
    Doc.BeepHandler = [] { CurrentPrompts().Beep(); };
    setObjectName(QStringLiteral("MDIMainF"));
    setWindowTitle(QStringLiteral("Tessel Graphics"));
    setFont(FontByName(QString::fromLatin1(FormFontName), 13, FontWeight::Regular));
    SetHelpContext(this, TopicContents);
    // The area has to exist before BuildMenus runs, since RebuildMenuBar at its end asks the area
    // for the active child.
    MdiArea_ = new QMdiArea(this);
    MdiArea_->setObjectName(QStringLiteral("MdiArea"));
    MdiArea_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    MdiArea_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(MdiArea_);
    connect(MdiArea_, &QMdiArea::subWindowActivated, this, &TMDIMainF::SubWindowActivated);
    TileFollower_ = new TTileFollower(*MdiArea_, [this](TileDirection Direction) {
        Tile(Direction);
        RedrawGraphIfOpen();
    });
    BuildMenus();
    InstallHelpKey();
    // The entries of the empty area do what the File menu's do.
    TStartCommands Start;
    // A command left unset here belongs to something this frame cannot do, by the same conditions
    // under which AddNewAndOpenItems leaves out the menu item.
    if (OffersNewData()) Start.NewData = [this] { NewData1Click(); };
    Start.Open = [this] { Open1Click(); };
    if (Hooks_.ImportTable) Start.ImportTable = [this] { Hooks_.ImportTable(*this); };
    Start.OpenFile = [this](const QString& FileName) { OpenFileOfKind(FileName); };
    StartPanel_ = new TStartPanel(*MdiArea_, std::move(Start));
    setAcceptDrops(true);

    Document_.GraphSettings.LogFormatExp = true;
    Screen_ = MeasureScreenFacts(menuBar()->sizeHint().height());
    GraphBitmap_ = MakeGraphBitmap(Screen_.MenuBarHeight);
    const QScreen* Primary = QGuiApplication::primaryScreen();
    const QRect ScreenArea = Primary ? Primary->geometry() : QRect(0, 0, 640, 480);
    Document_.ResetGraphSettings();
    // Set after ResetGraphSettings, so that the reset cannot undo the user's preference;
    // WindowClearAll1Click keeps the same order.
    Document_.GraphSettings.PaperColours = NewChartsOnPaper();
    LastActiveChild_ = nullptr;
    Closing_ = false;
    SeriesList_.reserve(MaxSeries);
    TextList_.reserve(MaxTextWindows);

    // The client area is 596 by 399 below the menu bar, centred on the screen.
    resize(596, 399 + Screen_.MenuBarHeight);
    move(ScreenArea.center() - rect().center());

    // The configuration is loaded last, over the defaults set above. With the frame already
    // observing, a change the load announces reaches it with menus and area in place.
    Document_.AddObserver(this);
    const ConfigLoadResult Config = LoadConfig(ProgramConfigPath(), Document_);
    if (Config.Failed) ShowErrorMessage(FromFileSystemName(Config.Message));
}

// The order matters. The frame stops listening to the document first, then TearingDown_ and the
// disconnect keep the menu code from running while the windows go. The windows are deleted here,
// not left to QWidget's own destructor, because ChildDestroyed still needs the frame's lists.
TMDIMainF::~TMDIMainF() {
    Document_.RemoveObserver(this);
    TearingDown_ = true;
    disconnect(MdiArea_, nullptr, this, nullptr);
    CloseAllWindows(TextWindows::Close);
    // Children of other kinds go too, while the lists they may touch exist.
    const QList<QMdiSubWindow*> Rest = MdiArea_->subWindowList();
    // The list is a copy, so a window that leaves the area as it is deleted does not disturb the
    // loop.
    for (QMdiSubWindow* Window : Rest)
        delete Window;
    HandOverActiveFrame();
}

// Called on closing and again on destruction; the second call finds MDIMainF already elsewhere and
// does nothing. With no other frame left, MDIMainF stays null.
void TMDIMainF::HandOverActiveFrame() {
    if (MDIMainF != this) return;
    MDIMainF = nullptr;
    // The frame still shown that is left, else any other one.
    for (QWidget* Top : QApplication::topLevelWidgets()) {
        auto* Frame = qobject_cast<TMDIMainF*>(Top);
        if (!Frame || Frame == this || Frame->TearingDown_) continue;
        // The first candidate is taken, and a later one replaces it just when it is visible and
        // the one held is not. With a hidden A followed by visible B and C, the result is B.
        if (!MDIMainF || (Frame->isVisible() && !MDIMainF->isVisible())) MDIMainF = Frame;
    }
}

// The recent files menu is made first because AddNewAndOpenItems puts it into the File menu and
// the paste item is placed by its action. The top entries go into FrameGroups_, not straight into
// the bar: RebuildMenuBar merges them with the active child's groups.
void TMDIMainF::BuildMenus() {
    // One submenu, in every File menu.
    RecentFiles1 = NewMenu(this, QStringLiteral("Recent &Files"), TopicFiles, "RecentFiles1");
    connect(RecentFiles1, &QMenu::aboutToShow, this, [this] { RebuildRecentFiles(); });
    // A disabled submenu cannot be opened, so aboutToShow would not come to enable it later.
    // NoteRecentFile does that when the first file is remembered.
    RecentFiles1->menuAction()->setEnabled(!RecentFiles().isEmpty());
    File1 = NewMenu(this, QStringLiteral("&File"), TopicFiles, "File1");
    AddNewAndOpenItems(File1);
    if (Hooks_.PasteTable) {
        // A table copied elsewhere opens as one from a file: after Import Table.
        QAction* PasteTable1 =
            Named(AddDeferredMenuItem(File1, QStringLiteral("Paste &as Table..."), PasteTableKey,
                                      TopicFiles, this, [this] { Hooks_.PasteTable(*this); }),
                  "PasteTable1");
        // The item was appended at the end of the menu; removing it does not delete it, and it
        // goes back in just before Recent Files.
        File1->removeAction(PasteTable1);
        File1->insertAction(RecentFiles1->menuAction(), PasteTable1);
    }
    File1->addSeparator();
    AddExitItem(File1, QKeySequence(Qt::ALT | Qt::Key_F4));
    FrameGroups_.push_back({FileMenuGroup, File1->menuAction()});

    if (Hooks_.ShowPreferences) {
        auto* Options1 = Named(new QAction(QStringLiteral("&Prefer"), this), "Options1");
        SetHelpContext(Options1, TopicPreferences);
        // The zero timer lets the menu finish closing before the preferences open, as the deferred
        // items do for their own commands.
        connect(Options1, &QAction::triggered, this,
                [this] { QTimer::singleShot(0, this, [this] { Options1Click(); }); });
        FrameGroups_.push_back({PreferMenuGroup, Options1});
    }

    // The names of the two tile items run against their captions: WindowTileHoz1 is "Tile Vert."
    // and tiles with TileDirection::Vertical, WindowTileVert1 is "Tile Horz.". Go by the caption
    // when changing either.
    Window1 = NewMenu(this, QStringLiteral("&Window"), TopicWindows, "Window1");
    Named(AddMenuItem(Window1, QStringLiteral("Tile &Vert."), {}, TopicWindows,
                      [this] { WindowTileHoz1Click(); }),
          "WindowTileHoz1");
    Named(AddMenuItem(Window1, QStringLiteral("Tile &Horz."), {}, TopicWindows,
                      [this] { WindowTileVert1Click(); }),
          "WindowTileVert1");
    Named(AddMenuItem(Window1, QStringLiteral("&Cascade"), {}, TopicWindows,
                      [this] { WindowCasade1Click(); }),
          "WindowCasade1");
    Named(AddDeferredMenuItem(Window1, QStringLiteral("C&lose All"), {}, TopicWindows, this,
                              [this] { WindowCloseAll1Click(); }),
          "WindowCloseAll1");
    Named(AddDeferredMenuItem(Window1, QStringLiteral("Clear  &All"), {}, TopicWindows, this,
                              [this] { WindowClearAll1Click(); }),
          "WindowClearAll1");
    connect(Window1, &QMenu::aboutToShow, this, [this] { RebuildWindowList(); });
    FrameGroups_.push_back({WindowMenuGroup, Window1->menuAction()});

    Help1 = NewMenu(this, QStringLiteral("&Help"), TopicContents, "Help1");
    Named(AddMenuItem(Help1, QStringLiteral("&Overview"), {}, TopicOverview,
                      [this] { Overview1Click(); }),
          "Overview1");
    Named(AddMenuItem(Help1, QStringLiteral("&Getting Started"), {}, TopicGettingStarted,
                      [this] { GettingStarted1Click(); }),
          "GettingStarted1");
    Named(AddMenuItem(Help1, QStringLiteral("&Contents"), {}, TopicContents,
                      [this] { Contents1Click(); }),
          "Contents1");
    Help1->addSeparator();
    Named(AddDeferredMenuItem(Help1, QStringLiteral("&About"), {}, TopicOverview, this,
                              [this] { About1Click(); }),
          "About1");
    FrameGroups_.push_back({HelpMenuGroup, Help1->menuAction()});

    RebuildMenuBar();
}

// Fills any File menu with the shared entries, so RecentFiles1 must have been made before the
// first call. Items whose hook is missing are left out, not shown disabled.
void TMDIMainF::AddNewAndOpenItems(QMenu* Menu) {
    if (OffersNewData())
        Named(AddDeferredMenuItem(Menu, QStringLiteral("&New  Data"),
                                  QKeySequence(Qt::CTRL | Qt::Key_N), TopicFiles, this,
                                  [this] { NewData1Click(); }),
              "NewData1");
    Named(AddDeferredMenuItem(Menu, QStringLiteral("New  &Text"), {}, TopicFiles, this,
                              [this] { NewText1Click(); }),
          "NewText1");
    if (Hooks_.NewFrame)
        Named(AddDeferredMenuItem(Menu, QStringLiteral("New &Window"),
                                  QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N), TopicFiles, this,
                                  [this] { NewWindow1Click(); }),
              "NewWindow1");
    QAction* Open1 =
        Named(AddDeferredMenuItem(Menu, QStringLiteral("&Open"), QKeySequence(Qt::Key_F3),
                                  TopicFiles, this, [this] { Open1Click(); }),
              "Open1");
    // Replaces the single key given above. F3 stays first in the list because the menu shows the
    // first shortcut.
    Open1->setShortcuts({QKeySequence(Qt::Key_F3), QKeySequence(Qt::CTRL | Qt::Key_O)});
    if (Hooks_.NewFrame)
        Named(AddDeferredMenuItem(Menu, QStringLiteral("Op&en in New Window..."), {}, TopicFiles,
                                  this, [this] { OpenInNewWindow1Click(); }),
              "OpenInNewWindow1");
    if (Hooks_.ImportTable)
        Named(AddDeferredMenuItem(Menu, QStringLiteral("&Import Table..."), {}, TopicFiles, this,
                                  [this] { Hooks_.ImportTable(*this); }),
              "ImportTable1");
    Menu->addMenu(RecentFiles1);
}

// Ctrl+Q is added in any case. An empty Shortcut gives a list with that key alone, which the menu
// then shows; otherwise the one passed in comes first and is shown.
void TMDIMainF::AddExitItem(QMenu* Menu, const QKeySequence& Shortcut) {
    QAction* Exit1 = Named(AddDeferredMenuItem(Menu, QStringLiteral("E&xit"), Shortcut, 0, this,
                                               [this] { Exit1Click(); }),
                           "Exit1");
    QList<QKeySequence> Keys;
    if (!Shortcut.isEmpty()) Keys.push_back(Shortcut);
    Keys.push_back(QKeySequence(Qt::CTRL | Qt::Key_Q));
    Exit1->setShortcuts(Keys);
}

// Run each time the submenu is about to show, so it reflects files remembered since by any frame.
// Each item holds its own copy of the file name and does not depend on the list staying as it is.
void TMDIMainF::RebuildRecentFiles() {
    RecentFiles1->clear();
    const QStringList Files = RecentFiles();
    for (int I = 0; I < Files.size(); ++I) {
        const QString File = Files[I];
        AddDeferredMenuItem(RecentFiles1, RecentFileCaption(I, File), {}, TopicFiles, this,
                            [this, File] { OpenFileOfKind(File); });
    }
}

void TMDIMainF::NoteRecentFile(const QString& FileName) {
    RememberRecentFile(FileName);
    RecentFiles1->menuAction()->setEnabled(true);
}

// Opens a file by its extension alone, as the recent list, a drop and the start panel need it. The
// file is tested first, so that one that has gone is reported and dropped from the recent files
// before a window is made. A table without an import hook, like any unknown extension, opens as
// text.
void TMDIMainF::OpenFileOfKind(const QString& Chosen) {
    const QString FileName = AbsoluteFileName(Chosen);
    const std::string Problem = FileReadProblem(ToFileSystemName(FileName));
    if (!Problem.empty()) {
        CurrentPrompts().StandardError(FromFileSystemName(Problem));
        ForgetRecentFile(FileName);
        RecentFiles1->menuAction()->setEnabled(!RecentFiles().isEmpty());
        return;
    }
    const QString Extension = OpenExtensionKey(FileName);
    if (Extension == QLatin1String(".PRN"))
        OpenFile(FileName, DataFilter);
    else if (Extension == QLatin1String(".GRA"))
        OpenFile(FileName, GraphFilter);
    else if (IsTableKey(Extension) && Hooks_.ImportTableFile)
        OpenTableFile(FileName);
    else
        OpenFile(FileName, TextFilter);
}

// False from the hook means the file was not read or the dialog was cancelled: it is then not
// remembered, and the windows stay where they are.
void TMDIMainF::OpenTableFile(const QString& FileName) {
    if (!Hooks_.ImportTableFile(*this, FileName)) return;
    NoteRecentFile(FileName);
    Tile(TileDirection::Vertical);
}

// ---- Operations for the other windows ------------------------------------

void TMDIMainF::ShowGraph() {
    // A graph window that exists is brought to the front, even if it was hidden. A new one needs
    // at least one series.
    if (Graph_) {
        Graph_->show();
        Graph_->raise();
        MdiArea_->setActiveSubWindow(Graph_);
        return;
    }
    if (SeriesList_.empty() || !Hooks_.NewGraphWindow) return;
    // Comes before the window is made, so that its first drawing already has these axes.
    AutoAxesOnFirstShow(*this);
    GraphOpening_ = true;
    Graph_ = Hooks_.NewGraphWindow(*this);
}

// The graph goes first, so a series that leaves after it finds no graph to redraw. Deleting a
// window also takes it off SeriesList_ or TextList_, hence the loops over copies. The copies are
// QPointers because a window may already have gone along with another, and deleting null does
// nothing. The windows go from the last in the list to the first, and no question is asked:
// callers go through MayDiscardWindows before this.
void TMDIMainF::CloseAllWindows(TextWindows Text) {
    if (Graph_) delete Graph_;
    const std::vector<QPointer<TSeriesForm>> Series(SeriesList_.begin(), SeriesList_.end());
    for (auto It = Series.rbegin(); It != Series.rend(); ++It)
        delete It->data();
    if (Text == TextWindows::Close) {
        const std::vector<QPointer<TTextF>> Texts(TextList_.begin(), TextList_.end());
        for (auto It = Texts.rbegin(); It != Texts.rend(); ++It)
            delete It->data();
    }
}

// Changes to the chart count while at least one series window is open; a chart without series has
// nothing to lose. Unsaved texts count just when the text windows are to close too, so opening a
// graph file, which keeps them, does not ask about them.
bool TMDIMainF::WindowsHoldUnsavedWork(TextWindows Text) const {
    if (!SeriesList_.empty() && Document_.ChartChangedSinceSaved()) return true;
    if (std::any_of(SeriesList_.begin(), SeriesList_.end(),
                    [](const TSeriesForm* W) { return W->HoldsUnsavedWork(); }))
        return true;
    return Text == TextWindows::Close &&
           std::any_of(TextList_.begin(), TextList_.end(),
                       [](const TTextF* W) { return W->HoldsUnsavedText(); });
}

bool TMDIMainF::MayDiscardWindows(TextWindows Text) const {
    // The question appears only when something would be lost; with nothing unsaved the answer is
    // yes straight away.
    return !WindowsHoldUnsavedWork(Text) || ConfirmDataLoss();
}

// Exchanges neighbours until a pass makes no exchange: numbers 3, 1, 2 become 1, 2, 3 in the first
// pass, and the second ends the loop. Equal numbers are not exchanged, which keeps their order and
// lets the loop end.
void TMDIMainF::SortSeriesList() {
    bool Exchanged = true;
    while (Exchanged) {
        Exchanged = false;
        // Written as I + 1 < size because size() - 1 would wrap round to a huge number for an
        // empty list.
        for (std::size_t I = 0; I + 1 < SeriesList_.size(); ++I) {
            if (SeriesList_[I]->SeriesRecord().SeriesNumber >
                SeriesList_[I + 1]->SeriesRecord().SeriesNumber) {
                std::swap(SeriesList_[I], SeriesList_[I + 1]);
                Exchanged = true;
            }
        }
    }
    // The document keeps its series in the windows' order.
    Document_.SortSeriesList();
}

void TMDIMainF::RememberActiveChild() {
    LastActiveChild_ = ActiveChild();
}

void TMDIMainF::RedrawGraphIfOpen() {
    if (Graph_) Graph_->RedrawGraph();
}

// Sent through the document, so its other observers hear it too. The loop walks SeriesList_
// itself: nothing that answers these changes may add or remove a series window.
void TMDIMainF::NotifyEverySeriesWindow() {
    for (TSeriesForm* Window : SeriesList_) {
        Document_.Notify(DocumentChange::Cells, &Window->SeriesRecord());
        Document_.Notify(DocumentChange::Record, &Window->SeriesRecord());
    }
}

// ---- Undo and redo -------------------------------------------------------

void TMDIMainF::UndoStep() {
    Document_.Undo();
}

void TMDIMainF::RedoStep() {
    Document_.Redo();
}

// Passes a change on to the windows showing S, found by the address of their series record. A
// settings change does nothing here; drawing again has a change of its own, Redraw.
void TMDIMainF::DocumentChanged(DocumentChange What, Series* S) {
    switch (What) {
    case DocumentChange::Cells:
        for (TSeriesForm* Window : SeriesList_)
            if (&Window->SeriesRecord() == S) Window->SeriesCellsChanged();
        break;
    case DocumentChange::Fit:
    case DocumentChange::Record:
        for (TSeriesForm* Window : SeriesList_)
            if (&Window->SeriesRecord() == S) Window->SeriesRecordChanged();
        break;
    case DocumentChange::SeriesRemoved:
        // Undo took away a series a command made: its window goes with it.
        for (TSeriesForm* Window : std::vector<TSeriesForm*>(SeriesList_))
            if (&Window->SeriesRecord() == S) Window->SeriesTakenAway();
        // The graph goes on without the series, and goes with the last one.
        if (!Graph_ || Closing_) break;
        // Looked at after the loop above, when the window of the removed series has left the list.
        // During closing the graph is left to CloseAllWindows.
        if (SeriesList_.empty())
            delete Graph_;
        else
            Graph_->RedrawGraph();
        break;
    // Applying() limits this to undo and redo. A series made by a command gets its window from
    // OpenSeriesWindow, and without the test it would get a second one here.
    case DocumentChange::SeriesAdded:
        // Redo gives back a series that undo took away, in a window again.
        if (Document_.Applying() && S != nullptr && Hooks_.NewSeriesWindow &&
            Hooks_.NewSeriesWindow(*this, *S))
            SortSeriesList();
        break;
    case DocumentChange::Settings:
        break;
    case DocumentChange::Redraw:
        RedrawGraphIfOpen();
        break;
    case DocumentChange::History:
        HistoryMoved();
        break;
    }
}

// Brings everything that depends on the history up to date: the undo items, the graph's unsaved
// mark and the title. OpenFile sends History after a cancelled read for the same purpose.
void TMDIMainF::HistoryMoved() {
    for (TSeriesForm* Window : SeriesList_)
        Window->UpdateUndoItems();
    if (Graph_) Graph_->SetUnsavedMark(Document_.ChangedSinceSaved());
    // A read or a save may have given the chart another name.
    UpdateTitle();
}

// Without a Frames hook the answer is empty, so the frame takes itself for the only one: its title
// stays plain, and closing it ends the help window.
std::vector<TMDIMainF*> TMDIMainF::OtherFrames() const {
    std::vector<TMDIMainF*> Others = Hooks_.Frames ? Hooks_.Frames() : std::vector<TMDIMainF*>{};
    std::erase(Others, this);
    return Others;
}

// The chart's name is added only while there are other frames to tell apart. The title is worked
// out at the call, so a frame that opens or closes shows here at the next call and not by itself.
void TMDIMainF::UpdateTitle() {
    QString Title = QStringLiteral("Tessel Graphics");
    if (!OtherFrames().empty())
        Title +=
            QStringLiteral(" - ") + FromFileSystemName(CaptionFileName(Document_.GraphFileName));
    if (windowTitle() != Title) setWindowTitle(Title);
}

// ---- File menu -------------------------------------------------------------

bool TMDIMainF::RoomForNewSeries() {
    if (SeriesList_.size() < std::size_t(MaxSeries)) return true;
    ShowLimitMessage(QStringLiteral("Sorry the number of series is LIMITED to ") +
                     QString::number(MaxSeries) + QStringLiteral("."));
    return false;
}

// A series that gets no window is closed in the document again, since nothing on the screen could
// reach it. The caller then receives null and must not go on using S. The sort runs in either
// case, to keep document and windows in one order.
TSeriesForm* TMDIMainF::OpenSeriesWindow(Series& S) {
    TSeriesForm* Window = Hooks_.NewSeriesWindow ? Hooks_.NewSeriesWindow(*this, S) : nullptr;
    if (!Window) Document_.CloseSeries(S);
    SortSeriesList();
    return Window;
}

void TMDIMainF::NewData1Click() {
    // Room is tested before NewSeries, so a refusal leaves the document untouched.
    if (!Hooks_.NewSeriesWindow || !RoomForNewSeries()) return;
    OpenSeriesWindow(Document_.NewSeries(Document_.MaxDataIndex));
}

void TMDIMainF::NewText1Click() {
    NewTextWindow();
}

// Returns null after telling the user when MaxTextWindows are open; OpenFile then gives up without
// a word of its own.
TTextF* TMDIMainF::NewTextWindow() {
    if (TextList_.size() >= std::size_t(MaxTextWindows)) {
        ShowLimitMessage(QStringLiteral("Sorry the number of Text files is LIMITED to ") +
                         QString::number(MaxTextWindows) + QStringLiteral("."));
        return nullptr;
    }
    auto* Window = new TTextF(*this);
    Window->show();
    return Window;
}

void TMDIMainF::Open1Click() {
    if (const std::optional<FileChoice> Choice = AskFileToOpen())
        OpenFile(Choice->FileName, Choice->FilterIndex);
}

void TMDIMainF::NewWindow1Click() {
    if (Hooks_.NewFrame) Hooks_.NewFrame(*this);
}

void TMDIMainF::OpenInNewWindow1Click() {
    if (!Hooks_.NewFrame) return;
    // The file is asked for before the frame is made, so a cancelled dialog leaves no new frame to
    // clean up.
    const std::optional<FileChoice> Choice = AskFileToOpen();
    if (!Choice) return;
    TMDIMainF* Beside = Hooks_.NewFrame(*this);
    if (!Beside) return;
    Beside->OpenFile(Choice->FileName, Choice->FilterIndex);
    // A file that could not be read leaves no empty frame behind.
    if (Beside->SeriesList().empty() && Beside->TextList().empty()) Beside->close();
}

// The order of the filters is that of DataFilter to AnyFileFilter, counted from 1. Filter and name
// are remembered for the next dialog once a file has been chosen; a cancelled dialog keeps the
// earlier ones.
std::optional<FileChoice> TMDIMainF::AskFileToOpen() {
    FileDialogRequest Request;
    Request.Filters = {{QStringLiteral("Data File"), QStringLiteral("*.prn")},
                       {QStringLiteral("Graph File"), QStringLiteral("*.gra")},
                       {QStringLiteral("Text File"), QStringLiteral("*.txt")},
                       {QStringLiteral("Any File as Text"), QStringLiteral("*")}};
    Request.FilterIndex = OpenFilterIndex_;
    Request.FileName = LastOpenName_;
    Request.HideReadOnly = true;
    Request.MustExist = true;
    Request.HelpContext = TopicFiles;
    std::optional<FileChoice> Choice = CurrentPrompts().OpenFile(Request);
    if (!Choice) return std::nullopt;
    OpenFilterIndex_ = Choice->FilterIndex;
    LastOpenName_ = Choice->FileName;
    return Choice;
}

void TMDIMainF::OpenFile(const QString& Chosen, int FilterIndex) {
    // Files are remembered by where they are, not by how they were named:
    // a save under the same name must find the same file.
    const QString FileName = AbsoluteFileName(Chosen);
    if (FilterIndex == TextFilter || FilterIndex == AnyFileFilter) {
        TTextF* Window = NewTextWindow();
        if (!Window) return;
        // A window whose read failed without being stopped by the user stays open, and its file is
        // not remembered.
        if (Window->Open(FileName))
            NoteRecentFile(FileName);
        else if (Window->OpenStopped())
            delete Window; // an open the user stopped leaves no window behind
        return;
    }
    const QString Extension = OpenExtensionKey(FileName);
    if (Extension == QLatin1String(".PRN")) {
        // With no hook for data files the outcome counts as Read, and the steps after a read are
        // still taken.
        const OpenOutcome Outcome =
            Hooks_.OpenDataFile ? Hooks_.OpenDataFile(*this, FileName) : OpenOutcome::Read;
        // What the history would undo belongs to what was there before; an
        // open that was stopped changed nothing, but its windows were told.
        if (Outcome != OpenOutcome::Cancelled) {
            Document_.ForgetHistory();
            NoteRecentFile(FileName);
        } else {
            Document_.Notify(DocumentChange::History, nullptr);
        }
        // The new windows fill the frame, as a graph file's do.
        Tile(TileDirection::Vertical);
    } else if (Extension == QLatin1String(".GRA")) {
        if (!Hooks_.ReadGraphFile) return;
        // No question about the open windows for a file that will not be read.
        if (RefusedGraphFile(FileName)) return;
        // Text windows are kept by a graph file, so only the series and the chart are asked about.
        // The question comes after the check above and before anything is replaced.
        if (!SeriesList_.empty() && !MayDiscardWindows(TextWindows::Keep)) return;
        ReadCheckedGraphFile(FileName);
    }
}

// True means stop, whether the file was refused or the user cancelled the check; a refusal has
// then been reported. On false, CheckedGraph_ holds the memory need and the identity of the file
// for the read that follows, provided an identity could be had.
bool TMDIMainF::RefusedGraphFile(const QString& FileName) {
    // A device, or a chart too big for memory, is refused while the open
    // windows and the chart's name are still as they were.
    std::string Problem;
    try {
        // The progress dialog lives inside the try block, so it has gone before the error message
        // below appears.
        TProgressDialog Progress(this, FileProgressLabel(QStringLiteral("Checking"), FileName));
        std::uint64_t Need = 0;
        CheckedGraph_.reset();
        const std::string Name = ToFileSystemName(FileName);
        // Taken before the check: if the file is replaced meanwhile, the identity kept is that of
        // the earlier file and does not match the new one.
        const std::optional<FileIdentity> Identity = IdentityOfFile(Name);
        Problem = GraphFileOpenProblem(Name, &Progress, Doc().OpenMemoryLimits(), &Need);
        if (Problem.empty() && Identity) CheckedGraph_ = CheckedGraphFile{Need, *Identity};
    } catch (const TCancelled&) {
        return true; // the user gave the open up: nothing more to say
    }
    if (Problem.empty()) return false;
    CurrentPrompts().StandardError(FromFileSystemName(Problem));
    return true;
}

// Asks nothing about unsaved work, since what is open is taken as given up. Callers must settle
// that first, as OpenStartupFile does with MayDiscardWindows.
void TMDIMainF::OpenGraphFile(const QString& Chosen) {
    if (!Hooks_.ReadGraphFile) return;
    const QString FileName = AbsoluteFileName(Chosen);
    if (RefusedGraphFile(FileName)) return;
    ReadCheckedGraphFile(FileName);
}

// Expects a file that RefusedGraphFile has just let through. The document carries the new name
// while the hook reads, and a cancelled read puts the old name back and leaves history and saved
// state alone. A failed read still forgets the history and marks the chart saved, but the file is
// not remembered and no redraw is sent.
void TMDIMainF::ReadCheckedGraphFile(const QString& FileName) {
    const std::string NameBefore = Document_.GraphFileName;
    Document_.GraphFileName = ToFileSystemName(FileName);
    const OpenOutcome Outcome = Hooks_.ReadGraphFile(*this, FileName);
    // The result of the check serves one read; dropped here, it cannot be applied to a later file.
    CheckedGraph_.reset();
    if (Outcome == OpenOutcome::Cancelled) {
        Document_.GraphFileName = NameBefore;
        return;
    }
    Document_.ForgetHistory();
    Document_.MarkSaved();
    if (Outcome == OpenOutcome::Failed) return;
    NoteRecentFile(FileName);
    Document_.Notify(DocumentChange::Redraw, nullptr);
    GraphOpening_ = false;
}

void TMDIMainF::Exit1Click() {
    // Goes through closeEvent, which asks about unsaved work and may keep the frame open.
    close();
}

void TMDIMainF::Options1Click() {
    if (!Hooks_.ShowPreferences) return;
    Hooks_.ShowPreferences(*this);
    // Sent when the preferences have closed, so an open graph is drawn with the new ones.
    Document_.Notify(DocumentChange::Redraw, nullptr);
}

// ---- Window menu -----------------------------------------------------------

void TMDIMainF::Tile(TileDirection Direction) {
    // Stacking order runs from the bottom up. Walked backwards it puts the topmost window first,
    // which gives the active window the first tile. Hidden and minimized windows take no tile.
    const QList<QMdiSubWindow*> Stack = MdiArea_->subWindowList(QMdiArea::StackingOrder);
    std::vector<QMdiSubWindow*> Windows;
    for (auto It = Stack.rbegin(); It != Stack.rend(); ++It)
        if ((*It)->isVisible() && !(*It)->isMinimized()) Windows.push_back(*It);
    // The tiles fill the area as it is once they fit, without the scroll
    // bars that windows reaching beyond it may have brought.
    const QRect Area(QPoint(0, 0), MdiArea_->maximumViewportSize());
    const std::vector<QRect> Places = TileRects(int(Windows.size()), Area, Direction);
    std::vector<QRect> Taken;
    for (std::size_t I = 0; I < Places.size(); ++I) {
        // A maximized window is made normal first, so that the tile becomes the size it is shown
        // at.
        if (Windows[I]->isMaximized()) Windows[I]->showNormal();
        Windows[I]->setGeometry(Places[I]);
        // A window smaller than its least size keeps that size.
        Taken.push_back(Windows[I]->geometry());
    }
    // The follower receives the places really taken, not those asked for, so a window held at its
    // least size is not mistaken for one the user has moved.
    TileFollower_->Tiled(Direction, Windows, Taken);
}

// A frame that has not been through this call does not save its place in closeEvent, so a frame
// opened beside the first leaves the stored place alone.
void TMDIMainF::KeepPlaceAcrossRuns() {
    RestoreFramePlace(*this);
    KeepsPlace_ = true;
}

// Each new window goes one step further right and down, a step being a title bar and two frame
// widths. With a step of 32, the third window of a cascade starts at 64, 64; if it is 350 high in
// an area of 400, 64 + 350 passes the edge and it starts over at 0, 0. A window larger than the
// area lands at 0, 0 too.
QPoint TMDIMainF::NextChildPosition(const QSize& Size) {
    const int Step = style()->pixelMetric(QStyle::PM_TitleBarHeight) +
                     2 * style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth);
    const QSize Area = MdiArea_->viewport()->size();
    QPoint Place(NextCascade_ * Step, NextCascade_ * Step);
    if (NextCascade_ > 0 &&
        (Place.x() + Size.width() > Area.width() || Place.y() + Size.height() > Area.height())) {
        NextCascade_ = 0;
        Place = QPoint(0, 0);
    }
    ++NextCascade_;
    return Place;
}

void TMDIMainF::WindowTileHoz1Click() {
    Tile(TileDirection::Vertical);
    RedrawGraphIfOpen();
}

void TMDIMainF::WindowTileVert1Click() {
    Tile(TileDirection::Horizontal);
    RedrawGraphIfOpen();
}

void TMDIMainF::WindowCasade1Click() {
    MdiArea_->cascadeSubWindows();
    RedrawGraphIfOpen();
}

void TMDIMainF::WindowCloseAll1Click() {
    // With neither series nor texts open there is nothing to close. Unlike Clear All, this command
    // leaves the chart's settings and name as they are.
    if (SeriesList_.empty() && TextList_.empty()) return;
    if (MayDiscardWindows(TextWindows::Close)) CloseAllWindows(TextWindows::Close);
}

// Goes on to the reset even when no window is open, since settings and name may still come from an
// earlier chart. Nothing is changed if the user refuses to lose unsaved work.
void TMDIMainF::WindowClearAll1Click() {
    if (!SeriesList_.empty() || !TextList_.empty()) {
        if (!MayDiscardWindows(TextWindows::Close)) return;
        CloseAllWindows(TextWindows::Close);
    }
    Document_.ResetGraphSettings();
    Document_.GraphSettings.PaperColours = NewChartsOnPaper();
    Document_.GraphFileName = NoNameGraph;
    // The cleared chart starts with no history and counts as saved, so undo cannot reach back into
    // the old chart and closing does not ask about the reset.
    Document_.ForgetHistory();
    Document_.MarkSaved();
}

// ---- Help menu -------------------------------------------------------------

void TMDIMainF::Overview1Click() {
    ShowHelp(TopicOverview);
}

void TMDIMainF::GettingStarted1Click() {
    ShowHelp(TopicGettingStarted);
}

void TMDIMainF::Contents1Click() {
    ShowHelp(TopicContents);
}

void TMDIMainF::About1Click() {
    auto Box = std::make_unique<TAboutF>(this);
    About_ = Box.get();
    Box->PlaceOver(*this);
    // Runs its own event loop until the box is closed; About_ lets other code find the box during
    // that time.
    Box->exec();
    Box.reset();
    About_ = nullptr;
    RedrawGraphIfOpen();
}

// ---- Menu bar and window list ----------------------------------------------

TChildForm* TMDIMainF::ActiveChild() const {
    // currentSubWindow still gives the child when another window of the program is active, where
    // activeSubWindow would give null. A child being destroyed counts as none, so its menus are
    // not merged again.
    auto* Child = qobject_cast<TChildForm*>(MdiArea_->currentSubWindow());
    if (Child && Child->Destroying()) return nullptr;
    return Child;
}

void TMDIMainF::RebuildMenuBar() {
    if (TearingDown_) return;
    const TChildForm* Active = ActiveChild();
    const std::vector<QAction*> Entries =
        MergeMenuGroups(FrameGroups_, Active ? Active->MenuGroups() : TMenuGroups{});
    QMenuBar* Bar = menuBar();
    const QList<QAction*> Current = Bar->actions();
    // The bar is taken apart only when its entries differ, so moving between windows with the same
    // menus leaves it untouched. The window list is rebuilt in either case, since the check mark
    // may have moved.
    if (Current != QList<QAction*>(Entries.begin(), Entries.end())) {
        for (QAction* Action : Current)
            Bar->removeAction(Action);
        for (QAction* Action : Entries)
            Bar->addAction(Action);
    }
    RebuildWindowList();
}

// Throws away the entries of the last build, separators included, and makes them anew from the
// open windows. This runs when the menu is about to show, after a caption change and with each
// rebuild of the menu bar.
void TMDIMainF::RebuildWindowList() {
    if (TearingDown_) return;
    for (QAction* Action : WindowListActions_) {
        Window1->removeAction(Action);
        // Deleted later, not now, because the rebuild may have been set off by one of these very
        // actions.
        Action->deleteLater();
    }
    WindowListActions_.clear();
    std::vector<QMdiSubWindow*> Windows;
    for (QMdiSubWindow* Window : MdiArea_->subWindowList(QMdiArea::CreationOrder)) {
        const auto* Child = qobject_cast<TChildForm*>(Window);
        if (!Child || !Child->Destroying()) Windows.push_back(Window);
    }
    int Number = 1;
    const auto AddEntry = [this, &Number](const QString& Caption) {
        // The first nine entries get their digit as the access key, "&1 " to "&9 "; from the tenth
        // on the number is plain, as "&10" would answer to 1 again. Counting runs on into the
        // other frames: after three windows the first frame is number 4.
        const QString Prefix =
            Number <= 9 ? QStringLiteral("&%1 ").arg(Number) : QStringLiteral("%1 ").arg(Number);
        ++Number;
        QAction* Entry = Window1->addAction(Prefix + LiteralMenuText(Caption));
        SetHelpContext(Entry, TopicWindows);
        WindowListActions_.push_back(Entry);
        return Entry;
    };
    if (!Windows.empty()) WindowListActions_.push_back(Window1->addSeparator());
    const TChildForm* Active = ActiveChild();
    for (QMdiSubWindow* Window : Windows) {
        const auto* Child = qobject_cast<TChildForm*>(Window);
        QAction* Entry = AddEntry(Child ? Child->Caption() : Window->windowTitle());
        Entry->setCheckable(true);
        Entry->setChecked(Window == Active);
        // The window may be closed between the click and the timer; the QPointer is null then and
        // nothing is activated.
        const QPointer<QMdiSubWindow> Target(Window);
        // Activating rebuilds this list, so it waits until the menu is done.
        connect(Entry, &QAction::triggered, this, [this, Target] {
            QTimer::singleShot(0, this, [this, Target] {
                if (Target) MdiArea_->setActiveSubWindow(Target);
            });
        });
    }
    // The other frames follow, each by its title, so that the keyboard
    // reaches the other charts too.
    const std::vector<TMDIMainF*> Others = OtherFrames();
    if (Others.empty()) return;
    WindowListActions_.push_back(Window1->addSeparator());
    for (TMDIMainF* Other : Others) {
        QAction* Entry = AddEntry(Other->windowTitle());
        Entry->setObjectName(QStringLiteral("OtherFrame"));
        const QPointer<TMDIMainF> Target(Other);
        connect(Entry, &QAction::triggered, this, [this, Target] {
            QTimer::singleShot(0, this, [Target] {
                if (!Target) return;
                if (Target->isMinimized()) Target->showNormal();
                Target->raise();
                Target->activateWindow();
                QApplication::setActiveWindow(Target);
            });
        });
    }
}

// Window is null when no child is active any more. LastActiveChild_ then keeps its value, while
// the menu bar falls back to the frame's own menus. An activated child is remembered before its
// FormActivate runs, so that code already finds it as the last active one.
void TMDIMainF::SubWindowActivated(QMdiSubWindow* Window) {
    if (TearingDown_) return;
    auto* Child = qobject_cast<TChildForm*>(Window);
    if (Child && !Child->Destroying()) {
        RememberActiveChild();
        Child->FormActivate();
    }
    RebuildMenuBar();
}

// ---- Bookkeeping of the children -------------------------------------------

void TMDIMainF::AddToSeriesList(TSeriesForm* Window) {
    SeriesList_.push_back(Window);
}

void TMDIMainF::RemoveFromSeriesList(TSeriesForm* Window) {
    // Does nothing if the window is not in the list, so it does not matter that ChildDestroyed
    // erases it again.
    std::erase(SeriesList_, Window);
}

void TMDIMainF::AddToTextList(TTextF* Window) {
    TextList_.push_back(Window);
}

void TMDIMainF::RemoveFromTextList(TTextF* Window) {
    std::erase(TextList_, Window);
}

// Window is compared by address and not called, so it may already be part way through its
// destructor. Every place that could still point to it is cleared before the menu bar is rebuilt,
// because the rebuild looks at the windows that are left.
void TMDIMainF::ChildDestroyed(TChildForm* Window) {
    if (LastActiveChild_ == Window) LastActiveChild_ = nullptr;
    if (Graph_ && static_cast<TChildForm*>(Graph_) == Window) Graph_ = nullptr;
    std::erase_if(SeriesList_,
                  [Window](TSeriesForm* S) { return static_cast<TChildForm*>(S) == Window; });
    std::erase_if(TextList_, [Window](TTextF* T) { return static_cast<TChildForm*>(T) == Window; });
    RebuildMenuBar();
}

void TMDIMainF::ChildCaptionChanged(TChildForm*) {
    RebuildWindowList();
}

// ---- Frame events ----------------------------------------------------------

void TMDIMainF::closeEvent(QCloseEvent* Event) {
    if (!SeriesList_.empty() || !TextList_.empty()) {
        if (!MayDiscardWindows(TextWindows::Close)) {
            Event->ignore();
            return;
        }
        // Set before the windows go, so that DocumentChanged does not redraw or delete the graph
        // while they are closing.
        Closing_ = true;
        CloseAllWindows(TextWindows::Close);
    }
    Closing_ = true;
    // Help and the place kept for the next run belong to the program: the
    // last frame to close ends them.
    if (OtherFrames().empty()) {
        CloseHelpWindow();
        if (KeepsPlace_) SaveFramePlace(*this);
    }
    QMainWindow::closeEvent(Event);
    HandOverActiveFrame();
    emit Closed(this);
}

// A closing frame is left out because an activation arriving late would make it the active one
// again after HandOverActiveFrame.
void TMDIMainF::changeEvent(QEvent* Event) {
    QMainWindow::changeEvent(Event);
    // The frame the user works in is where the program's boxes and help go.
    if (Event->type() == QEvent::ActivationChange && isActiveWindow() && !Closing_) MDIMainF = this;
}

// Start-up work runs once, after the first show; later shows return early. StartupFile_ and
// StartupStep_ must therefore be set before the frame is shown.
void TMDIMainF::showEvent(QShowEvent* Event) {
    QMainWindow::showEvent(Event);
    if (Shown_) return;
    Shown_ = true;
    if (StartupFile_.isEmpty() && !StartupStep_) return;
    // Waits for the event loop, so the frame is on the screen before a question or progress bar
    // appears. The step comes before the file, so OpenStartupFile sees any series it brought back.
    QTimer::singleShot(0, this, [this] {
        if (StartupStep_) StartupStep_();
        if (!StartupFile_.isEmpty()) OpenStartupFile();
    });
}

void TMDIMainF::dragEnterEvent(QDragEnterEvent* Event) {
    if (!DroppedFiles(Event->mimeData()).isEmpty()) Event->acceptProposedAction();
}

void TMDIMainF::dropEvent(QDropEvent* Event) {
    const QStringList Files = DroppedFiles(Event->mimeData());
    if (Files.isEmpty()) return;
    Event->acceptProposedAction();
    const Qt::KeyboardModifiers With = Event->modifiers();
    // The drag's source waits for the drop to end; the questions come after.
    QTimer::singleShot(0, this, [this, Files, With] { OpenDroppedFiles(Files, With); });
}

// Beside is settled once, before the first file, and each file then gets a frame of its own: three
// files dropped with Shift make three new frames. Without Shift, or with no series here to
// protect, they open one after the other in this frame. A new frame in which nothing was opened is
// closed again.
void TMDIMainF::OpenDroppedFiles(const QStringList& Files, Qt::KeyboardModifiers With) {
    // Shift keeps the chart here and opens the files beside it.
    const bool Beside = (With & Qt::ShiftModifier) && Hooks_.NewFrame && !SeriesList_.empty();
    for (const QString& File : Files) {
        TMDIMainF* Into = Beside ? Hooks_.NewFrame(*this) : this;
        if (!Into) continue;
        Into->OpenFileOfKind(File);
        if (Into != this && Into->SeriesList().empty() && Into->TextList().empty()) Into->close();
    }
}

// Differs from OpenFileOfKind in its last case: an extension that is not data, text or an
// importable table is read as a graph file, not as text. A file that cannot be read is reported,
// and the frame stays as it is.
void TMDIMainF::OpenStartupFile() {
    const QString FileName = AbsoluteFileName(StartupFile_);
    const std::string Problem = FileReadProblem(ToFileSystemName(FileName));
    if (!Problem.empty()) {
        CurrentPrompts().StandardError(FromFileSystemName(Problem));
        return;
    }
    const QString Extension = OpenExtensionKey(FileName);
    if (Extension == QLatin1String(".PRN"))
        OpenFile(FileName, DataFilter);
    else if (Extension == QLatin1String(".TXT"))
        OpenFile(FileName, TextFilter);
    else if (IsTableKey(Extension) && Hooks_.ImportTableFile)
        OpenTableFile(FileName);
    else if (SeriesList_.empty() || MayDiscardWindows(TextWindows::Keep))
        // Work recovered at start-up is not replaced without a question.
        OpenGraphFile(FileName);
}

} // namespace tessel::ui
