#include "data_tables.h"

#include "core/colors.h"
#include "core/document.h"
#include "core/fit_equations.h"
#include "core/fit_obj.h"
#include "core/fit_report_text.h"
#include "core/graph_settings.h"
#include "core/number_text.h"
#include "core/progress.h"
#include "core/series.h"
#include "data_table_columns.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace tessel {

namespace {

constexpr TColor Black = RGB(0, 0, 0);
constexpr TColor White = RGB(255, 255, 255);

// Positions in percent of the printable width.
constexpr int CoefficientColumn = 35;
constexpr int CentreColumn = 50;

// Printing writes every line; counting only follows the lines and pages, so
// that the pages of millions of rows are known in moments.
enum class DataPass { Print, Count };

class DataPrinter {
public:
    DataPrinter(PrintDocument& Document, PageOrientation Orientation, const TDocument& Chart,
                bool WithStatistics, TProgress* Progress, DataPass Pass = DataPass::Print)
        : Document_(Document), Orientation_(Orientation), Chart_(Chart),
          WithStatistics_(WithStatistics), Progress_(Progress), Counting_(Pass == DataPass::Count) {
        Canvas& Page = Document_.Page();
        Unit_ = Page.Width() / 100;
        LastLine_ = LastDataLine(Page.Height(), Orientation);
        Page.SetBrushColor(White);
    }

    // How a weighted fit's standard errors are printed.
    ErrorScaling Scaling = ErrorScaling::Scaled;

    void Print(std::span<Series* const> List) {
        Line_ = 3;
        SetFont(Heading, Black);
        TitleBlock();
        if (Orientation_ == PageOrientation::Portrait) ++Line_;
        for (const Series* S : List)
            RowsTotal_ += std::uint64_t(std::max(S->MaxIndex, 0));
        // The total is summed before any series prints, because StartPage reports progress against
        // it. A negative MaxIndex counts as 0; converted to unsigned it would become a huge
        // number.
        for (Series* S : List) {
            Row_ = 0;
            PrintSeries(*S);
            RowsBefore_ += std::uint64_t(std::max(S->MaxIndex, 0));
        }
    }

private:
    enum FontKind { Heading, Row };

    void SetFont(FontKind Kind, TColor Color, int PointSize = DataTablePointSize) {
        Kind_ = Kind;
        CanvasFont F;
        F.Name = DataTableTypeface;
        F.PointSize = PointSize;
        F.Bold = true;
        F.Underline = Kind == Heading;
        F.Color = Color;
        Document_.Page().SetFont(F);
    }
    void SetColor(TColor Color) { SetFont(Kind_, Color); }
    // The font of the rows printing now: the table's cells, or the lines
    // after them.
    void RowFont() { SetFont(Row, Black, RowPointSize_); }

    void Text(int Percent, const std::string& S, TextAlign Align) {
        if (Counting_) return;
        Document_.Page().DrawTextAt(Unit_ * Percent, DataLinePitch * Line_, S, Align);
    }
    void Centred(const std::string& S) { Text(CentreColumn, S, TextAlign::Center); }
    void LeftAt(int X, const std::string& S) {
        if (Counting_) return;
        Document_.Page().DrawTextAt(X, DataLinePitch * Line_, S, TextAlign::Left);
    }
    void Left(int Percent, const std::string& S) { Text(Percent, S, TextAlign::Left); }

    void TitleBlock() {
        const std::array<const std::string*, 3> Titles{&Chart_.GraphSettings.TitTop1,
                                                       &Chart_.GraphSettings.TitTop2,
                                                       &Chart_.GraphSettings.TitTop3};
        bool Any = false;
        for (const std::string* T : Titles)
            Any = Any || !T->empty();
        // The file name stands in only when all three titles are empty; otherwise empty titles are
        // skipped and take up no line.
        if (!Any) {
            Centred(Chart_.GraphFileName);
            ++Line_;
            return;
        }
        for (const std::string* T : Titles) {
            if (T->empty()) continue;
            Centred(*T);
            ++Line_;
        }
    }

    // A new page with its "Page " line; the caller's font stays.
    void StartPage() {
        // Asked before NewPage, so a cancelled run does not begin another page. Without a progress
        // object the run cannot be cancelled here.
        if (Progress_ && !Progress_->Advance(RowsBefore_ + Row_, RowsTotal_)) throw TCancelled{};
        Document_.NewPage();
        // The constructor sets the brush for the first page only, so each later page gets it here.
        Document_.Page().SetBrushColor(White);
        Line_ = 3;
        Centred("Page " + std::to_string(Document_.PageNumber()));
        Line_ += 2;
    }

    // The column headings, in the size of the table's rows.
    void Headings() {
        const bool OwnSize = Layout_.PointSize != DataTablePointSize;
        if (OwnSize) SetFont(Heading, Black, Layout_.PointSize);
        for (const PrintedColumn& C : Layout_.Columns)
            LeftAt(C.X, C.Heading);
        if (OwnSize) SetFont(Heading, Black);
        Line_ += 2;
    }

    void StartTable(const Series& S, DataTableKind Kind) {
        const Canvas& Page = Document_.Page();
        Layout_ = DataTableColumns(S, Kind, Page.Width(), Page.DotsPerInch());
        Headings();
        RowPointSize_ = Layout_.PointSize;
        RowFont();
    }
    // The lines after the table's rows are in the size of the other lines.
    void EndTableRows() {
        if (RowPointSize_ == DataTablePointSize) return;
        RowPointSize_ = DataTablePointSize;
        RowFont();
    }

    // When the line has passed the last one: a continuation page for S,
    // with the column headings again if WithHeadings.
    void CheckPage(const Series& S, bool WithHeadings) {
        if (Line_ <= LastLine_) return;
        SetFont(Heading, Black);
        StartPage();
        SetColor(PrintColor(S.SeriesNumber));
        Centred("Series #" + std::to_string(S.SeriesNumber) + "  (continued)");
        SetColor(Black);
        Line_ += 2;
        if (WithHeadings) Headings();
        RowFont();
    }

    void PrintSeries(const Series& S) {
        Line_ += 2;
        SetFont(Heading, Black);
        if (Line_ > LastLine_) StartPage();
        SetColor(PrintColor(S.SeriesNumber));
        Centred("Series #" + std::to_string(S.SeriesNumber));
        if (!S.Look.Title.empty()) {
            ++Line_;
            Centred(S.Look.Title);
        }
        SetColor(Black);
        Line_ += 2;
        if (S.FitObj.FitType != FitNone)
            FittedTable(S);
        else
            PlainTable(S);
    }

    void FittedTable(const Series& S) {
        StartTable(S, DataTableKind::Fitted);
        std::size_t N = 0;
        // The points as the grid holds them, copied only when there is no
        // working copy to read.
        std::vector<Tdata> Made;
        if (!Counting_ && !S.PointsHeld()) Made = S.CurrentPoints();
        const std::vector<Tdata>& Points = Counting_ || !S.PointsHeld() ? Made : S.Points;
        if (Counting_)
            N = FilledPoints(S);
        else
            for (const Tdata& P : Points)
                if (P.XValid || P.YValid || P.YFitValid) ++N;
        for (std::size_t I = 0; I < N; ++I) {
            Row_ = I;
            if (!Counting_) PointRow(S, Points[I], I + 1);
            ++Line_;
            // The row just printed always counts as below the total.
            CheckPage(S, true);
        }
        EndTableRows();
        ++Line_;
        if (S.FitObj.FitType == FitUserEquation) {
            EquationLines(S);
            return;
        }
        const FitEquation* Equation = FindFitEquation(S.FitObj.FitType);
        const int K = Equation != nullptr ? Equation->CoefficientCount : 0;
        for (int J = 0; J < K; ++J) {
            const std::string Name(CoefficientNames[std::size_t(J)]);
            Left(CoefficientColumn, Name + "   = " + FormatCell(S.FitObj.Coef[std::size_t(J)]));
            ++Line_;
            CheckPage(S, J + 1 < K);
        }
        Left(CoefficientColumn,
             std::string(R2Name) + " = " + FormatCell(S.FitObj.Coef[TFitObj::R2Index]));
        ++Line_;
        CheckPage(S, false);
        if (WithStatistics_ && S.FitObj.FitOk) StatisticsLines(S);
        Left(CoefficientColumn, EquationText(S.FitObj.FitType));
        ++Line_;
    }

    // A typed equation's parameters and R^2, each name padded as the
    // built-in equations' are ("A   = ", "R^2 = "), then with the
    // statistics its own, then its written form.
    void EquationLines(const Series& S) {
        const std::vector<StatisticLine> Lines = EquationParameterLines(S.FitObj);
        std::size_t Width = R2Name.size();
        for (const StatisticLine& L : Lines)
            Width = std::max(Width, L.Name.size());
        for (std::size_t J = 0; J < Lines.size(); ++J) {
            const StatisticLine& L = Lines[J];
            Left(CoefficientColumn, L.Name + std::string(Width - L.Name.size(), ' ') + " = " +
                                        (L.Defined ? FormatCell(L.Value) : "undefined"));
            ++Line_;
            CheckPage(S, J + 1 < Lines.size());
        }
        if (WithStatistics_ && S.FitObj.FitOk) StatisticsLines(S);
        Left(CoefficientColumn, EquationPrintedLine(S.FitObj));
        ++Line_;
    }

    void StatisticsLines(const Series& S) {
        std::vector<std::string> Lines;
        for (const StatisticLine& L : StatisticLines(S.FitObj, Scaling))
            Lines.push_back(L.Name + " = " + (L.Defined ? FormatCell(L.Value) : "undefined"));
        if (!Lines.empty() && !StatisticsScope(S.FitObj).empty())
            Lines.push_back("(" + StatisticsScope(S.FitObj) + ")");
        for (const std::string& Text : Lines) {
            Left(CoefficientColumn, Text);
            ++Line_;
            CheckPage(S, false);
        }
    }

    // A point of the fitted table, Number in the index column; its errors
    // are those of the grid row it stands in.
    void PointRow(const Series& S, const Tdata& P, std::size_t Number) {
        for (const PrintedColumn& C : Layout_.Columns) {
            if (C.Col == Series::ColIndex)
                LeftAt(C.X, std::to_string(Number));
            else if (C.Col == Series::ColX && P.XValid)
                LeftAt(C.X, FormatCell(P.X));
            else if (C.Col == Series::ColY && P.YValid)
                LeftAt(C.X, FormatCell(P.Y));
            else if (C.Col == Series::ColYFit && P.YFitValid)
                LeftAt(C.X, FormatCell(P.YFit));
            else if (C.Col > Series::ColYFit && P.Row >= 1 && P.Row <= S.MaxIndex &&
                     !S.CellEmpty(C.Col, P.Row))
                LeftAt(C.X, S.Cell(C.Col, P.Row));
        }
    }

    void PlainTable(const Series& S) {
        StartTable(S, DataTableKind::Plain);
        // A cell whose text would be empty is an empty cell: typing nothing
        // empties it.
        const auto Shown = [&S](int R) {
            return !S.CellEmpty(Series::ColX, R) || !S.CellEmpty(Series::ColY, R);
        };
        int Filled = 0;
        for (int R = 1; R <= S.MaxIndex; ++R)
            if (Shown(R)) ++Filled;
        for (int R = 1; R <= S.MaxIndex; ++R) {
            Row_ = std::uint64_t(R);
            if (Counting_) {
                if (Shown(R)) ++Line_;
                CheckPage(S, R < Filled);
                continue;
            }
            const std::string X = S.Cell(Series::ColX, R);
            const std::string Y = S.Cell(Series::ColY, R);
            if (!X.empty() || !Y.empty()) {
                for (const PrintedColumn& C : Layout_.Columns) {
                    const std::string Text = C.Col == Series::ColIndex ? std::to_string(R)
                                             : C.Col == Series::ColX   ? X
                                             : C.Col == Series::ColY   ? Y
                                                                       : S.Cell(C.Col, R);
                    if (!Text.empty()) LeftAt(C.X, Text);
                }
                ++Line_;
            }
            CheckPage(S, R < Filled);
        }
        EndTableRows();
    }

    // The points of S's fitted table, as CurrentPoints gives them, without
    // copying them: those held, or else one a row with any cell filled.
    static std::size_t FilledPoints(const Series& S) {
        std::size_t N = 0;
        if (S.PointsHeld()) {
            for (const Tdata& P : S.Points)
                if (P.XValid || P.YValid || P.YFitValid) ++N;
            return N;
        }
        for (int R = 1; R <= S.MaxIndex; ++R)
            if (!S.CellEmpty(Series::ColX, R) || !S.CellEmpty(Series::ColY, R) ||
                !S.CellEmpty(Series::ColYFit, R))
                ++N;
        return N;
    }

    PrintDocument& Document_;
    PageOrientation Orientation_;
    const TDocument& Chart_;
    bool WithStatistics_ = false;
    TProgress* Progress_;
    bool Counting_ = false;
    // Rows of the series before the one printing, of all series, and the
    // row of this one printing now.
    std::uint64_t RowsBefore_ = 0, RowsTotal_ = 0, Row_ = 0;
    int Unit_ = 0;
    int LastLine_ = 0;
    // The columns of the series' table printing now, and the size of its
    // rows while they print.
    PrintedTableLayout Layout_;
    int RowPointSize_ = DataTablePointSize;
    int Line_ = 3;
    FontKind Kind_ = Heading;
};

} // namespace

// Whole lines that fit, less a margin at the foot: a height of 60 line pitches gives 57 in
// portrait and 54 otherwise. Part of a line at the end is dropped.
int LastDataLine(int PrintableHeight, PageOrientation Orientation) {
    return PrintableHeight / DataLinePitch - (Orientation == PageOrientation::Portrait ? 3 : 6);
}

// An unknown fit type gives an empty string, so callers need no check of their own.
std::string EquationText(int FitType) {
    const FitEquation* Equation = FindFitEquation(FitType);
    return Equation != nullptr ? std::string(Equation->PrintedLine) : std::string();
}

void PrintDataTables(PrintDocument& Document, PageOrientation Orientation, const TDocument& Chart,
                     bool WithStatistics, ErrorScaling Scaling, TProgress* Progress) {
    DataPrinter Printer(Document, Orientation, Chart, WithStatistics, Progress);
    Printer.Scaling = Scaling;
    Printer.Print(Chart.SeriesList());
}

namespace {

// A page that takes nothing: only its size matters to the count.
class BlankPage final : public Canvas {
public:
    BlankPage(int Width, int Height) : Width_(Width), Height_(Height) {}
    int Width() const override { return Width_; }
    int Height() const override { return Height_; }
    int DotsPerInch() const override { return 300; }
    void SetPen(const CanvasPen&) override {}
    void SetBrushColor(TColor) override {}
    void SetFont(const CanvasFont&) override {}
    void MoveTo(int, int) override {}
    void LineTo(int, int) override {}
    void Rectangle(int, int, int, int) override {}
    void Ellipse(int, int, int, int) override {}
    void Polygon(const std::vector<CanvasPoint>&) override {}
    void FillClip() override {}
    void DrawTextAt(int, int, const std::string&, TextAlign) override {}

private:
    int Width_, Height_;
};

class PageCounter final : public PrintDocument {
public:
    PageCounter(int Width, int Height) : Page_(Width, Height) {}
    Canvas& Page() override { return Page_; }
    void NewPage() override { ++Pages_; }
    int PageNumber() const override { return Pages_; }

private:
    BlankPage Page_;
    int Pages_ = 1;
};

} // namespace

int DataTablePages(int PrintableWidth, int PrintableHeight, PageOrientation Orientation,
                   const TDocument& Chart, bool WithStatistics) {
    PageCounter Counter(PrintableWidth, PrintableHeight);
    DataPrinter(Counter, Orientation, Chart, WithStatistics, nullptr, DataPass::Count)
        .Print(Chart.SeriesList());
    return Counter.PageNumber();
}

} // namespace tessel
