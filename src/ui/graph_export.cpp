#include "ui/graph_export.h"

#include "core/document.h"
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
#include <algorithm>
#include <array>
#include <cmath>

namespace tessel::ui {

namespace {

constexpr std::array<PictureKind, 4> Kinds = {{
    {"Bitmap File", "bmp", PictureFormat::Bmp},
    {"PNG File", "png", PictureFormat::Png},
    {"SVG File", "svg", PictureFormat::Svg},
    {"PDF File", "pdf", PictureFormat::Pdf},
}};

const char* const PaperColoursKey = "Chart/PaperColours";

} // namespace

std::span<const PictureKind> PictureKinds() {
    return Kinds;
}

PictureFile PictureFileFor(const FileChoice& Choice) {
    const QString& Name = Choice.FileName;
    const QString Stem = WithoutExtension(Name);
    const bool HasExtension = Stem.size() != Name.size();
    const QString Typed = HasExtension ? Name.mid(Stem.size() + 1).toLower() : QString();
    for (const PictureKind& Kind : Kinds)
        if (Typed == QLatin1String(Kind.Extension)) return {Name, Kind.Format};
    const PictureKind& Chosen =
        Kinds[std::size_t(std::clamp(Choice.FilterIndex, 1, int(Kinds.size())) - 1)];
    if (HasExtension) return {Name, Chosen.Format};
    return {Name + QLatin1Char('.') + QLatin1String(Chosen.Extension), Chosen.Format};
}

bool PaperColoursChosen() {
    return UserSettings().value(QLatin1String(PaperColoursKey), false).toBool();
}

void SetPaperColours(bool On) {
    UserSettings().setValue(QLatin1String(PaperColoursKey), On);
}

QAction* AddPaperColoursItem(QMenu* Menu) {
    // The check mark changes on its own; toggled keeps the setting.
    QAction* Item = AddMenuItem(Menu, QStringLiteral("&Paper Colours"), {}, TopicPrinting, [] {});
    Item->setObjectName(QStringLiteral("PaperColours1"));
    Item->setCheckable(true);
    Item->setChecked(PaperColoursChosen());
    // Another window's menu may have changed it since.
    QObject::connect(Menu, &QMenu::aboutToShow, Item,
                     [Item] { Item->setChecked(PaperColoursChosen()); });
    QObject::connect(Item, &QAction::toggled, Item, [](bool On) {
        if (On != PaperColoursChosen()) SetPaperColours(On);
    });
    return Item;
}

ChartDrawing ExportDrawing(const TDocument& Doc, const ScreenSurface& Shown) {
    const int Width = Shown.WindowWidth;
    const int Height = std::max(1, Shown.WindowHeight - 2 * Shown.MenuBarHeight);
    ChartProfile Profile = PaperColoursProfile(Width, Height);
    Profile.Equations = ChartEquationValues();
    if (PaperColoursChosen()) return {Doc, Profile, Width, Height};
    Profile = ChartProfile::ForScreen(Shown);
    Profile.Equations = ChartEquationValues();
    return {Doc, Profile, Width, Height};
}

void WriteChartPicture(const TDocument& Doc, const QImage& Shown, const ScreenSurface& Surface,
                       const QString& FileName, PictureFormat Format) {
    const std::string Name = ToFileSystemName(FileName);
    // The window's part of the picture, at the picture's own pixels.
    const double Ratio = Shown.isNull() ? 1 : Shown.devicePixelRatio();
    const DeviceWriteResult Result =
        IsRaster(Format) && !PaperColoursChosen()
            ? WriteBitmap(Shown, int(std::lround(Surface.WindowWidth * Ratio)),
                          int(std::lround(Surface.WindowHeight * Ratio)), RasterKind(Format), Name)
            : WriteChartFile(ExportDrawing(Doc, Surface), Format, Name);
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
    QGuiApplication::clipboard()->setMimeData(Data);
}

} // namespace tessel::ui
