#pragma once

#include "core/graph_settings.h"
#include "core/series.h"
#include "test_document.h"
#include "ui/graph_window.h"
#include "ui/program_state.h"
#include "ui_test_support.h"

#include <QImage>
#include <QMenu>
#include <QRgb>
#include <initializer_list>
#include <utility>

namespace tessel::ui::test {

// Tests of the real graph window over small series windows.
class GraphTest : public UiTest {
protected:
    // The fake frame, with this program's graph window and graph-file reader.
    TMDIMainF& MakeGraphFrame() {
        TWindowHooks Hooks = FakeHooks(Log_);
        Hooks.NewGraphWindow = NewGraphWindow;
        Hooks.ReadGraphFile = ReadGraphFileIntoWindows;
        return MakeFrame(std::move(Hooks));
    }

    // A new series window whose rows hold Points (X, Y texts).
    Series& AddSeries(TMDIMainF& Frame,
                      std::initializer_list<std::pair<const char*, const char*>> Points) {
        Frame.NewData1Click();
        Series& Record = static_cast<FakeSeriesWindow*>(Frame.SeriesList().back())->Record;
        int Row = 1;
        for (const auto& [X, Y] : Points) {
            Record.SetCell(Series::ColX, Row, X);
            Record.SetCell(Series::ColY, Row, Y);
            ++Row;
        }
        return Record;
    }

    // Common axes 0..10 across and up, so that the test knows where values lie.
    static void UseFixedAxes() {
        Doc().GraphSettings.MultiScaleX = false;
        Doc().GraphSettings.MinX = 0;
        Doc().GraphSettings.MaxX = 10;
        Doc().GraphSettings.MultiScaleYL = false;
        Doc().GraphSettings.MinYL = 0;
        Doc().GraphSettings.MaxYL = 10;
    }

    // ShowGraph and the first redraw, as the View command does.
    TGraphF* ShowAndDrawGraph(TMDIMainF& Frame) {
        Frame.ShowGraph();
        ProcessEvents();
        TGraphF* Graph = ui::GraphWindow(Frame);
        if (Graph) Graph->RedrawGraph();
        return Graph;
    }

    // What the user sees in the window's client area.
    static QImage Shown(TGraphF& Graph) { return Graph.Image1->grab().toImage(); }

    static QRgb Rgb(int R, int G, int B) { return qRgb(R, G, B); }
};

} // namespace tessel::ui::test
