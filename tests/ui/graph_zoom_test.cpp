/*
 * Sends synthetic mouse, wheel, key and menu events to the graph window and checks the axis
 * bounds, the undo history and the status bar. Each test fills a frame with series, draws the
 * graph and lets PointOf turn data values into window points. The outcome is read back from Doc()
 * and from the chart of the last redraw. A point holds only for the chart it was worked out from,
 * so PointOf is called anew after a zoom.
 */
#include "graph_test_support.h"
#include "render/value_mapping.h"
#include "ui/graph_zoom.h"

#include <QApplication>
#include <QLineEdit>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTest>
#include <QWheelEvent>
#include <cmath>

namespace tessel::ui::test {
namespace {

class GraphZoomTest : public GraphTest {
protected:
    // The window point of a value pair on the common axes of the last redraw.
    static QPoint PointOf(const TGraphF& Graph, Extended X, Extended Y) {
        const RedrawResult& C = Graph.LastChart();
        const TGraphSettings& G = C.Settings;
        // Logarithmic axes are scaled in natural logarithms, so 1000 is mapped as about 6.908.
        // Both results are dereferenced unchecked: callers must pass values the axes can place,
        // above zero on a logarithmic one. Y is taken on the left axis.
        const int PX = *PixelX(C.Layout, G.LogX ? std::log(X) : X, C.Scales.X);
        const int PY = *PixelY(C.Layout, G.LogY ? std::log(Y) : Y, C.Scales.YL);
        return QPoint(PX, PY);
    }

    static void Drag(TGraphF& Graph, QPoint From, QPoint To) {
        QTest::mousePress(Graph.Image1, Qt::LeftButton, {}, From);
        QTest::mouseMove(Graph.Image1, To);
        QTest::mouseRelease(Graph.Image1, Qt::LeftButton, {}, To);
    }

    static void Wheel(TGraphF& Graph, QPoint At, int Notches) {
        QWheelEvent Event(At, Graph.Image1->mapToGlobal(At), {}, QPoint(0, 120 * Notches),
                          Qt::NoButton, {}, Qt::NoScrollPhase, false);
        // sendEvent returns after the event is handled, so callers can check the new bounds at
        // once and the event may live on the stack.
        QApplication::sendEvent(Graph.Image1, &Event);
    }

    // The pixel's share of an axis' range: how close a value read or set
    // by the pointer can come.
    static double PixelShare(const TGraphF& Graph) {
        // Holds for axes that span 10: a plot 400 pixels wide gives 0.025. The height plays no
        // part, so the checks of a drag allow twice as much for Y.
        return 10.0 / Graph.LastChart().Layout.PlotWidth;
    }

    // The number after Label in the frame's status bar.
    static double Readout(const TMDIMainF& Frame, const QString& Label) {
        const QString Text = const_cast<TMDIMainF&>(Frame).statusBar()->currentMessage();
        const QRegularExpressionMatch M =
            QRegularExpression(QRegularExpression::escape(Label) + QStringLiteral(" = (\\S+)"))
                .match(Text);
        EXPECT_TRUE(M.hasMatch()) << Text.toStdString() << " has no " << Label.toStdString();
        // No comparison with NaN succeeds, so a missing readout fails the closeness check of the
        // caller too.
        return M.hasMatch() ? M.captured(1).toDouble() : std::nan("");
    }
};

TEST_F(GraphZoomTest, ADraggedRectangleZoomsAndCtrlZUndoesItInTheGraphWindow) {
    TMDIMainF& Frame = MakeGraphFrame();
    AddSeries(Frame, {{"1", "1"}, {"9", "9"}});
    UseFixedAxes();
    TGraphF* Graph = ShowAndDrawGraph(Frame);
    ASSERT_NE(Graph, nullptr);
    Doc().History.Clear();
    // A copy to compare with after undo; G below is a reference and follows each change.
    const TGraphSettings Before = Doc().GraphSettings;

    Drag(*Graph, PointOf(*Graph, 2, 8), PointOf(*Graph, 6, 4));
    const TGraphSettings& G = Doc().GraphSettings;
    const double Share = PixelShare(*Graph);
    EXPECT_NEAR(double(G.MinX), 2, Share);
    EXPECT_NEAR(double(G.MaxX), 6, Share);
    EXPECT_NEAR(double(G.MinYL), 4, 2 * Share);
    EXPECT_NEAR(double(G.MaxYL), 8, 2 * Share);
    ASSERT_TRUE(Doc().History.CanUndo());
    EXPECT_EQ(Doc().History.UndoName(), "Zoom");
    EXPECT_EQ(Doc().History.UndoCount(), 1u);
    // The picture shows the zoomed chart.
    EXPECT_NEAR(double(Graph->LastChart().Scales.X.Span), double(G.MaxX - G.MinX), 1E-12);
    const TGraphSettings Zoomed = G;

    QTest::keyClick(Graph->Image1, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Doc().GraphSettings, Before);
    // Redo is tried by both its shortcuts; the undo between them gives Ctrl+Y something to
    // restore. The bounds must come back exactly.
    QTest::keyClick(Graph->Image1, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(Doc().GraphSettings, Zoomed);
    QTest::keyClick(Graph->Image1, Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(Graph->Image1, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(Doc().GraphSettings, Zoomed);

    // A click is no rectangle.
    const QPoint At = PointOf(*Graph, 3, 6);
    QTest::mouseClick(Graph->Image1, Qt::LeftButton, {}, At);
    EXPECT_EQ(Doc().GraphSettings, Zoomed);
}

TEST_F(GraphZoomTest, TheWheelZoomsAboutThePointerAndFullRangeGoesBack) {
    TMDIMainF& Frame = MakeGraphFrame();
    AddSeries(Frame, {{"1", "2"}, {"9", "7"}});
    UseFixedAxes();
    TGraphF* Graph = ShowAndDrawGraph(Frame);
    ASSERT_NE(Graph, nullptr);
    Doc().History.Clear();

    Wheel(*Graph, PointOf(*Graph, 5, 5), 1);
    const TGraphSettings& G = Doc().GraphSettings;
    EXPECT_NEAR(double(G.MaxX - G.MinX), 10 / WheelZoomFactor, 1E-9);
    EXPECT_NEAR(double(G.MaxYL - G.MinYL), 10 / WheelZoomFactor, 1E-9);
    EXPECT_NEAR(double(G.MinX + G.MaxX) / 2, 5, 2 * PixelShare(*Graph));
    // Two notches out from 10 / WheelZoomFactor multiply by the factor twice, which leaves 10 *
    // WheelZoomFactor. They come in one event and make one undo step, hence the count of 2.
    Wheel(*Graph, PointOf(*Graph, 5, 5), -2);
    EXPECT_NEAR(double(G.MaxX - G.MinX), 10 * WheelZoomFactor, 1E-6);
    EXPECT_EQ(Doc().History.UndoCount(), 2u);

    ActionNamed(Graph->Settings2, "&Full Range")->trigger();
    EXPECT_EQ(G.MinX, 1);
    EXPECT_EQ(G.MaxX, 9);
    EXPECT_EQ(G.MinYL, 2);
    EXPECT_EQ(G.MaxYL, 7);
    EXPECT_FALSE(G.MultiScaleX || G.MultiScaleYL);
    EXPECT_EQ(Doc().History.UndoName(), "Full Range");
    // Again it changes nothing and is no step.
    ActionNamed(Graph->PopupMenu1, "&Full Range")->trigger();
    EXPECT_EQ(Doc().History.UndoCount(), 3u);
}

// Auto Axes and Full Range take in the ends of the error bars drawn: Y
// errors of 4 and X errors of 1 below and 5 above widen every axis.
TEST_F(GraphZoomTest, AutoAxesAndFullRangeTakeInTheErrorBars) {
    TMDIMainF& Frame = MakeGraphFrame();
    Series& S = AddSeries(Frame, {{"1", "3"}, {"9", "7"}});
    S.SetErrorShapes({ErrorShape::Symmetric, ErrorShape::Asymmetric});
    for (int Row = 1; Row <= 2; ++Row) {
        S.SetCell(S.ColumnOf(ColumnKind::YError), Row, "4");
        S.SetCell(S.ColumnOf(ColumnKind::XErrorLow), Row, "1");
        S.SetCell(S.ColumnOf(ColumnKind::XErrorHigh), Row, "5");
    }
    TGraphF* Graph = ShowAndDrawGraph(Frame);
    ASSERT_NE(Graph, nullptr);
    ActionNamed(Graph->Settings2, "&Auto Axes")->trigger();
    const TGraphSettings Auto = Doc().GraphSettings;
    // X runs from 1 - 1 = 0 to 9 + 5 = 14. Y runs from 3 - 4 = -1 to 7 + 4 = 11 and is rounded
    // outwards to -2 and 12.
    EXPECT_EQ(Auto.MinX, 0);
    EXPECT_EQ(Auto.MaxX, 14);
    EXPECT_EQ(Auto.MinYL, -2);
    EXPECT_EQ(Auto.MaxYL, 12);
    Wheel(*Graph, PointOf(*Graph, 5, 5), 1);
    // Had the wheel changed nothing, the equality below would hold without Full Range doing its
    // work.
    ASSERT_NE(Doc().GraphSettings, Auto);
    ActionNamed(Graph->PopupMenu1, "&Full Range")->trigger();
    EXPECT_EQ(Doc().GraphSettings, Auto);
}

// Full Range after a zoom: the axes Auto Axes gives, round numbers around the
// data rather than its raw extremes.
TEST_F(GraphZoomTest, FullRangeAfterADragGivesTheAxesOfAutoAxes) {
    TMDIMainF& Frame = MakeGraphFrame();
    AddSeries(Frame, {{"1", "3.3"}, {"20", "7"}, {"40", "9.6"}, {"59", "4.1"}});
    TGraphF* Graph = ShowAndDrawGraph(Frame);
    ASSERT_NE(Graph, nullptr);
    ActionNamed(Graph->Settings2, "&Auto Axes")->trigger();
    const TGraphSettings Auto = Doc().GraphSettings;
    EXPECT_EQ(Auto.MinX, 0);
    EXPECT_EQ(Auto.MaxX, 60);
    EXPECT_EQ(Auto.MinYL, 3);
    EXPECT_EQ(Auto.MaxYL, 10);

    Drag(*Graph, PointOf(*Graph, 12, 8), PointOf(*Graph, 33, 5));
    ASSERT_EQ(Doc().History.UndoName(), "Zoom");
    ASSERT_NE(Doc().GraphSettings, Auto);
    ActionNamed(Graph->PopupMenu1, "&Full Range")->trigger();
    EXPECT_EQ(Doc().History.UndoName(), "Full Range");
    EXPECT_EQ(Doc().GraphSettings, Auto);
    // The Scale dialog shows the round bounds.
    QStringList Bounds;
    // Must be set up before the Scale item is triggered, as the modal dialog holds up the lines
    // after it. A box not found is skipped, which leaves the joined text short and fails the
    // comparison.
    WhenModalShown([&Bounds](QWidget* Dialog) {
        for (const char* Name : {"MinX", "MaxX", "MinYL", "MaxYL"})
            if (auto* Edit = Dialog->findChild<QLineEdit*>(QLatin1String(Name)))
                Bounds << Edit->text();
    });
    ActionNamed(Graph->Settings2, "&Scale")->trigger();
    EXPECT_EQ(Bounds.join(QLatin1Char(' ')).toStdString(), "0 60 3 10");
}

TEST_F(GraphZoomTest, TheStatusBarReadsThePointerOnLinearAndLogarithmicAxes) {
    struct Case {
        const char* Name;
        bool Log;
        Extended Max;
        Extended X, Y; // where the pointer is
    };
    const Case Cases[] = {{"linear", false, 10, 3, 6}, {"logarithmic", true, 1000, 30, 200}};
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        TMDIMainF& Frame = MakeGraphFrame();
        AddSeries(Frame, {{"1", "1"}, {"8", "9"}});
        AddSeries(Frame, {{"2", "5"}, {"4", "8"}}).Look.LeftAxis = false;
        TGraphSettings& G = Doc().GraphSettings;
        G.MultiScaleX = G.MultiScaleYL = G.MultiScaleYR = false;
        // The axes start at 1 since a logarithmic one cannot start at 0; log(1) puts its base at
        // 0.
        G.MinX = G.MinYL = G.MinYR = 1;
        G.MaxX = G.MaxYL = C.Max;
        // Twice the left end, so the same height reads differently on the two axes and a mix-up
        // shows.
        G.MaxYR = 2 * C.Max;
        G.LogX = G.LogY = C.Log;
        TGraphF* Graph = ShowAndDrawGraph(Frame);
        ASSERT_NE(Graph, nullptr);
        QTest::mouseMove(Graph->Image1, PointOf(*Graph, C.X, C.Y));
        const RedrawResult& R = Graph->LastChart();
        // One pixel's share, of the logarithm on a logarithmic axis.
        auto Close = [&](double Got, double Want, Extended Span, int Pixels) {
            // A pixel of a logarithmic axis stands for a fixed ratio, so the error is the
            // logarithm of Got / Want, in the same units as Span.
            const double Off = C.Log ? std::fabs(std::log(Got / Want)) : std::fabs(Got - Want);
            EXPECT_LE(Off, 1.5 * double(Span) / Pixels) << Got << " for " << Want;
        };
        Close(Readout(Frame, "X"), double(C.X), R.Scales.X.Span, R.Layout.PlotWidth);
        Close(Readout(Frame, "Y left"), double(C.Y), R.Scales.YL.Span, R.Layout.PlotHeight);
        // The right axis at the same height: the same share of its range.
        const double Share =
            ((C.Log ? std::log(double(C.Y)) : double(C.Y)) - double(R.Scales.YL.Base)) /
            double(R.Scales.YL.Span);
        // Linear: 6 lies 5/9 of the way from 1 to 10, which is 1 + 5/9 * 19, about 11.56, on the
        // right. Logarithmic: 200 lies 0.767 of the way from 1 to 1000, which is exp(0.767 * ln
        // 2000), about 340.
        const double Right = double(R.Scales.YR.Base) + Share * double(R.Scales.YR.Span);
        Close(Readout(Frame, "Y right"), C.Log ? std::exp(Right) : Right, R.Scales.YR.Span,
              R.Layout.PlotHeight);

        // Over a point: its series, row and values.
        QTest::mouseMove(Graph->Image1, PointOf(*Graph, 8, 9) + QPoint(1, -1));
        // The pointer is a pixel off both ways, yet the message gives the exact values of the data
        // row. Rows count from 1.
        EXPECT_EQ(Frame.statusBar()->currentMessage(),
                  QStringLiteral("Series 1, row 2    X = 8    Y = 9"));
        // Lets go of this case's frame before the next case makes its own. Frame, Graph and R must
        // not be used past here.
        Frame_.reset();
    }
}

} // namespace
} // namespace tessel::ui::test
