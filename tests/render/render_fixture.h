#pragma once

#include "core/graph_settings.h"
#include "core/series.h"
#include "recording_canvas.h"
#include "render/redraw_graph.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace tessel::test {

// Process state as at start-up for every test, a list of series in
// series-number order and a recording canvas to draw them on.
class RenderTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A series of the given (X, Y) cell texts, appended to the list.
    Series& AddSeries(const std::vector<std::pair<std::string, std::string>>& Points,
                      bool LeftAxis = true);
    // A series whose number is forced (the graph-file reader's way).
    Series& AddNumberedSeries(int Number,
                              const std::vector<std::pair<std::string, std::string>>& Points);
    std::vector<Series*> List() const;

    // A screen of width class 1280 without menu bars: the surface is the window.
    RedrawResult DrawScreen(int Width = 640, int Height = 480, int WidthClass = 1280);
    RedrawResult DrawPaper(int Width, int Height, bool Portrait = true, bool Color = true);

    // All axes common and linear over the given ranges.
    static void CommonAxes(Extended MinX, Extended MaxX, Extended MinY, Extended MaxY);

    RecordingCanvas Surface{640, 480};
    std::vector<std::unique_ptr<Series>> Owned;
    int Beeps = 0;
};

} // namespace tessel::test
