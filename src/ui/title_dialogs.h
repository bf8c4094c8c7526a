#pragma once

#include "ui/chart_dialog.h"

#include <QString>
#include <initializer_list>
#include <string>
#include <vector>

class QGroupBox;
class QLineEdit;
class QPushButton;

namespace tessel::ui {

// The shape the three title dialogs share: one group with one edit per
// title, each title shown and stored exactly as typed, blanks included.
class TTitleDialog : public TChartDialog {
    Q_OBJECT

public:
    QPushButton* HelpBtn = nullptr;

    // The edit of each title and its group, in the dialog's order.
    int TitleCount() const { return int(Titles_.size()); }
    QGroupBox* TitleGroup(int Index) const { return Titles_.at(std::size_t(Index)).Group; }
    QLineEdit* TitleEdit(int Index) const { return Titles_.at(std::size_t(Index)).Edit; }

protected:
    enum class ButtonPlace { Below, Beside };

    struct TitleSpec {
        const char* GroupCaption;
        const char* EditName;
        std::string* Setting;
    };

    TTitleDialog(TMDIMainF& Main, const char* Name, const QString& Caption, int EditWidth,
                 ButtonPlace Buttons, std::initializer_list<TitleSpec> Titles);

    void FormShow() override;
    void OKBtnClick() override;

private:
    void Button1Click() { OpenHelp(); }

    struct Title {
        QGroupBox* Group = nullptr;
        QLineEdit* Edit = nullptr;
        std::string* Setting = nullptr;
        // The text the edit was given when the dialog was shown.
        QString Shown;
    };
    std::vector<Title> Titles_;
};

// "Input Top of Page Titles": the three main titles.
class TTitleTF : public TTitleDialog {
    Q_OBJECT

public:
    explicit TTitleTF(TMDIMainF& Main);
    ~TTitleTF() override;
    // The frame's one instance, made now if it has none yet.
    static TTitleTF& Instance(TMDIMainF& Main);

    QLineEdit* TitTop1 = nullptr;
    QLineEdit* TitTop2 = nullptr;
    QLineEdit* TitTop3 = nullptr;
};

// "Input X Axis Titles": the three lines of the X axis title.
class TTitleXF : public TTitleDialog {
    Q_OBJECT

public:
    explicit TTitleXF(TMDIMainF& Main);
    ~TTitleXF() override;
    static TTitleXF& Instance(TMDIMainF& Main);

    QLineEdit* TitX1 = nullptr;
    QLineEdit* TitX2 = nullptr;
    QLineEdit* TitX3 = nullptr;
};

// "Input Y Axis Titles": the left and right Y axis titles.
class TTitleYF : public TTitleDialog {
    Q_OBJECT

public:
    explicit TTitleYF(TMDIMainF& Main);
    ~TTitleYF() override;
    static TTitleYF& Instance(TMDIMainF& Main);

    QLineEdit* TitY1 = nullptr;
    QLineEdit* TitY2 = nullptr;
};

// A title's bytes as the chart draws them: UTF-8, or Latin-1 when they are
// not UTF-8 (titles of old graph files).
QString TitleText(const std::string& Title);

} // namespace tessel::ui
