#pragma once

#include "core/document.h"
#include "core/graph_settings.h"
#include "core/series.h"
#include "recording_canvas.h"
#include "render/redraw_graph.h"
#include "test_document.h"

#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace tessel::test {

// A new chart (Doc()) for every test, series made in it and a recording
// canvas to draw it on.
class RenderTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A series of the given (X, Y) cell texts, appended to the chart's list.
    Series& AddSeries(const std::vector<std::pair<std::string, std::string>>& Points,
                      bool LeftAxis = true);
    // A series whose number is forced (the graph-file reader's way).
    Series& AddNumberedSeries(int Number,
                              const std::vector<std::pair<std::string, std::string>>& Points);
    // The chart's series in list order (the order they were added in).
    const std::vector<Series*>& List() const { return Doc().SeriesList(); }
    // Closes every series of the chart; its settings stay.
    static void CloseAllSeries();

    // Draws the chart with Profile and puts what the drawing changes into
    // its settings, as the graph window does after every redraw.
    RedrawResult Draw(const ChartProfile& Profile);
    // A screen of width class 1280 without menu bars: the surface is the window.
    RedrawResult DrawScreen(int Width = 640, int Height = 480, int WidthClass = 1280);
    RedrawResult DrawPaper(int Width, int Height, bool Portrait = true, bool Color = true);

    // All axes common and linear over the given ranges.
    static void CommonAxes(Extended MinX, Extended MaxX, Extended MinY, Extended MaxY);

    RecordingCanvas Surface{640, 480};
    int Beeps = 0;
};

} // namespace tessel::test
