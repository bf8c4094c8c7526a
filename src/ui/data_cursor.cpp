/*
 * Turns a pointer position over a drawn chart into one line of text, and puts such a line in the
 * status bar. CursorReadout looks for a plotted point within the radius first and falls back to
 * the axis values at the pixel only when there is none. An empty string stands for nothing to say,
 * and ShowCursorReadout clears the bar on it.
 */
#include "ui/data_cursor.h"

#include "core/series.h"
#include "render/chart_readout.h"
#include "ui/main_window.h"

#include <QStatusBar>
#include <QStringList>

namespace tessel::ui {

namespace {

// Eight significant digits: more than the pointer's pixel can tell, few
// enough to read at a glance.
QString Number(Extended Value) {
    // The g format drops trailing zeros and turns to an exponent for large values: 2.5 stays 2.5,
    // 123456789 becomes 1.2345679e+08.
    return QString::number(double(Value), 'g', 8);
}

} // namespace

QString CursorReadout(const RedrawResult& Chart, std::span<Series* const> SeriesList, int PixelX,
                      int PixelY, int Radius) {
    if (const std::optional<PointHit> Hit = PointNear(Chart, SeriesList, PixelX, PixelY, Radius)) {
        QStringList Parts;
        QString Name = QStringLiteral("Series %1").arg(Hit->Of->SeriesNumber);
        if (!Hit->Of->Look.Title.empty())
            Name += QStringLiteral(" \"%1\"").arg(QString::fromStdString(Hit->Of->Look.Title));
        // A row of 0 or less is left out of the name.
        if (Hit->Row > 0) Name += QStringLiteral(", row %1").arg(Hit->Row);
        Parts << Name << QStringLiteral("X = ") + Number(Hit->X)
              << QStringLiteral("Y = ") + Number(Hit->Y);
        if (Hit->Fitted) Parts << QStringLiteral("fit = ") + Number(*Hit->Fitted);
        return Parts.join(QStringLiteral("    "));
    }
    const std::optional<PlotReading> Reading = ReadPlot(Chart, SeriesList, PixelX, PixelY);
    if (!Reading) return {};
    QStringList Parts;
    // Each value may be missing on its own: X with only a right axis reads like "X = 2    Y = 5".
    if (Reading->X) Parts << QStringLiteral("X = ") + Number(*Reading->X);
    // The sides are named only when both have series.
    const bool Both = Reading->YL && Reading->YR;
    if (Reading->YL)
        Parts << (Both ? QStringLiteral("Y left = ") : QStringLiteral("Y = ")) +
                     Number(*Reading->YL);
    if (Reading->YR)
        Parts << (Both ? QStringLiteral("Y right = ") : QStringLiteral("Y = ")) +
                     Number(*Reading->YR);
    return Parts.join(QStringLiteral("    "));
}

void ShowCursorReadout(TMDIMainF& Main, const QString& Text) {
    if (Text.isEmpty())
        Main.statusBar()->clearMessage();
    else
        Main.statusBar()->showMessage(Text);
}

} // namespace tessel::ui
