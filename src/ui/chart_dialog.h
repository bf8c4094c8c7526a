#pragma once

#include <QDialog>
#include <QGroupBox>
#include <QStringList>
#include <string>
#include <vector>

class QBoxLayout;
class QButtonGroup;
class QFont;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QShowEvent;

namespace tessel::ui {

class TLowerLeftPlace;
class TMDIMainF;

// A group of radio items of which one is chosen, counted from 0; -1 while
// none is.
class TRadioGroup : public QGroupBox {
    Q_OBJECT

public:
    TRadioGroup(const QString& Caption, const QStringList& Items, QWidget* Parent = nullptr);

    int ItemIndex() const;
    void SetItemIndex(int Index);
    int Count() const { return int(Items_.size()); }
    QRadioButton* Item(int Index) const { return Items_.at(std::size_t(Index)); }

private:
    QButtonGroup* Group_ = nullptr;
    std::vector<QRadioButton*> Items_;
};

// What the dialogs that edit the chart's settings share: a fixed size, on
// top of the other windows, OK (default), Cancel (Escape) and Help buttons,
// and their place at the lower left of the frame. They are made once and
// kept; each show runs FormShow, and OK runs OKBtnClick before it closes.
class TChartDialog : public QDialog {
    Q_OBJECT

public:
    ~TChartDialog() override;

    TMDIMainF& MainF() const { return Main_; }
    // The name of the undo step OK makes, for the dialog named DialogName.
    static std::string UndoStepName(const QString& DialogName);
    int HelpTopic() const { return HelpTopic_; }

    // Shows the dialog modally; true when it was closed with OK.
    bool Execute();
    // The menus' way of showing it: modally, then the graph window is
    // redrawn if one is open, after OK and Cancel alike.
    void ExecuteAndRedraw();

    // Left edge Inset to the right of the frame's, bottom edge Inset above
    // the frame's, both measured over the window frames.
    void PlaceAtLowerLeft();

    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;

protected:
    TChartDialog(TMDIMainF& Main, const char* Name, const QString& Caption, int HelpTopic,
                 int Inset, const QFont& Font);

    virtual void FormShow() = 0;
    virtual void OKBtnClick() = 0;
    // Opens the dialog's help topic.
    void OpenHelp();

    // The Help button; the dialog connects it to its own handler.
    QPushButton* HelpButton() const { return HelpBtn_; }
    // OK, Cancel and Help one below the other, for the right-hand side.
    QBoxLayout* ButtonColumn();
    // The same side by side, for the bottom.
    QBoxLayout* ButtonRow();

    void showEvent(QShowEvent* Event) override;

private:
    TMDIMainF& Main_;
    QPushButton* HelpBtn_ = nullptr;
    int HelpTopic_ = 0;
    TLowerLeftPlace* Place_ = nullptr;
};

// A label of the dialog's texts: shown literally, blanks included.
QLabel* NewLabel(const QString& Text, QWidget* Parent);
// A single-line edit with its component name.
QLineEdit* NewEdit(const char* Name, int Width, QWidget* Parent);

// The focus into Edit with its whole text selected, as the dialogs give it
// to their first box.
void FocusAndSelect(QLineEdit* Edit);

} // namespace tessel::ui
