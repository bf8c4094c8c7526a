#pragma once

#include <QFrame>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class QLabel;
class QMdiArea;
class QPushButton;
class QVBoxLayout;

namespace tessel::ui {

// What the entries of the start panel do: the frame's own commands. An entry
// without its command is left out.
struct TStartCommands {
    std::function<void()> NewData;
    std::function<void()> Open;
    std::function<void()> ImportTable;
    // An example or a recent file, opened by its kind.
    std::function<void(const QString& FileName)> OpenFile;
};

// The empty frame's way in: while the area holds no window, its middle shows
// New Data, Open and Import Table, the example files and the recent files,
// each one click away. It goes as soon as a window comes and is back once
// the last one has gone.
class TStartPanel : public QFrame {
    Q_OBJECT

public:
    TStartPanel(QMdiArea& Area, TStartCommands Commands);

    // The examples offered (ExampleFiles() unless a test sets them).
    void SetExamples(const QStringList& Files);

    QPushButton* NewDataButton = nullptr;
    QPushButton* OpenButton = nullptr;
    QPushButton* ImportTableButton = nullptr;
    std::vector<QPushButton*> ExampleButtons;
    std::vector<QPushButton*> RecentButtons;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    // Shown, with the recent files as they are now, while no window is there.
    void Follow();
    void FillList(QVBoxLayout* Column, QLabel* Heading, std::vector<QPushButton*>& Buttons,
                  const QStringList& Files);
    void Centre();
    // Runs a command of an entry, then shows what it left.
    void Run(const std::function<void()>& Command);

    QMdiArea& Area_;
    TStartCommands Commands_;
    QStringList Examples_;
    QVBoxLayout* ExampleColumn_ = nullptr;
    QVBoxLayout* RecentColumn_ = nullptr;
    QLabel* ExampleHeading_ = nullptr;
    QLabel* RecentHeading_ = nullptr;
};

} // namespace tessel::ui
