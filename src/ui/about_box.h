#pragma once

#include <QDialog>
#include <QPixmap>

class QLabel;
class QPushButton;

namespace tessel::ui {

// The About box: the program's name, version and picture on olive.
class TAboutF : public QDialog {
    Q_OBJECT

public:
    explicit TAboutF(QWidget* Parent = nullptr);

    // Centres the box over Main, halves rounded toward zero.
    void PlaceOver(const QWidget& Main);

    QLabel* ProgramIcon = nullptr;
    QLabel* ProductName = nullptr;
    QLabel* Version = nullptr;
    QPushButton* OKButton = nullptr;
};

// The About box's picture: a tessellated tile with a chart of points and
// their fitted curve.
QPixmap AboutPicture(int Size);

// The olive of the About box.
inline constexpr QRgb AboutOlive = 0xFF808000;

} // namespace tessel::ui
