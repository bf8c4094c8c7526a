#pragma once

#include "ui/chart_dialog.h"

class QGroupBox;
class QLineEdit;
class QPushButton;

namespace tessel::ui {

// "Input Scale Values": the ranges of the three axes, whether each is
// multi-scaled, and the data's extremes at the press of a button.
class TScaleF : public TChartDialog {
    Q_OBJECT

public:
    // The items of AutoBox.
    enum AutoItem { AutoX = 0, AutoY = 1, AutoBoth = 2, AutoDisable = 3 };

    explicit TScaleF(TMDIMainF& Main);
    ~TScaleF() override;

    // The frame's one Scale dialog, made now if it has none yet.
    static TScaleF& Instance(TMDIMainF& Main);

    // The extremes of the data into the settings at once (Cancel keeps
    // them) and into the boxes.
    void FindRangeX();
    void FindRangeYL();
    void FindRangeYR();
    void FindAllRanges();

    TRadioGroup* AutoBox = nullptr;
    QGroupBox* XBox = nullptr;
    QGroupBox* YLBox = nullptr;
    QGroupBox* YRBox = nullptr;
    QLineEdit* MaxX = nullptr;
    QLineEdit* MinX = nullptr;
    QLineEdit* MaxYL = nullptr;
    QLineEdit* MinYL = nullptr;
    QLineEdit* MaxYR = nullptr;
    QLineEdit* MinYR = nullptr;
    QPushButton* FindXBtn = nullptr;
    QPushButton* FindYLBtn = nullptr;
    QPushButton* FindYRBtn = nullptr;
    QPushButton* SetMaxMin1 = nullptr;
    QPushButton* HelpBtn = nullptr;

protected:
    void FormShow() override;
    void OKBtnClick() override;

private:
    void Button1Click() { FindRangeX(); }
    void Button2Click() { FindRangeYL(); }
    void Button3Click() { FindRangeYR(); }
    void SetMaxMin1Click() { FindAllRanges(); }
    void Button4Click() { OpenHelp(); }

    void ShowX();
    void ShowYL();
    void ShowYR();
};

} // namespace tessel::ui
