#pragma once

#include "ui/chart_dialog.h"

#include <cstdint>

class QLineEdit;
class QPushButton;

namespace tessel::ui {

// "Input Grid Values": grid divisions, the number of scale numbers and
// their decimals. The boxes of a logarithmic axis show "Log" and are left
// alone.
class TGridF : public TChartDialog {
    Q_OBJECT

public:
    explicit TGridF(TMDIMainF& Main);
    ~TGridF() override;

    // The frame's one Grid dialog, made now if it has none yet.
    static TGridF& Instance(TMDIMainF& Main);

    QLineEdit* XMajor = nullptr;
    QLineEdit* XMinor = nullptr;
    QLineEdit* YMajor = nullptr;
    QLineEdit* YMinor = nullptr;
    QLineEdit* XTicks = nullptr;
    QLineEdit* XDec = nullptr;
    QLineEdit* YLTicks = nullptr;
    QLineEdit* YLDec = nullptr;
    QLineEdit* YRTicks = nullptr;
    QLineEdit* YRDec = nullptr;
    QPushButton* HelpBtn = nullptr;

protected:
    void FormShow() override;
    void OKBtnClick() override;

private:
    void Button1Click() { OpenHelp(); }
};

// A grid box read into Value: an empty box gives Empty, a decimal integer
// (blanks around it allowed) from Min to Max is stored; anything else beeps
// and keeps Value.
void ReadGridBox(const QString& Text, std::int32_t Min, std::int32_t Max, std::int32_t Empty,
                 std::int32_t& Value);

} // namespace tessel::ui
