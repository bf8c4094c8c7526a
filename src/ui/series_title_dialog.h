#pragma once

#include <QDialog>
#include <QString>
#include <cstdint>
#include <vector>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tessel {
class Series;
}

namespace tessel::ui {

// "Series #" and the number: a series' own title, as Auto Label gives it.
QString AutoSeriesTitle(std::int32_t SeriesNumber);

// "Input Series Title": edits the legend title of the active series; Auto
// Label titles every open series after its number at once.
class TTitleSerF : public QDialog {
    Q_OBJECT

public:
    explicit TTitleSerF(QWidget* Parent = nullptr);

    // Shows the dialog modally for Active; AllSeries are the open series
    // that Auto Label titles. True when OK stored the title.
    bool Execute(Series& Active, std::vector<Series*> AllSeries);

    void FormShow();
    void OKBtnClick();
    void Button1Click();
    void Button2Click();

    QLabel* SeriesLabel = nullptr;
    QGroupBox* TitleGroup = nullptr;
    QLineEdit* TitSer1 = nullptr;
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;
    QPushButton* HelpBtn = nullptr;
    QPushButton* AutoLabelBtn = nullptr;

private:
    Series* Active_ = nullptr;
    std::vector<Series*> AllSeries_;
};

// The one series title dialog of Main, made when first asked for.
TTitleSerF& TitleSerF(QWidget& Main);

// Shows the series title dialog for Active; the caller redraws afterwards.
bool ShowSeriesTitle(QWidget& Main, Series& Active, std::vector<Series*> AllSeries);

} // namespace tessel::ui
