/*
 * Paints the About picture and builds the dialog that shows it. AboutPicture works in layers,
 * later ones covering earlier ones: tiles, plot area, grid, curve, points, ticks, laid out as
 * fractions of the size asked for. The TAboutF constructor takes that picture at 96 pixels for its
 * icon and ties the box's size to its contents. PlaceOver then centres the box over a window.
 */
#include "ui/about_box.h"

#include "ui/fonts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <array>
#include <cmath>

namespace tessel::ui {

QPixmap AboutPicture(int Size) {
    QPixmap Picture(Size, Size);
    Picture.fill(QColor(0, 0, 64));
    QPainter P(&Picture);
    P.setRenderHint(QPainter::Antialiasing);
    const qreal S = Size;

    // Tessellation: squares halved along alternating diagonals, so that the
    // triangles meet in diamonds.
    const int Cells = 6;
    // Not a whole number of pixels, so the tiles fill sizes that 6 does not divide: at 100 each is
    // about 16.67 wide and the last still ends at 100.
    const qreal Step = S / Cells;
    const QColor Dark(0, 40, 110), Light(0, 70, 150);
    // Without this the painter's default pen would outline every triangle.
    P.setPen(Qt::NoPen);
    for (int Row = 0; Row < Cells; ++Row) {
        for (int Col = 0; Col < Cells; ++Col) {
            const QPointF TopLeft(Col * Step, Row * Step), TopRight((Col + 1) * Step, Row * Step);
            const QPointF BottomLeft(Col * Step, (Row + 1) * Step),
                BottomRight((Col + 1) * Step, (Row + 1) * Step);
            // Cell (0, 0) is cut from top right to bottom left, its neighbours (0, 1) and (1, 0)
            // from top left to bottom right. The dark half keeps the left edge in both cases.
            if ((Row + Col) % 2 == 0) {
                P.setBrush(Dark);
                P.drawPolygon(QPolygonF({TopLeft, TopRight, BottomLeft}));
                P.setBrush(Light);
                P.drawPolygon(QPolygonF({TopRight, BottomRight, BottomLeft}));
            } else {
                P.setBrush(Light);
                P.drawPolygon(QPolygonF({TopLeft, TopRight, BottomRight}));
                P.setBrush(Dark);
                P.drawPolygon(QPolygonF({TopLeft, BottomRight, BottomLeft}));
            }
        }
    }

    // The chart: a black plot area with a grid, axes, points and the curve.
    const QRectF Plot(S * 0.14, S * 0.10, S * 0.76, S * 0.72);
    P.setBrush(Qt::black);
    // The width grows with the picture but has a floor: at 96 the pen is 1.5 wide, at 64 and below
    // it is 1.
    P.setPen(QPen(Qt::white, std::max(1.0, S / 64)));
    P.drawRect(Plot);
    P.setPen(QPen(QColor(128, 128, 128), 1, Qt::DotLine));
    for (int I = 1; I < 4; ++I) {
        const qreal GX = Plot.left() + Plot.width() * I / 4;
        const qreal GY = Plot.top() + Plot.height() * I / 4;
        P.drawLine(QPointF(GX, Plot.top()), QPointF(GX, Plot.bottom()));
        P.drawLine(QPointF(Plot.left(), GY), QPointF(Plot.right(), GY));
    }

    // Takes fractions of the plot with V counted upward, while pixel y grows downward. At Size 96,
    // (0.5, 0.27) lands near (49.9, 60.1).
    auto Map = [&](qreal U, qreal V) {
        return QPointF(Plot.left() + U * Plot.width(), Plot.bottom() - V * Plot.height());
    };
    QPainterPath Curve;
    for (int I = 0; I <= 40; ++I) {
        const qreal U = I / 40.0;
        // V runs from 0.08 to 0.93 as U goes from 0 to 1, which keeps the curve inside the plot.
        const QPointF Pt = Map(U, 0.08 + 0.85 * U * U);
        if (I == 0)
            Curve.moveTo(Pt);
        else
            Curve.lineTo(Pt);
    }
    // drawPath fills an open path as if it were closed, so the black brush left from the plot area
    // has to go first.
    P.setBrush(Qt::NoBrush);
    P.setPen(QPen(QColor(255, 255, 0), std::max(1.5, S / 40)));
    P.drawPath(Curve);

    constexpr std::array<std::array<qreal, 2>, 7> Points{{{0.05, 0.14},
                                                          {0.20, 0.09},
                                                          {0.35, 0.22},
                                                          {0.50, 0.27},
                                                          {0.65, 0.48},
                                                          {0.80, 0.60},
                                                          {0.93, 0.83}}};
    const qreal R = std::max(2.0, S / 28);
    P.setPen(QPen(QColor(0, 255, 0), std::max(1.0, S / 64)));
    // The black fill hides the curve and grid inside each ring, so the points must be drawn after
    // both.
    P.setBrush(Qt::black);
    for (const auto& [U, V] : Points)
        P.drawEllipse(Map(U, V), R, R);

    // Scale ticks below and beside the plot.
    P.setPen(QPen(Qt::white, 1));
    for (int I = 0; I <= 4; ++I) {
        const qreal TX = Plot.left() + Plot.width() * I / 4;
        const qreal TY = Plot.bottom() - Plot.height() * I / 4;
        P.drawLine(QPointF(TX, Plot.bottom()), QPointF(TX, Plot.bottom() + S * 0.05));
        P.drawLine(QPointF(Plot.left() - S * 0.05, TY), QPointF(Plot.left(), TY));
    }
    return Picture;
}

TAboutF::TAboutF(QWidget* Parent) : QDialog(Parent) {
    setObjectName(QStringLiteral("AboutF"));
    setWindowTitle(QStringLiteral("About Tessel Graphics"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setAutoFillBackground(true);
    // The labels inherit this palette, which makes their text white on olive without setting each
    // one.
    QPalette Colours = palette();
    Colours.setColor(QPalette::Window, QColor::fromRgb(AboutOlive));
    Colours.setColor(QPalette::WindowText, Qt::white);
    setPalette(Colours);

    ProgramIcon = new QLabel(this);
    ProgramIcon->setObjectName(QStringLiteral("ProgramIcon"));
    ProgramIcon->setPixmap(AboutPicture(96));
    ProgramIcon->setFixedSize(96, 96);
    ProgramIcon->setFrameStyle(QFrame::Panel | QFrame::Sunken);

    ProductName = new QLabel(QStringLiteral("Tessel Graphics 32 Bit"), this);
    ProductName->setObjectName(QStringLiteral("ProductName"));
    ProductName->setFont(FontByName(QString::fromLatin1(MemoFontName), 22, FontWeight::Bold));
    Version = new QLabel(QStringLiteral("Version 1.70"), this);
    Version->setObjectName(QStringLiteral("Version"));
    Version->setFont(FontByName(QString::fromLatin1(MemoFontName), 16, FontWeight::Bold));

    OKButton = new QPushButton(QStringLiteral("OK"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setDefault(true);
    // The button keeps the usual colours on the olive box.
    OKButton->setPalette(QPalette());
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);

    auto* Texts = new QVBoxLayout;
    Texts->addStretch();
    Texts->addWidget(ProductName);
    Texts->addSpacing(8);
    Texts->addWidget(Version);
    Texts->addStretch();
    auto* Top = new QHBoxLayout;
    Top->addWidget(ProgramIcon, 0, Qt::AlignTop);
    Top->addSpacing(16);
    Top->addLayout(Texts);
    auto* Bottom = new QHBoxLayout;
    Bottom->addStretch();
    Bottom->addWidget(OKButton);
    Bottom->addStretch();
    auto* Layout = new QVBoxLayout(this);
    Layout->setContentsMargins(16, 16, 16, 12);
    Layout->addLayout(Top);
    Layout->addSpacing(16);
    Layout->addLayout(Bottom);
    // Holds the dialog at its size hint: the user cannot resize it, and it follows the labels when
    // their text or fonts change.
    Layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TAboutF::PlaceOver(const QWidget& Main) {
    // The size must be settled first, as the centring below reads it.
    adjustSize();
    const QRect Outer = Main.frameGeometry();
    QSize Box = frameGeometry().size();
    // Before the box is first shown it has no frame yet; the frame's own
    // decoration is the best guess of the one it will get.
    if (!isVisible()) Box += Outer.size() - Main.size();
    // With Outer.left() 100 and widths 1000 and 401, x is 100 + 599 / 2 = 399. A box wider than
    // Main gives a negative difference and starts to the left of it.
    move(Outer.left() + (Outer.width() - Box.width()) / 2,
         Outer.top() + (Outer.height() - Box.height()) / 2);
}

} // namespace tessel::ui
