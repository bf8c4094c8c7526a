#pragma once

#include "ui/chart_dialog.h"

class QPushButton;

namespace tessel::ui {

// "Select Log Scale.": which axes are logarithmic and how their numbers are
// written.
class TLogScaleF : public TChartDialog {
    Q_OBJECT

public:
    enum LogItem { LogItemX = 0, LogItemY = 1, LogItemBoth = 2, LogItemNone = 3 };
    enum FormatItem { FormatExponential = 0, FormatDecimal = 1 };

    explicit TLogScaleF(TMDIMainF& Main);
    ~TLogScaleF() override;

    // The frame's one Log scale dialog, made now if it has none yet.
    static TLogScaleF& Instance(TMDIMainF& Main);

    TRadioGroup* LogBox = nullptr;
    TRadioGroup* FormatBox = nullptr;
    QPushButton* HelpBtn = nullptr;

protected:
    void FormShow() override;
    void OKBtnClick() override;

private:
    void Button1Click() { OpenHelp(); }
};

} // namespace tessel::ui
