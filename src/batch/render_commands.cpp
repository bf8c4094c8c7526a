/*
 * Turns a graph file into a picture or a PDF for three commands: render, print and print-data.
 * Each body parses its arguments, sets a thread limit from the graph file's name, opens the graph
 * through OpenGraphWhileGuiStarts, draws from the filled TDocument and returns an exit code.
 * Arguments are checked before the graph is read, so a wrong option or output name costs no
 * reading. Drawing has to wait for the opener, which makes both the document and the Qt
 * application ready. The public commands run their bodies through Guarded, which turns most
 * exceptions into a message and an exit code.
 */
#include "render_commands.h"

#include "batch_args.h"
#include "batch_input.h"
#include "core/document.h"
#include "core/graph_file.h"
#include "core/graph_settings.h"
#include "core/parallel.h"
#include "core/series.h"
#include "device/bitmap_file.h"
#include "device/chart_export.h"
#include "device/pdf_document.h"
#include "device/qt_canvas.h"
#include "render/auto_axes.h"
#include "render/chart_profile.h"
#include "render/data_tables.h"
#include "render/redraw_graph.h"
#include "terminal_progress.h"
#include "usable_cores.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <charconv>
#include <clocale>
#include <cstdio>
#include <exception>
#include <memory>
#include <optional>
#include <ostream>
#include <thread>

namespace tessel::batch {

namespace {

constexpr int ScreenDpi = 96;
// The font database is asked for this family once the application exists. Render hands the answer
// to its screen profile; the print commands get it from the shared opener and leave it aside.
constexpr const char* GraphFontName = "Abadi MT Condensed Extra Bold";

// Fonts and painting need a GUI application; without a display the batch
// tool runs on the offscreen platform.
void EnsureGuiApplication() {
    // A second QGuiApplication in one process is not allowed, so one that already exists is used
    // as it stands, with its own platform and message handler.
    if (QGuiApplication::instance()) return;
    // Qt picks its platform while the application is constructed, so the variable has to be set
    // before App below.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // stderr carries the program's own messages; Qt's notes about its
    // environment (no runtime directory, and the like) are not among them.
    qInstallMessageHandler([](QtMsgType Type, const QMessageLogContext&, const QString& Text) {
        // Debug, info and warning messages are dropped. The handler is in place before App is
        // made, so what Qt says during its start passes through it too.
        if (Type == QtCriticalMsg || Type == QtFatalMsg)
            std::fprintf(stderr, "%s\n", qPrintable(Text));
    });
    // QGuiApplication keeps a reference to the count and uses the argument array as long as it
    // lives. App is static and lives until the program exits, so these must be static as well;
    // locals would dangle after the return.
    static int Argc = 1;
    static char Name[] = "tessel-batch";
    static char* Argv[] = {Name, nullptr};
    static QGuiApplication App(Argc, Argv);
    // Qt takes the user's locale; numbers are always written with a point.
    std::setlocale(LC_NUMERIC, "C");
}

// The graph file read into Doc while the GUI application and its fonts are
// made ready, as OpenGraphInput reads it: the reading needs nothing of Qt.
// Whether the graph font is there comes back in FontPresent.
bool OpenGraphWhileGuiStarts(TDocument& Doc, const std::string& FileName, std::ostream& Err,
                             bool& FontPresent) {
    GraphReadResult Read;
    // Work of one thread is done on this one, the file first: a thread
    // beside it would take as long and more processor time.
    const unsigned Threads = WorkThreads();
    if (Threads <= 1) {
        Read = ReadGraphInput(Doc, FileName);
        EnsureGuiApplication();
        FontPresent = QFontDatabase::hasFamily(QString::fromLatin1(GraphFontName));
        return FinishGraphOpen(Doc, Read, Err);
    }
    // An exception that leaves a thread's function ends the program, so the reader's is kept here
    // and thrown again on the calling thread. Read and Failure belong to the reader until join
    // returns; looking at them earlier would be a data race.
    std::exception_ptr Failure;
    // The reader shares its work among as many threads as the caller would.
    std::thread Reader([&, Threads] {
        const TWorkThreadsLimit SameThreads(Threads);
        try {
            Read = ReadGraphInput(Doc, FileName);
        } catch (...) {
            Failure = std::current_exception();
        }
    });
    try {
        // The application is made on the calling thread, where Qt expects it and where the drawing
        // happens later; only the file reading moves to the other thread.
        EnsureGuiApplication();
        FontPresent = QFontDatabase::hasFamily(QString::fromLatin1(GraphFontName));
    } catch (...) {
        // Destroying a thread that is still joinable ends the program, and the reader still writes
        // to this function's locals and to Doc. It is therefore waited for before the exception
        // leaves. If the reader failed as well, its exception is lost and this one is reported.
        Reader.join();
        throw;
    }
    Reader.join();
    if (Failure) std::rethrow_exception(Failure);
    // Reached only when both sides have succeeded. Err is written from the calling thread alone,
    // here as in the one-thread branch.
    return FinishGraphOpen(Doc, Read, Err);
}

// The whole text must be one number above 0. "12px" fails because reading stops before its end,
// empty text fails with an error code, and so does a number too large for int, which leaves Value
// unchanged.
bool ParsePositive(std::string_view Text, int& Value) {
    const auto [Ptr, Ec] = std::from_chars(Text.data(), Text.data() + Text.size(), Value);
    return Ec == std::errc() && Ptr == Text.data() + Text.size() && Value > 0;
}

// Splits at the first x of either case: "640x480" gives 640 and 480. "640x" fails on its empty
// second half and "640x480x2" on what is left after 480. W may already be changed when false comes
// back, so callers must not use the sizes then.
bool ParseSize(const std::string& Text, int& W, int& H) {
    const std::size_t X = Text.find_first_of("xX");
    if (X == std::string::npos) return false;
    return ParsePositive(std::string_view(Text).substr(0, X), W) &&
           ParsePositive(std::string_view(Text).substr(X + 1), H);
}

// The extension with its dot, in lower case: "Chart.PNG" gives ".png". A dot before the last slash
// belongs to a directory, so "out.d/chart" gives empty text. Only A to Z are changed, whatever the
// locale.
std::string LowerExtension(const std::string& FileName) {
    const std::size_t Slash = FileName.rfind('/');
    const std::size_t Dot = FileName.rfind('.');
    if (Dot == std::string::npos || (Slash != std::string::npos && Dot < Slash)) return {};
    std::string Ext = FileName.substr(Dot);
    for (char& C : Ext)
        if (C >= 'A' && C <= 'Z') C = char(C - 'A' + 'a');
    return Ext;
}

// Expects what LowerExtension returns, dot included; ".PNG" would not match. Empty text gives no
// format, so an output name without an extension is refused by render.
std::optional<PictureFormat> PictureFormatOf(const std::string& Extension) {
    if (Extension == ".bmp") return PictureFormat::Bmp;
    if (Extension == ".png") return PictureFormat::Png;
    if (Extension == ".svg") return PictureFormat::Svg;
    if (Extension == ".pdf") return PictureFormat::Pdf;
    return std::nullopt;
}

// A failed write shares its exit code with a usage error; the text on Err tells them apart. Reason
// gets its own line only when there is one.
int ReportWrite(const DeviceWriteResult& R, std::ostream& Err) {
    if (R.Ok) return ExitOk;
    Err << R.Message << '\n';
    if (!R.Reason.empty()) Err << R.Reason << '\n';
    return ExitUsage;
}

// The two file names and the flags of a print command.
struct PrintArgs {
    std::string GraphFile, PdfFile;
    bool Landscape = false;
    bool Mono = false;
};

// The print commands' arguments, or none after the usage error (or help) is out.
std::optional<PrintArgs> ParsePrintArgs(std::string_view Command,
                                        const std::vector<std::string>& Args, std::ostream& Out,
                                        std::ostream& Err, int& Exit) {
    // When nothing comes back, Exit has been set for the caller to return: by ParseCommandArgs, or
    // by the extension check below. The two Files lines rely on ParseCommandArgs having let
    // through two file names.
    const std::optional<ParsedArgs> Parsed = ParseCommandArgs(Command, Args, Out, Err, Exit);
    if (!Parsed) return std::nullopt;
    PrintArgs P;
    P.GraphFile = Parsed->Files[0];
    P.PdfFile = Parsed->Files[1];
    P.Landscape = Parsed->Has("--landscape");
    P.Mono = Parsed->Has("--mono");
    if (LowerExtension(P.PdfFile) != ".pdf") {
        Exit = UsageError(Command, P.PdfFile + " is no .pdf file", Err);
        return std::nullopt;
    }
    return P;
}

PageOrientation OrientationOf(const PrintArgs& P) {
    return P.Landscape ? PageOrientation::Landscape : PageOrientation::Portrait;
}

// The same rule as ParsePositive for fractions: "85.5" is taken, "85,5" is not, because reading
// stops at the comma. from_chars ignores the locale.
bool ParseMillimetres(std::string_view Text, double& Value) {
    const auto [Ptr, Ec] = std::from_chars(Text.data(), Text.data() + Text.size(), Value);
    return Ec == std::errc() && Ptr == Text.data() + Text.size() && Value > 0;
}

bool ParseMmSize(const std::string& Text, double& W, double& H) {
    const std::size_t X = Text.find_first_of("xX");
    if (X == std::string::npos) return false;
    return ParseMillimetres(std::string_view(Text).substr(0, X), W) &&
           ParseMillimetres(std::string_view(Text).substr(X + 1), H);
}

// What render is asked to draw: the picture of --size, or a figure.
struct RenderSize {
    // Width and Height hold the default when --size is absent, so they cannot show whether it was
    // given. Dpi or Millimetres being set is what makes the drawing a figure.
    int Width = 640, Height = 480;
    std::optional<int> Dpi;
    std::optional<std::pair<double, double>> Millimetres;
    bool Smooth = false;
};

int RenderSizeError(const std::string& Text, std::ostream& Err) {
    return UsageError("render", Text, Err);
}

// The figure's size, or the usage error that is out.
std::optional<FigureSize> FigureOf(const RenderSize& R, std::ostream& Err, int& Exit) {
    // No value has two meanings: with Exit unchanged a plain picture is wanted, with Exit set the
    // figure was refused. The caller must therefore look at Exit before it takes the first
    // meaning.
    if (!R.Dpi && !R.Millimetres) return std::nullopt;
    const int Dpi = R.Dpi.value_or(FigureLayoutDpi);
    FigureSize Size = R.Millimetres ? FigureSize{R.Millimetres->first, R.Millimetres->second, Dpi}
                                    : FigureSize::OfPixels(R.Width, R.Height, Dpi);
    // The side limit is checked on the resulting pixels, since a modest size in millimetres can
    // grow past it at a high resolution.
    const QSize Pixels = Size.Pixels();
    if (Pixels.width() > MaxRenderSide || Pixels.height() > MaxRenderSide) {
        Exit = RenderSizeError("a figure of " + std::to_string(Pixels.width()) + "x" +
                                   std::to_string(Pixels.height()) + " pixels is larger than " +
                                   std::to_string(MaxRenderSide) + " on a side",
                               Err);
        return std::nullopt;
    }
    return Size;
}

int RenderCommandBody(const std::vector<std::string>& Args, std::ostream& Out, std::ostream& Err) {
    int Exit = ExitOk;
    const std::optional<ParsedArgs> Parsed = ParseCommandArgs("render", Args, Out, Err, Exit);
    if (!Parsed) return Exit;
    RenderSize R;
    int ScreenWidth = 1280;
    bool SizeGiven = false;
    // Only options that carry a value are handled here; flags are asked for with Has further down.
    // An option given twice has each value checked, and the last one stays.
    for (const auto& [Option, Value] : Parsed->Options) {
        if (Option == "--size") {
            SizeGiven = true;
            if (!ParseSize(Value, R.Width, R.Height) || R.Width > MaxRenderSide ||
                R.Height > MaxRenderSide)
                return RenderSizeError(
                    "--size wants WxH, each from 1 to " + std::to_string(MaxRenderSide), Err);
        } else if (Option == "--screen") {
            if (!ParsePositive(Value, ScreenWidth))
                return RenderSizeError("--screen wants a width in pixels", Err);
        } else if (Option == "--dpi") {
            int Dpi = 0;
            if (!ParsePositive(Value, Dpi) || Dpi < MinFigureDpi || Dpi > MaxFigureDpi)
                return RenderSizeError("--dpi wants a resolution from " +
                                           std::to_string(MinFigureDpi) + " to " +
                                           std::to_string(MaxFigureDpi),
                                       Err);
            R.Dpi = Dpi;
        } else if (Option == "--mm") {
            double W = 0, H = 0;
            if (!ParseMmSize(Value, W, H))
                return RenderSizeError("--mm wants WxH in millimetres, each above 0", Err);
            R.Millimetres = {W, H};
        }
    }
    R.Smooth = Parsed->Has("--smooth");
    // Checked after the loop so that the order of the two options does not matter.
    if (SizeGiven && R.Millimetres)
        return RenderSizeError("--size and --mm both give the size; give one of them", Err);
    const std::optional<FigureSize> Figure = FigureOf(R, Err, Exit);
    if (Exit != ExitOk) return Exit;
    const std::vector<std::string>& Names = Parsed->Files;
    const std::optional<PictureFormat> Format = PictureFormatOf(LowerExtension(Names[1]));
    if (!Format)
        return UsageError("render", Names[1] + " is no .bmp, .png, .svg or .pdf file", Err);

    // Named so that it lives to the end of the body: reading the graph and drawing it both run
    // under this limit.
    const TWorkThreadsLimit ForItsSize(ThreadsWorthTheChart(Names[0], WorkThreads()));
    TDocument C;
    bool FontPresent = false;
    if (!OpenGraphWhileGuiStarts(C, Names[0], Err, FontPresent)) return ExitUsage;
    // Has to come before the drawing, which takes its axes from these settings. The change stays
    // in the document in memory.
    if (Parsed->Has("--auto-axes")) AutoAxes(C.SeriesList(), C.GraphSettings);
    ScreenSurface Screen;
    Screen.WindowWidth = R.Width;
    Screen.WindowHeight = R.Height;
    Screen.MenuBarHeight = 0;
    Screen.ScreenWidthClass = ScreenWidthClassFor(ScreenWidth);
    Screen.GraphFontPresent = FontPresent;
    const QSize Pixels = Figure ? Figure->Pixels() : QSize(R.Width, R.Height);
    // The chart's own paper colours, from its file, or asked for.
    const bool Paper = Parsed->Has("--paper") || C.GraphSettings.PaperColours;
    const ChartProfile Profile = Paper ? PaperColoursProfile(Pixels.width(), Pixels.height())
                                       : ChartProfile::ForScreen(Screen);
    const ChartDrawing Drawing =
        Figure ? FigureDrawing(C, Profile, *Figure, R.Smooth)
               : ChartDrawing{C, Profile, R.Width, R.Height, std::nullopt, R.Smooth};
    // Vector formats are written straight from the drawing. Raster formats are painted into an
    // image first, and that image can fail for want of memory.
    if (!IsRaster(*Format)) return ReportWrite(WriteChartFile(Drawing, *Format, Names[1]), Err);
    const QImage Picture = ChartImage(Drawing);
    // QImage reports a failed allocation by being null, not by throwing, so Guarded would not
    // notice it.
    if (Picture.isNull()) {
        Err << "tessel-batch render: no memory for a picture of " << Drawing.Width << " x "
            << Drawing.Height << '\n';
        return ExitUsage;
    }
    return ReportWrite(WriteImageFile(Picture, RasterKind(*Format), Names[1], PngCompression::Fast),
                       Err);
}

int PrintCommandBody(const std::vector<std::string>& Args, std::ostream& Out, std::ostream& Err) {
    int Exit = ExitOk;
    const std::optional<PrintArgs> P = ParsePrintArgs("print", Args, Out, Err, Exit);
    if (!P) return Exit;
    const TWorkThreadsLimit ForItsSize(ThreadsWorthTheChart(P->GraphFile, WorkThreads()));
    TDocument C;
    bool FontPresent = false;
    if (!OpenGraphWhileGuiStarts(C, P->GraphFile, Err, FontPresent)) return ExitUsage;
    PdfDocument Document(OrientationOf(*P));
    PrinterSurface Printer;
    Printer.ColorPrinter = !P->Mono;
    Printer.Portrait = !P->Landscape;
    // The page is drawn in full before Save is called, so an exception in the drawing leaves the
    // output file unwritten.
    RedrawGraph(Document.Page(), C, ChartProfile::ForPaper(Printer));
    return ReportWrite(Document.Save(P->PdfFile), Err);
}

int PrintDataCommandBody(const std::vector<std::string>& Args, std::ostream& Out,
                         std::ostream& Err) {
    int Exit = ExitOk;
    const std::optional<PrintArgs> P = ParsePrintArgs("print-data", Args, Out, Err, Exit);
    if (!P) return Exit;
    const TWorkThreadsLimit ForItsSize(ThreadsWorthTheChart(P->GraphFile, WorkThreads()));
    TDocument C;
    bool FontPresent = false;
    if (!OpenGraphWhileGuiStarts(C, P->GraphFile, Err, FontPresent)) return ExitUsage;
    PdfDocument Document(OrientationOf(*P));
    {
        // Thousands of pages take minutes: a person at a terminal sees them go.
        TerminalProgress Progress(Err, TerminalProgress::ShownOn(Err), "print-data", "rows");
        PrintDataTables(Document, OrientationOf(*P), C, false, ErrorScaling::Scaled, &Progress);
        // Skipped when the tables throw. The block ends the progress display before ReportWrite or
        // Guarded puts a message on the same stream.
        Progress.Finished();
    }
    return ReportWrite(Document.Save(P->PdfFile), Err);
}

// A failure part-way (no memory for the points, say) ends the drawing; the
// document is dropped unsaved and the failure reported.
int Guarded(int (*Body)(const std::vector<std::string>&, std::ostream&, std::ostream&),
            const std::vector<std::string>& Args, std::ostream& Out, std::ostream& Err) {
    // bad_alloc derives from std::exception, so its handler has to stand first or the general one
    // would take it.
    try {
        return Body(Args, Out, Err);
    } catch (const std::bad_alloc&) {
        throw; // reported by the tool with what the file needs
    } catch (const std::exception& E) {
        Err << "tessel-batch: " << E.what() << '\n';
        return ExitUsage;
    }
}

} // namespace

// The bodies share one signature so that Guarded can take any of them as a plain function pointer.
int RenderCommand(const std::vector<std::string>& Args, std::ostream& Out, std::ostream& Err) {
    return Guarded(RenderCommandBody, Args, Out, Err);
}

int PrintCommand(const std::vector<std::string>& Args, std::ostream& Out, std::ostream& Err) {
    return Guarded(PrintCommandBody, Args, Out, Err);
}

int PrintDataCommand(const std::vector<std::string>& Args, std::ostream& Out, std::ostream& Err) {
    return Guarded(PrintDataCommandBody, Args, Out, Err);
}

} // namespace tessel::batch
