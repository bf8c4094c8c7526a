/*
 * Turns the chart into picture files and clipboard data and keeps the choices that steer this. A
 * save goes from the dialog's answer through PictureFileFor to a name and a format; ProposedFigure
 * and RememberFigure carry the size choices between the user settings and the export dialog, and
 * WriteChartPicture writes the result. Pictures drawn afresh start as a ChartDrawing, built from
 * the document and the size of the window's last redraw or the size asked for. Paper colours
 * belong to the chart and pass through its undo history, while the figure choices and the default
 * for new charts belong to the user.
 */
#include "ui/graph_export.h"

#include "core/document.h"
#include "core/undo_history.h"
#include "ui/file_names.h"
#include "ui/fit_preferences.h"
#include "ui/graph_window.h"
#include "ui/help_topics.h"
#include "ui/menu_groups.h"
#include "ui/program_state.h"
#include "ui/prompts.h"
#include "ui/user_settings.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QMimeData>
#include <QSettings>
#include <algorithm>
#include <array>
#include <cmath>

namespace tessel::ui {

namespace {

// The order of the rows is a contract: a filter index, counted from 1, picks its row here, and the
// save dialog takes its default extension from the first.
constexpr std::array<PictureKind, 4> Kinds = {{
    {"Bitmap File", "bmp", PictureFormat::Bmp},
    {"PNG File", "png", PictureFormat::Png},
    {"SVG File", "svg", PictureFormat::Svg},
    {"PDF File", "pdf", PictureFormat::Pdf},
}};

const char* const NewChartsOnPaperKey = "Chart/NewChartsOnPaper";

} // namespace

std::span<const PictureKind> PictureKinds() {
    return Kinds;
}

// With the SVG filter (3) chosen, "plot.PNG" stays as typed and is written as PNG, "plot.v2" keeps
// its name but is written as SVG, and "plot" becomes "plot.svg". A name ending in a bare dot
// counts as having an extension, so nothing is appended to it.
PictureFile PictureFileFor(const FileChoice& Choice) {
    const QString& Name = Choice.FileName;
    const QString Stem = WithoutExtension(Name);
    const bool HasExtension = Stem.size() != Name.size();
    const QString Typed = HasExtension ? Name.mid(Stem.size() + 1).toLower() : QString();
    for (const PictureKind& Kind : Kinds)
        if (Typed == QLatin1String(Kind.Extension)) return {Name, Kind.Format};
    // The filter index counts from 1 and is clamped to the table: 0 picks the first row and 9 the
    // last.
    const PictureKind& Chosen =
        Kinds[std::size_t(std::clamp(Choice.FilterIndex, 1, int(Kinds.size())) - 1)];
    if (HasExtension) return {Name, Chosen.Format};
    return {Name + QLatin1Char('.') + QLatin1String(Chosen.Extension), Chosen.Format};
}

bool PaperColoursChosen(const TDocument& Doc) {
    return Doc.GraphSettings.PaperColours;
}

void SetPaperColours(TDocument& Doc, bool On) {
    // Setting the same value again must leave no step in the history. The menu relies on this:
    // when it refreshes its check mark from the document, toggled fires and ends here.
    if (On == Doc.GraphSettings.PaperColours) return;
    TUndoRecorder Step(Doc, "Paper Colours", {});
    Step.DrawWhenDone();
    Doc.GraphSettings.PaperColours = On;
}

QAction* AddPaperColoursItem(QMenu* Menu, TDocument& Doc) {
    // The check mark changes on its own; toggled sets the chart's choice.
    QAction* Item = AddMenuItem(Menu, QStringLiteral("&Paper Colours"), {}, TopicPrinting, [] {});
    Item->setObjectName(QStringLiteral("PaperColours1"));
    Item->setCheckable(true);
    Item->setChecked(PaperColoursChosen(Doc));
    // Undo, Open or Clear All may have changed it since.
    QObject::connect(Menu, &QMenu::aboutToShow, Item,
                     [Item, &Doc] { Item->setChecked(PaperColoursChosen(Doc)); });
    // Connected after the first setChecked, so building the menu does not call SetPaperColours.
    QObject::connect(Item, &QAction::toggled, Item, [&Doc](bool On) { SetPaperColours(Doc, On); });
    return Item;
}

bool NewChartsOnPaper() {
    return UserSettings().value(QLatin1String(NewChartsOnPaperKey), false).toBool();
}

void SetNewChartsOnPaper(bool On) {
    UserSettings().setValue(QLatin1String(NewChartsOnPaperKey), On);
}

ChartDrawing ExportDrawing(const TDocument& Doc, const ScreenSurface& Shown) {
    const int Width = Shown.WindowWidth;
    // A window 300 high with menu bars of 20 leaves 260. The floor of 1 keeps a very low window
    // from giving a height of zero or less.
    const int Height = std::max(1, Shown.WindowHeight - 2 * Shown.MenuBarHeight);
    if (PaperColoursChosen(Doc))
        return {Doc, WithFitChoices(PaperColoursProfile(Width, Height)), Width, Height};
    return {Doc, WithFitChoices(ChartProfile::ForScreen(Shown)), Width, Height};
}

namespace {

const char* const FigureGroup = "ExportFigure";

QString UnitName(SizeUnit Unit) {
    switch (Unit) {
    case SizeUnit::Millimetres:
        return QStringLiteral("mm");
    case SizeUnit::Inches:
        return QStringLiteral("in");
    case SizeUnit::Pixels:
        break;
    }
    return QStringLiteral("px");
}

// Reads back what UnitName wrote; an unknown name counts as pixels. Changing the text of a unit
// would therefore turn the stored choices of that unit into pixels.
SizeUnit UnitNamed(const QString& Name) {
    for (const SizeUnit Unit : {SizeUnit::Millimetres, SizeUnit::Inches})
        if (Name == UnitName(Unit)) return Unit;
    return SizeUnit::Pixels;
}

QSize WindowDrawingSize(const ScreenSurface& Shown) {
    return {Shown.WindowWidth, std::max(1, Shown.WindowHeight - 2 * Shown.MenuBarHeight)};
}

} // namespace

FigureChoice ProposedFigure(const TDocument& Doc, const ScreenSurface& Shown) {
    FigureChoice C;
    const QSize Window = WindowDrawingSize(Shown);
    C.Width = Window.width();
    C.Height = Window.height();
    C.PaperColours = PaperColoursChosen(Doc);
    QSettings Settings = UserSettings();
    Settings.beginGroup(QLatin1String(FigureGroup));
    // RememberFigure always writes the unit, so its presence tells that a choice was stored.
    // Without it the resolution, aspect lock and smoothness stay as FigureChoice sets them.
    if (Settings.contains(QStringLiteral("Unit"))) {
        C.Unit = UnitNamed(Settings.value(QStringLiteral("Unit")).toString());
        const double W = Settings.value(QStringLiteral("Width")).toDouble();
        const double H = Settings.value(QStringLiteral("Height")).toDouble();
        const int Dpi = Settings.value(QStringLiteral("Dpi")).toInt();
        // A physical size is kept; a size in pixels is the window's, as it
        // is now. A damaged or hand-edited entry proposes the window's too.
        if (C.Unit != SizeUnit::Pixels && W > 0 && H > 0 && W <= 10000 && H <= 10000) {
            C.Width = W;
            C.Height = H;
        } else {
            C.Unit = SizeUnit::Pixels;
        }
        // A missing or unreadable resolution reads as 0 and is raised to MinFigureDpi.
        C.DotsPerInch = std::clamp(Dpi, MinFigureDpi, MaxFigureDpi);
        C.LockAspect = Settings.value(QStringLiteral("LockAspect"), true).toBool();
        C.Smooth = Settings.value(QStringLiteral("Smooth"), false).toBool();
    }
    return C;
}

void RememberFigure(const FigureChoice& C) {
    QSettings Settings = UserSettings();
    Settings.beginGroup(QLatin1String(FigureGroup));
    Settings.setValue(QStringLiteral("Unit"), UnitName(C.Unit));
    // A size in pixels is not stored, because ProposedFigure takes it from the window each time.
    // The paper colours are left out as well, since they come from the chart.
    if (C.Unit != SizeUnit::Pixels) {
        Settings.setValue(QStringLiteral("Width"), C.Width);
        Settings.setValue(QStringLiteral("Height"), C.Height);
    }
    Settings.setValue(QStringLiteral("Dpi"), C.DotsPerInch);
    Settings.setValue(QStringLiteral("LockAspect"), C.LockAspect);
    Settings.setValue(QStringLiteral("Smooth"), C.Smooth);
}

ChartDrawing FigureExportDrawing(const TDocument& Doc, const ScreenSurface& Shown,
                                 const FigureChoice& Choice) {
    const std::optional<FigureSize> Figure = FigureOf(Choice);
    const QSize Pixels = Figure ? Figure->Pixels() : PixelsOf(Choice);
    ScreenSurface Screen = Shown;
    // A window whose drawing area is that many pixels.
    Screen.WindowWidth = Pixels.width();
    // The two menu bars are added because the drawing area is the window less both: 600 pixels
    // with bars of 20 need a window 640 high.
    Screen.WindowHeight = Pixels.height() + 2 * Shown.MenuBarHeight;
    const ChartProfile Profile =
        WithFitChoices(Choice.PaperColours ? PaperColoursProfile(Pixels.width(), Pixels.height())
                                           : ChartProfile::ForScreen(Screen));
    if (Figure) return FigureDrawing(Doc, Profile, *Figure, Choice.Smooth);
    return {Doc, Profile, Pixels.width(), Pixels.height(), std::nullopt, Choice.Smooth};
}

void WriteChartPicture(const TDocument& Doc, const QImage& Shown, const ScreenSurface& Surface,
                       const QString& FileName, PictureFormat Format, const FigureChoice& Choice) {
    const std::string Name = ToFileSystemName(FileName);
    // The picture on screen can stand for the export only if nothing in the choice differs from
    // it; one changed pixel in the size already means a fresh drawing.
    const bool AsShown = IsRaster(Format) && !Choice.PaperColours && !Choice.Smooth &&
                         Choice.Unit == SizeUnit::Pixels &&
                         PixelsOf(Choice) == WindowDrawingSize(Surface);
    // The window's part of the picture, at the picture's own pixels.
    const double Ratio = Shown.isNull() ? 1 : Shown.devicePixelRatio();
    // The surface counts logical pixels and the image device pixels: at a ratio of 1.5 a window of
    // 350 by 300 is cut out as 525 by 450.
    const DeviceWriteResult Result =
        AsShown
            ? WriteBitmap(Shown, int(std::lround(Surface.WindowWidth * Ratio)),
                          int(std::lround(Surface.WindowHeight * Ratio)), RasterKind(Format), Name)
            : WriteChartFile(FigureExportDrawing(Doc, Surface, Choice), Format, Name);
    // The fixed message, then the system's reason: a full disk is told apart
    // from a folder that takes no files.
    if (!Result.Ok)
        CurrentPrompts().StandardError(FromFileSystemName(Result.Message + "\n" + Result.Reason));
}

void CopyGraphToClipboard(const TDocument& Doc, const ScreenSurface& Shown) {
    const ChartDrawing Drawing = ExportDrawing(Doc, Shown);
    auto* Data = new QMimeData;
    Data->setImageData(ChartImage(Drawing));
    Data->setData(QStringLiteral("image/svg+xml"), ChartSvg(Drawing));
    // Office and drawing programs paste the vector figure from either.
    Data->setData(QStringLiteral("application/pdf"), ChartPdf(Drawing));
    // The clipboard takes ownership of Data, so it is not deleted here.
    QGuiApplication::clipboard()->setMimeData(Data);
}

} // namespace tessel::ui
