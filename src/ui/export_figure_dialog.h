#pragma once

#include "device/figure_choice.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace tessel::ui {

// "Export Figure": the size of the picture in pixels, millimetres or inches,
// the resolution a physical size is drawn at, the lock of its aspect ratio,
// screen or paper colours and smooth lines. Asked by Save Bitmap after the
// file, and by Graph > Export Figure.
class TExportFigureF : public QDialog {
    Q_OBJECT

public:
    explicit TExportFigureF(const FigureChoice& Proposed, QWidget* Parent = nullptr);

    // What the fields hold now.
    FigureChoice Choice() const;

    QComboBox* UnitBox = nullptr; // "pixels", "mm", "inches"
    QDoubleSpinBox* WidthEdit = nullptr;
    QDoubleSpinBox* HeightEdit = nullptr;
    QSpinBox* DpiEdit = nullptr;
    QLabel* PixelsLabel = nullptr; // the pixels the size comes to
    QCheckBox* LockAspect = nullptr;
    QRadioButton* ScreenColours = nullptr;
    QRadioButton* PaperColours = nullptr;
    QCheckBox* SmoothLines = nullptr;
    QPushButton* OkButton = nullptr;
    QPushButton* CancelButton = nullptr;

private:
    void UnitChanged();
    void WidthChanged();
    void HeightChanged();
    void ShowPixels();
    void SetSize(double Width, double Height);
    void SetDecimals(SizeUnit Unit);

    SizeUnit Unit_ = SizeUnit::Pixels;
    // Width over height while the ratio is locked.
    double Aspect_ = 1;
    bool Setting_ = false;
};

} // namespace tessel::ui
