/*
 * Shows the chart in a child window and carries out its commands: saving, exporting, printing and
 * opening a graph file. RedrawGraph is the centre: it draws the document into a bitmap owned by
 * the frame, then hands that to Image1, which merely paints it. Resizes and a finished save lead
 * back to it. The frame also keeps the window's place and the flag that holds off drawing while
 * the window opens, so both outlast the window. A graph file is read into a separate document, and
 * the windows change only once the reading has ended without a stop or a lack of memory.
 */
#include "ui/graph_window.h"

#include "core/document.h"
#include "core/file_checks.h"
#include "core/graph_file.h"
#include "core/graph_settings.h"
#include "core/series.h"
#include "device/bitmap_file.h"
#include "device/paged_document.h"
#include "device/qt_canvas.h"
#include "render/chart_profile.h"
#include "render/redraw_graph.h"
#include "ui/auto_axes_command.h"
#include "ui/file_names.h"
#include "ui/fit_display.h"
#include "ui/fit_preferences.h"
#include "ui/graph_export.h"
#include "ui/graph_zoom.h"
#include "ui/grid_dialog.h"
#include "ui/help_topics.h"
#include "ui/log_scale_dialog.h"
#include "ui/main_window.h"
#include "ui/menu_groups.h"
#include "ui/prefer_dialog.h"
#include "ui/print_job.h"
#include "ui/program_state.h"
#include "ui/progress_dialog.h"
#include "ui/prompts.h"
#include "ui/save_prompt.h"
#include "ui/scale_dialog.h"
#include "ui/series_form.h"
#include "ui/spread_window.h"
#include "ui/title_dialogs.h"
#include "ui/window_keys.h"

#include <QAction>
#include <QGuiApplication>
#include <QMenu>
#include <QPageLayout>
#include <QPaintEvent>
#include <QPainter>
#include <QPrinter>
#include <QResizeEvent>
#include <QScreen>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <iterator>
#include <optional>
#include <vector>

namespace tessel::ui {

namespace {

// Qt's logical pixels are 1/96 inch, whatever the monitor: the screen
// chart's point sizes are meant for that.
constexpr int ScreenDotsPerInch = 96;

// Without a primary screen a width of 640 is assumed, so that a width class can still be worked
// out.
int CurrentScreenWidth() {
    if (const QScreen* Primary = QGuiApplication::primaryScreen()) return Primary->size().width();
    return 640;
}

QAction* Named(QAction* Action, const char* Name) {
    Action->setObjectName(QString::fromLatin1(Name));
    return Action;
}

// Ctrl+Z and Ctrl+Y (or Ctrl+Shift+Z) undo and redo, since the window has
// no Edit menu.
void InstallUndoKeys(TGraphF& Graph) {
    auto* Undo = new QAction(QStringLiteral("Undo"), &Graph);
    Undo->setObjectName(QStringLiteral("GraphUndo"));
    Undo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    // The key works only while the focus is in this window or one of its children, which leaves
    // Ctrl+Z to the frame's other windows when they are in use.
    Undo->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    QObject::connect(Undo, &QAction::triggered, &Graph, [&Graph] { Graph.MainF().UndoStep(); });
    auto* Redo = new QAction(QStringLiteral("Redo"), &Graph);
    Redo->setObjectName(QStringLiteral("GraphRedo"));
    Redo->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
    Redo->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    QObject::connect(Redo, &QAction::triggered, &Graph, [&Graph] { Graph.MainF().RedoStep(); });
    // Being the action's parent is not enough: Qt listens for a shortcut only once the action has
    // been added to a widget.
    Graph.addAction(Undo);
    Graph.addAction(Redo);
}

} // namespace

// Cuts at the last dot, and only if it lies in the file's own name: "/data/plot.v2.gra" gives
// "/data/plot.v2", while "/data.old/plot" has its last dot before the last slash and comes back
// unchanged.
QString WithoutExtension(const QString& FileName) {
    const qsizetype Slash = FileName.lastIndexOf(QLatin1Char('/'));
    const qsizetype Dot = FileName.lastIndexOf(QLatin1Char('.'));
    if (Dot < 0 || Dot < Slash) return FileName;
    return FileName.left(Dot);
}

// ---- Image1 -----------------------------------------------------------------

TGraphImage::TGraphImage(QWidget* Parent) : QWidget(Parent) {
    // Qt no longer clears the background before a paint, which avoids flicker but obliges
    // paintEvent to fill the whole area it is asked for.
    setAttribute(Qt::WA_OpaquePaintEvent);
    QPalette Colours = palette();
    Colours.setColor(QPalette::Window, Qt::black);
    setPalette(Colours);
}

void TGraphImage::SetPicture(const QImage& Picture) {
    // QImage shares its pixels until one side is written to, so this copies no picture. For the
    // same reason RedrawGraph must call ReleasePicture before it paints on the bitmap again.
    Picture_ = Picture;
    update();
}

void TGraphImage::ReleasePicture() {
    // No update is asked for: the widget keeps showing the old pixels until SetPicture. A paint in
    // between would come out black.
    Picture_ = QImage();
}

void TGraphImage::paintEvent(QPaintEvent* Event) {
    QPainter Painter(this);
    // The black fill comes first because the picture may be missing or smaller than the widget;
    // what it does not cover stays black.
    Painter.fillRect(Event->rect(), Qt::black);
    if (!Picture_.isNull()) Painter.drawImage(QPoint(0, 0), Picture_);
}

// ---- The window -------------------------------------------------------------

TGraphF::TGraphF(TMDIMainF& Main) : TGraphForm(Main, TopicGraph) {
    setObjectName(QStringLiteral("GraphF"));
    // Only the chart is black: the frame's palette colours the title bar,
    // whose caption is drawn in the window colour while the window is not
    // the active one.
    Image1 = new TGraphImage(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setContextMenuPolicy(Qt::CustomContextMenu);
    setWidget(Image1);
    // The menus must exist before the keys are added, because ActionOf looks the items up by the
    // object names given in BuildMenus. Renaming an item there means changing it here too.
    BuildMenus();
    AddSaveKey(ActionOf(File1, "SaveGraph1"));
    AddPrintKey(ActionOf(File1, "PrintGraph1"));
    AddCloseKeys(ActionOf(File1, "Close1"), *this);
    BuildPopupMenu();
    InstallGraphZoom(*this);
    InstallUndoKeys(*this);
    connect(Image1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& At) { PopupMenu1->popup(Image1->mapToGlobal(At)); });

    SetCaption(FromFileSystemName(GraphCaption(Main.Doc())));
    SetUnsavedMark(Main.Doc().ChangedSinceSaved());
    const GraphPlacement& Place = Main.GraphPlace();
    setGeometry(Place.Left, Place.Top, Place.Width, Place.Height);
    // Starts off with the place just set, so that a window closed before it is ever moved or
    // resized still hands back a valid place.
    NormalPlace_ = geometry();
    // While this flag is up FormResize draws nothing, so the resizes of opening cost no redraw.
    // FormActivate takes it down.
    Main.SetGraphOpening(true);
}

TGraphF::~TGraphF() {
    // NormalPlace_ is used instead of the current geometry, so a window closed while maximized
    // opens at its ordinary place next time. This also replaces the width and height of the last
    // drawing, which RedrawGraph keeps in the same record.
    GraphPlacement& Place = MainF().GraphPlace();
    Place.Left = NormalPlace_.left();
    Place.Top = NormalPlace_.top();
    Place.Width = NormalPlace_.width();
    Place.Height = NormalPlace_.height();
}

TGraphF* GraphWindow(const TMDIMainF& Main) {
    // Gives null when the frame has no graph window, and also when its graph form is of another
    // class.
    return qobject_cast<TGraphF*>(Main.GraphForm());
}

void TGraphF::BuildMenus() {
    TMDIMainF& Main = MainF();
    File1 = AddMenu(FileMenuGroup, QStringLiteral("&File"), TopicFiles);
    File1->setObjectName(QStringLiteral("File1"));
    Main.AddNewAndOpenItems(File1);
    Named(
        AddMenuItem(File1, QStringLiteral("&Save Graph"), {}, TopicFiles, [this] { SaveGraph(); }),
        "SaveGraph1");
    Named(AddMenuItem(File1, QStringLiteral("Save &Bitmap"), {}, 0, [this] { SaveBitmap(); }),
          "SaveBitmap1");
    Named(AddMenuItem(File1, QStringLiteral("Copy &Graph"), QKeySequence::Copy, 0,
                      [this] { CopyGraphToClipboard(MainF().Doc(), ShownSurface()); }),
          "CopyGraph1");
    Named(AddMenuItem(File1, QStringLiteral("&Close Graph"), {}, TopicFiles, [this] { close(); }),
          "Close1");
    File1->addSeparator();
    Named(AddMenuItem(File1, QStringLiteral("Print &Data"), {}, TopicPrinting,
                      [this] { PrintData1Click(); }),
          "PrintData1");
    Named(AddMenuItem(File1, QStringLiteral("&Print Graph"), {}, TopicPrinting,
                      [this] { PrintGraph1Click(); }),
          "PrintGraph1");
    Named(AddMenuItem(File1, QStringLiteral("P&rint Setup..."), {}, TopicPrinting,
                      [this] { PrintSetup1Click(); }),
          "PrintSetup1");
    File1->addSeparator();
    Main.AddExitItem(File1);

    // The dialogs store their results themselves; the chart is redrawn
    // after OK and Cancel alike.
    Settings2 = AddMenu(GraphMenuGroup, QStringLiteral("&Graph"), TopicGraph);
    Settings2->setObjectName(QStringLiteral("Settings2"));
    Named(AddMenuItem(Settings2, QStringLiteral("&Scale"), {}, TopicScale,
                      [this] { ShowAndRedraw(TScaleF::Instance(MainF())); }),
          "scale2");
    Named(AddMenuItem(Settings2, QStringLiteral("&Grid"), {}, TopicGrid,
                      [this] { ShowAndRedraw(TGridF::Instance(MainF())); }),
          "Grid3");
    Named(AddMenuItem(Settings2, QStringLiteral("&Log Scale"), {}, TopicLogScale,
                      [this] { TLogScaleF::Instance(MainF()).ExecuteAndRedraw(); }),
          "Log2");
    AddAutoAxesItem(Settings2, Main);
    AddPaperColoursItem(Settings2, Main.Doc());
    // Leads to the same SaveBitmap as the File menu's item; the size and resolution are asked for
    // there, after the file name.
    Named(AddMenuItem(Settings2, QStringLiteral("E&xport Figure..."), {}, 0,
                      [this] { SaveBitmap(); }),
          "ExportFigure2");
    QMenu* Legend2 = Settings2->addMenu(QStringLiteral("L&egend"));
    Legend2->setObjectName(QStringLiteral("Legend2"));
    SetHelpContext(Legend2, TopicTitles);
    SetHelpContext(Legend2->menuAction(), TopicTitles);
    Named(AddMenuItem(Legend2, QStringLiteral("&Main"), {}, TopicTitles,
                      [this] { TTitleTF::Instance(MainF()).ExecuteAndRedraw(); }),
          "Main2");
    Named(AddMenuItem(Legend2, QStringLiteral("&X Axis"), {}, TopicTitles,
                      [this] { TTitleXF::Instance(MainF()).ExecuteAndRedraw(); }),
          "XAxis2");
    Named(AddMenuItem(Legend2, QStringLiteral("&Y Axis"), {}, TopicTitles,
                      [this] { TTitleYF::Instance(MainF()).ExecuteAndRedraw(); }),
          "Yasxis1");
    // Qt has already flipped the check mark when the click arrives, so isChecked gives the new
    // choice and not the one before it.
    ShowEquations2 =
        Named(AddMenuItem(Settings2, QStringLiteral("Show E&quations"), {}, TopicRegression,
                          [this] { SetShowEquations(MainF().Doc(), ShowEquations2->isChecked()); }),
              "ShowEquations2");
    ShowEquations2->setCheckable(true);
    // The setting can change without this item, for instance by opening another file, so the mark
    // is read from the document each time the menu is about to show.
    connect(Settings2, &QMenu::aboutToShow, this,
            [this] { ShowEquations2->setChecked(MainF().Doc().GraphSettings.ShowEquations); });
}

void TGraphF::ShowAndRedraw(TChartDialog& Dialog) {
    Dialog.ExecuteAndRedraw();
}

// Offers commands of the File and Graph menus again under object names of their own, such as
// "Scale1" beside "scale2", so that a search by name can tell the two items apart.
void TGraphF::BuildPopupMenu() {
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    SetHelpContext(PopupMenu1, TopicGraph);
    Named(AddMenuItem(PopupMenu1, QStringLiteral("&Scale"), {}, TopicScale,
                      [this] { ShowAndRedraw(TScaleF::Instance(MainF())); }),
          "Scale1");
    Named(AddMenuItem(PopupMenu1, QStringLiteral("&Grid"), {}, TopicGrid,
                      [this] { ShowAndRedraw(TGridF::Instance(MainF())); }),
          "Grid1");
    Named(AddMenuItem(PopupMenu1, QStringLiteral("&Log Scale"), {}, TopicLogScale,
                      [this] { ShowAndRedraw(TLogScaleF::Instance(MainF())); }),
          "LogScale1");
    // AddAutoAxesItem also makes the item of the Graph menu, so this one is given a name of its
    // own afterwards.
    AddAutoAxesItem(PopupMenu1, MainF())->setObjectName(QStringLiteral("AutoAxes2"));
    Named(AddMenuItem(PopupMenu1, QStringLiteral("&Preferences"), {}, TopicPreferences,
                      [this] { ShowAndRedraw(TPreferF::Instance(MainF())); }),
          "Preferences1");
    Named(AddMenuItem(PopupMenu1, QStringLiteral("&Main Titles"), {}, TopicTitles,
                      [this] { TTitleTF::Instance(MainF()).ExecuteAndRedraw(); }),
          "MainTitles1");
    Named(AddMenuItem(PopupMenu1, QStringLiteral("&X Titles"), {}, TopicTitles,
                      [this] { TTitleXF::Instance(MainF()).ExecuteAndRedraw(); }),
          "XTitles1");
    Named(AddMenuItem(PopupMenu1, QStringLiteral("&Y Titles"), {}, TopicTitles,
                      [this] { TTitleYF::Instance(MainF()).ExecuteAndRedraw(); }),
          "YTitles1");
    Named(AddMenuItem(PopupMenu1, QStringLiteral("Sa&ve Graph"), {}, TopicFiles,
                      [this] { SaveGraph(); }),
          "SaveGraph2");
    Named(AddMenuItem(PopupMenu1, QStringLiteral("Save &Bitmap"), {}, 0, [this] { SaveBitmap(); }),
          "SaveBitmap2");
    Named(AddMenuItem(PopupMenu1, QStringLiteral("&Copy Graph"), {}, 0,
                      [this] { CopyGraphToClipboard(MainF().Doc(), ShownSurface()); }),
          "CopyGraph2");
}

// ---- Lifecycle --------------------------------------------------------------

void TGraphF::FormActivate() {
    MainF().RememberActiveChild();
    // The first activation ends the opening phase; from now on a resize redraws the chart.
    MainF().SetGraphOpening(false);
}

void TGraphF::resizeEvent(QResizeEvent* Event) {
    TGraphForm::resizeEvent(Event);
    RememberNormalPlace();
    FormResize();
}

void TGraphF::moveEvent(QMoveEvent* Event) {
    TGraphForm::moveEvent(Event);
    RememberNormalPlace();
}

void TGraphF::changeEvent(QEvent* Event) {
    TGraphForm::changeEvent(Event);
    // A change of state may end in the normal state, and then the geometry is taken here as well
    // as in the move and resize handlers.
    if (Event->type() == QEvent::WindowStateChange) RememberNormalPlace();
}

void TGraphF::RememberNormalPlace() {
    // The geometry of a minimized or maximized window is never taken, so NormalPlace_ holds the
    // last ordinary place throughout.
    if (!isMinimized() && !isMaximized()) NormalPlace_ = geometry();
}

// Besides the minimized case, drawing is held back while the window is opening, when more resizes
// are to be expected, and while the window or its frame is going away.
void TGraphF::FormResize() {
    // A minimized window shows no chart; it is drawn again when restored.
    if (MainF().GraphOpening() || MainF().Closing() || Destroying() || isMinimized()) return;
    RedrawGraph();
}

ScreenSurface TGraphF::ShownSurface() const {
    // This is the size recorded by the last redraw, not the present one, so that exports and the
    // clipboard match the picture on screen.
    const GraphPlacement& Place = MainF().GraphPlace();
    return ScreenSurfaceFor(MainF().Screen(), Place.Width, Place.Height);
}

QSize TGraphF::ChartWindowSize() const {
    // A minimized window reports a size that says nothing about the chart, so a redraw in that
    // state uses the ordinary size.
    return isMinimized() ? NormalPlace_.size() : size();
}

// ---- Drawing ----------------------------------------------------------------

void TGraphF::RedrawGraph() {
    // Works in a fixed order: renew the bitmap if the screen has changed, bring the window up to
    // its least size, record the size, draw, and hand the picture to Image1. A window being
    // destroyed is left alone, since its parts may be gone.
    if (Destroying()) return;
    const int WidthClass = ScreenWidthClassFor(CurrentScreenWidth());
    // On a screen of double density the picture has its device pixels, so
    // that the chart looks as it does at single density, only sharper.
    const double Ratio = devicePixelRatioF();
    TMDIMainF& Main = MainF();
    QImage& GraphBitmap = Main.GraphBitmap();
    if (WidthClass != Main.Screen().ScreenWidthClass || GraphBitmap.isNull() ||
        Ratio != PictureRatio_) {
        // The width class is set first, because the new bitmap is made with the menu bar height
        // that Main.Screen() gives afterwards. The bitmap is kept between redraws and made anew
        // only when the class or the ratio changes, or when there is none yet.
        Main.SetScreenWidthClass(WidthClass);
        PictureRatio_ = Ratio;
        GraphBitmap = MakeGraphBitmap(Main.Screen().MenuBarHeight, Ratio);
    }
    // Enlarging the window redraws it through its resize first; this redraw
    // then draws the same picture again.
    if (!isMinimized() && !isMaximized() && (width() < MinGraphWidth || height() < MinGraphHeight))
        resize(std::max(width(), MinGraphWidth), std::max(height(), MinGraphHeight));
    // Read after the possible resize above, so that the recorded size is the one drawn.
    // ShownSurface builds on this record, and a stale value would cut exported pictures to the
    // wrong size.
    const QSize Size = ChartWindowSize();
    Main.GraphPlace().Width = Size.width();
    Main.GraphPlace().Height = Size.height();

    // The chart is laid out in the window's own pixels and drawn on the
    // picture's device pixels, Ratio of them to each.
    const ScreenSurface Screen = ScreenSurfaceFor(Main.Screen(), Size.width(), Size.height());
    // Image1 lets go of the old picture first, so that the bitmap is drawn
    // in place instead of being copied; nothing is painted in between.
    Image1->ReleasePicture();
    {
        // Drawn pixel for pixel: a painter on a picture of another ratio
        // would scale the drawing.
        GraphBitmap.setDevicePixelRatio(1);
        QPainter Painter(&GraphBitmap);
        TDocument& Doc = MainF().Doc();
        if (PaperColoursChosen(Doc)) {
            // The paper layout on the drawing area (the window less its two
            // menu bars), the rest of the window white.
            GraphBitmap.fill(Qt::white);
            // The same height as ExportDrawing works out, so that the window and an exported
            // picture lay the chart out alike: 300 less two bars of 20 gives 260.
            const int AreaHeight = std::max(1, Size.height() - 2 * Screen.MenuBarHeight);
            // The canvas is measured in logical pixels and scaled by Ratio: an area of 350 by 260
            // at a ratio of 2 covers 700 by 520 pixels of the bitmap.
            QtCanvas Surface(Painter, Size.width(), AreaHeight, ScreenDotsPerInch,
                             CanvasScale{Ratio});
            const ChartProfile Profile =
                WithFitChoices(PaperColoursProfile(Size.width(), AreaHeight));
            // The window's cache holds the screen layout's drawing.
            LastChart_ = ::tessel::RedrawGraph(Surface, Doc, Profile);
        } else {
            // This canvas spans the whole bitmap and not just the window. Dividing by Ratio turns
            // device pixels back into logical ones: 1500 at a ratio of 1.5 gives 1000.
            QtCanvas Surface(Painter, int(std::lround(GraphBitmap.width() / Ratio)),
                             int(std::lround(GraphBitmap.height() / Ratio)), ScreenDotsPerInch,
                             CanvasScale{Ratio});
            const ChartProfile Profile = WithFitChoices(ChartProfile::ForScreen(Screen));
            LastChart_ = ::tessel::RedrawGraph(Surface, Doc, Profile, &RedrawCache_);
        }
        ApplyRedraw(Doc, LastChart_);
    }
    // The painter has ended with the block above, so the bitmap may change its ratio and be shared
    // with Image1. With the ratio restored, Qt shows the picture at its logical size.
    GraphBitmap.setDevicePixelRatio(Ratio);
    Image1->SetPicture(GraphBitmap);
}

// ---- Save Graph -------------------------------------------------------------

void TGraphF::SaveGraph() {
    FileDialogRequest Request;
    Request.Filters = {{QStringLiteral("Graph File"), QStringLiteral("*.gra")}};
    // The name is proposed without its extension, so "plot.gra" appears as "plot"; the default
    // extension stands ready to complete it.
    Request.FileName = WithoutExtension(FromFileSystemName(MainF().Doc().GraphFileName));
    Request.DefaultExtension = QStringLiteral("gra");
    Request.HideReadOnly = true;
    Request.HelpContext = TopicFiles;
    OverwriteRules Rules;
    Rules.OwnFile = [this](const QString& Name) {
        // Compared in the file system's form, the form in which the document keeps its own name.
        return ToFileSystemName(Name) == MainF().Doc().GraphFileName;
    };
    Rules.Question = [](const QString& Name) {
        return QStringLiteral("The File [ ") + Name +
               QStringLiteral(" ] already exists overwrite it?");
    };
    if (const std::optional<FileChoice> Chosen = AskSaveFileName(Request, Rules))
        WriteGraph(Chosen->FileName);
}

void TGraphF::WriteGraph(const QString& FileName) {
    GraphWriteResult Result;
    try {
        // The progress dialog lives only inside the try block, so it is gone before an error box
        // can appear. Cancelling arrives as TCancelled thrown out of the writing.
        TProgressDialog Progress(&MainF(), FileProgressLabel(QStringLiteral("Saving"), FileName));
        Result = WriteGraphFile(MainF().Doc(), ToFileSystemName(FileName), &Progress);
    } catch (const TCancelled&) {
        // The old file, the chart's name and its unsaved mark are as they were.
        return;
    }
    // A file that could not be made leaves the window under its old name.
    if (!Result.Ok) {
        CurrentPrompts().StandardError(FromFileSystemName(Result.Error));
        return;
    }
    SetCaption(FromFileSystemName(GraphCaption(MainF().Doc())));
    MainF().Doc().Notify(DocumentChange::History, nullptr);
    // Reached only after a successful write, so a cancelled or failed save does not enter the
    // recent files.
    MainF().NoteRecentFile(FileName);
    RedrawGraph();
}

// ---- Save Bitmap ------------------------------------------------------------

void TGraphF::SaveBitmap() {
    FileDialogRequest Request;
    // The filters follow the order of PictureKinds, because PictureFileFor uses the chosen
    // filter's index to find its row in the same table.
    for (const PictureKind& Kind : PictureKinds())
        Request.Filters.push_back({QString::fromLatin1(Kind.Filter),
                                   QStringLiteral("*.") + QLatin1String(Kind.Extension)});
    Request.FileName = WithoutExtension(FromFileSystemName(MainF().Doc().GraphFileName));
    Request.DefaultExtension = QString::fromLatin1(PictureKinds()[0].Extension);
    Request.HideReadOnly = true;
    OverwriteRules Rules;
    Rules.Question = OverwriteQuestion;
    // The question about overwriting must concern the file that will really be written: "plot"
    // typed under the PNG filter is checked as "plot.png".
    Rules.NameOf = [](const FileChoice& Choice) { return PictureFileFor(Choice).Name; };
    Rules.Filter = ReshownFilter::LastChosen;
    const std::optional<FileChoice> Chosen = AskSaveFileName(Request, Rules);
    if (!Chosen) return;
    // The name chosen has the extension of its format already, so it names
    // the same format with the same filter.
    const PictureFile Target = PictureFileFor(*Chosen);
    const std::optional<FigureChoice> Figure =
        CurrentPrompts().ExportFigure(ProposedFigure(MainF().Doc(), ShownSurface()));
    // Cancelling this second dialog writes no file and leaves the remembered choices as they were.
    if (!Figure) return;
    // Stored before the writing, so the choices survive even if the file cannot be written.
    RememberFigure(*Figure);
    WriteBitmapFile(Target.Name, Target.Format, *Figure);
}

void TGraphF::WriteBitmapFile(const QString& FileName, PictureFormat Format,
                              const FigureChoice& Figure) {
    // The picture and the surface both stem from the last redraw, so the window's size in one fits
    // the pixels of the other.
    WriteChartPicture(MainF().Doc(), Image1->Picture(), ShownSurface(), FileName, Format, Figure);
}

// ---- Printing ---------------------------------------------------------------

PrinterSurface PrinterSurfaceOf(const QPrinter& Printer) {
    PrinterSurface Facts;
    Facts.ColorPrinter = Printer.colorMode() == QPrinter::Color;
    Facts.Portrait = Printer.pageLayout().orientation() == QPageLayout::Portrait;
    return Facts;
}

void TGraphF::PrintData1Click() {
    const std::vector<TSeriesForm*>& List = MainF().SeriesList();
    if (List.empty()) return;
    // Only the first series in the list is considered, and nothing is printed unless its window is
    // a TSpreadF.
    if (auto* First = qobject_cast<TSpreadF*>(List.front())) First->PrintData();
}

bool TGraphF::RunPrintDialog() {
    PrintDialogRequest Request;
    Request.HelpContext = TopicPrinting;
    return CurrentPrompts().Print(ProgramPrinter(), Request);
}

void TGraphF::PrintGraph1Click() {
    if (RunPrintDialog()) PrintGraph();
}

void TGraphF::PrintGraph() {
    QPrinter& Printer = ProgramPrinter();
    // Read after the print dialog has closed, since colour mode and orientation can be changed
    // there and the paper profile depends on both.
    const PrinterSurface Facts = PrinterSurfaceOf(Printer);
    // The job borrows the local Facts by reference, so it has to run before PrintGraph returns.
    RunPrintJob(Printer, Caption(), UnfinishedJob::Reported, [this, &Facts](QPainter& Painter) {
        QtCanvas Page(Painter, PaperDotsPerInch);
        Page.JoinStraightRuns();
        TDocument& Doc = MainF().Doc();
        const ChartProfile Profile = WithFitChoices(ChartProfile::ForPaper(Facts));
        // Neither RedrawCache_ nor LastChart_ is touched: both belong to the drawing on screen,
        // which the paper layout must not replace.
        ApplyRedraw(Doc, ::tessel::RedrawGraph(Page, Doc, Profile));
        return QString();
    });
}

void TGraphF::PrintSetup1Click() {
    CurrentPrompts().PrinterSetup(ProgramPrinter(), TopicPrinting);
}

// ---- The frame's hooks ------------------------------------------------------

TGraphForm* NewGraphWindow(TMDIMainF& Main) {
    auto* Window = new TGraphF(Main);
    Window->show();
    return Window;
}

OpenOutcome ReadGraphFileIntoWindows(TMDIMainF& Main, const QString& FileName) {
    TDocument& Doc = Main.Doc();
    const std::string Name = ToFileSystemName(FileName);
    // The chart is read beside the one shown, which stays as it is until the
    // reading has ended: stopped, the windows and the chart are untouched.
    TDocument Read;
    // The new document starts with the present chart's settings and limits. The settings,
    // constant, index limit and bar width are copied back after the reading, so whatever the file
    // leaves unset keeps its present value.
    Read.GraphSettings = Doc.GraphSettings;
    Read.ConstantK = Doc.ConstantK;
    Read.MaxDataIndex = Doc.MaxDataIndex;
    Read.BarWidth = Doc.BarWidth;
    Read.SetMemoryLimits = Doc.SetMemoryLimits;
    Read.BeepHandler = Doc.BeepHandler;
    GraphReadResult Result;
    try {
        TProgressDialog Progress(&Main, FileProgressLabel(QStringLiteral("Opening"), FileName));
        // Open has just checked the file and found it fits.
        Result = ReadGraphFile(Read, Name, nullptr, &Progress, Main.CheckedGraph());
    } catch (const TCancelled&) {
        return OpenOutcome::Cancelled;
    } catch (const std::bad_alloc& Failure) {
        // Half a chart read until memory ran out is no chart: the one shown stays.
        const auto* Shortage = dynamic_cast<const TMemoryShortage*>(&Failure);
        // The amount needed is passed on only if the shortage was reported for this very file; a
        // plain bad_alloc gives 0.
        const std::uint64_t Need = Shortage && Shortage->FileName == Name ? Shortage->Need : 0;
        CurrentPrompts().StandardError(FromFileSystemName(NotEnoughMemoryMessage(Name, Need)));
        // Nothing changed: Open keeps the chart's name and history as well.
        return OpenOutcome::Cancelled;
    }
    // From here on there is no way back: the old windows are closed before the document takes over
    // the new series, and later errors no longer restore the old chart.
    Main.CloseAllWindows(TextWindows::Keep);
    Doc.GraphFileName = Name;
    Doc.GraphSettings = Read.GraphSettings;
    Doc.ConstantK = Read.ConstantK;
    Doc.MaxDataIndex = Read.MaxDataIndex;
    Doc.BarWidth = Read.BarWidth;
    Doc.AdoptSeries(Read);
    const auto& NewSeriesWindow = Main.Hooks().NewSeriesWindow;
    // Walks a copy of the list, because CloseSeries changes the document's own list during the
    // loop. A series for which no window can be made is closed again.
    for (Series* S : std::vector<Series*>(Doc.SeriesList()))
        if (!NewSeriesWindow || NewSeriesWindow(Main, *S) == nullptr) Doc.CloseSeries(*S);
    // Each window shows its series and its menus' marks as read.
    Main.NotifyEverySeriesWindow();
    // A failed reading is reported only now, after the series that could be read have been given
    // their windows. The graph window is not opened in that case.
    if (!Result.Ok) {
        ShowErrorMessage(FromFileSystemName(Result.Message));
        return OpenOutcome::Failed;
    }
    Main.SortSeriesList();
    Main.ShowGraph();
    // The flag is raised again because showing the graph window may have activated it and lowered
    // the flag; otherwise the resizes of Tile would each redraw the chart.
    Main.SetGraphOpening(true);
    Main.Tile(TileDirection::Vertical);
    // A file cut short opens with what it holds; the user hears that values
    // are missing once the open has ended and the chart is drawn behind the box.
    if (!Result.Notice.empty()) {
        const QString Notice = FromFileSystemName(Result.Notice);
        // A delay of 0 runs this once control is back in the event loop. Notice is captured by
        // value because Result is gone by then, and with Main as the context the message is
        // dropped if the frame is destroyed first.
        QTimer::singleShot(0, &Main, [Notice] {
            CurrentPrompts().Message(Notice, MessageIcon::Warning, OkButton);
        });
    }
    return OpenOutcome::Read;
}

} // namespace tessel::ui
