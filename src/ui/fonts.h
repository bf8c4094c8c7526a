#pragma once

#include <QFont>
#include <QString>

namespace tessel::ui {

// The fonts the program asks for by name. Where a font is not installed the
// stand-ins of InstallFontStandIns answer for it.
inline constexpr const char* GraphFontName = "Abadi MT Condensed Extra Bold";
inline constexpr const char* GraphFallbackFontName = "Times New Roman";
inline constexpr const char* PaperFontName = "Arial Narrow";
inline constexpr const char* FormFontName = "MS Sans Serif";
inline constexpr const char* MemoFontName = "Arial";

enum class FontWeight { Regular, Bold };

// Metric-compatible Liberation fonts for the Windows fonts the program names,
// for systems whose font configuration does not map them already.
void InstallFontStandIns();

// Whether Family itself (not a stand-in) is installed.
bool FontFamilyInstalled(const QString& Family);

// The screen chart's font: the first choice when GraphFontPresent, else the
// fallback (drawn bold).
QString ScreenGraphFontName(bool GraphFontPresent);

// Family at a height in screen pixels.
QFont FontByName(const QString& Family, int PixelHeight, FontWeight Weight);

// A screen font as the printer gets it: the same point size the screen
// font has at 96 pixels per inch.
QFont PrinterFontFor(const QFont& ScreenFont);

} // namespace tessel::ui
