#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace tessel::batch {

// tessel-batch render FILE.gra OUT.bmp|OUT.png|OUT.svg|OUT.pdf [--size WxH]
// [--screen WIDTH] [--paper] [--auto-axes]: the chart as the graph window's
// redraw draws it on a W x H surface (default 640 x 480) of a screen WIDTH
// pixels wide (default 1280), or in the paper colours and layout of Print
// Graph; Auto Axes first when asked.
int RenderCommand(const std::vector<std::string>& Args, std::ostream& Out, std::ostream& Err);

// tessel-batch print FILE.gra OUT.pdf [--landscape] [--mono]: Print Graph's
// page on a colour (or monochrome) printer.
int PrintCommand(const std::vector<std::string>& Args, std::ostream& Out, std::ostream& Err);

// tessel-batch print-data FILE.gra OUT.pdf [--landscape]: Print Data's pages.
int PrintDataCommand(const std::vector<std::string>& Args, std::ostream& Out, std::ostream& Err);

// The largest picture side render accepts.
inline constexpr int MaxRenderSide = 10000;

} // namespace tessel::batch
