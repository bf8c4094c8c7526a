#pragma once

#include "ui/chart_dialog.h"
#include "ui/file_names.h"

#include <string>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;

namespace tessel::ui {

// "Set Perferences": the rows of a new series window and the bar width,
// kept in the configuration file, which OK rewrites only when one changed.
class TPreferF : public TChartDialog {
    Q_OBJECT

public:
    explicit TPreferF(TMDIMainF& Main);
    ~TPreferF() override;

    // The frame's one Preferences dialog, made now if it has none yet.
    static TPreferF& Instance(TMDIMainF& Main);

    QGroupBox* PreferBox1 = nullptr;
    QLineEdit* MaxLenth1 = nullptr;
    QLineEdit* BarWidth1 = nullptr;
    // Kept in the user's settings, not in the configuration file.
    QCheckBox* AutoAxes1 = nullptr;
    QCheckBox* FitStatistics1 = nullptr;  // "Print fit statistics"
    QCheckBox* ErrorsAbsolute1 = nullptr; // "Errors are absolute"
    QCheckBox* PaperColours1 = nullptr;   // "Draw new charts on paper colours"
    QPushButton* HelpBtn = nullptr;

protected:
    void FormShow() override;
    void OKBtnClick() override;

private:
    void CancelBtnClick() { reject(); }
    void Button1Click() { OpenHelp(); }
};

// The frame's Prefer command: the Preferences dialog shown modally. The
// frame redraws the graph afterwards.
void ShowPreferencesDialog(TMDIMainF& Main);

} // namespace tessel::ui
