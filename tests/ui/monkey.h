#pragma once

#include "monkey_log.h"
#include "scripted_prompts.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <optional>
#include <random>
#include <set>

class QMdiSubWindow;
#include <string>
#include <vector>

class QAction;
class QMenu;
class QTimer;
class QWidget;

namespace tessel::ui {
class TMDIMainF;
class TSpreadF;
class TTextF;
class TGraphF;
class TFitF;
class TChartDialog;
} // namespace tessel::ui

namespace tessel::ui::test {

// What a monkey run needs of its test.
struct MonkeyHost {
    // Starts the program afresh (the process state as at start-up) and
    // returns its frame; the previous frame, if any, is gone.
    std::function<TMDIMainF&()> StartProgram;
    // The open frames of a program of several, in the order they were made;
    // unset for a program of one frame. Each step then takes place in one of
    // them, and the rules are checked in each.
    std::function<std::vector<TMDIMainF*>()> Frames;
    // The test's folder: every file the monkey opens or saves is in it.
    QString Folder;
    ScriptedPrompts* Prompts = nullptr;
};

// Counts of one run, for its report.
struct MonkeyTally {
    int Steps = 0;
    int RoundTrips = 0;
    int Dialogs = 0;
    // Prompts that came although no answer was queued for them, answered
    // at random; and answers queued for prompts that never came.
    int UnscriptedPrompts = 0;
    int UnusedAnswers = 0;
    int UnknownModals = 0;
    int Restarts = 0;
    // Steps whose recorded undo steps were undone and redone and checked.
    int UndoChecks = 0;
};

// The command monkey: drives the whole program through its menus, keys,
// mouse and dialogs with random choices from one seed, and after every step
// checks the rules of CheckInvariants; every RoundTripEvery steps, and at the
// end, a graph file is saved and opened again and must give back what it
// saved. The first broken rule ends the run as a test failure naming the
// seed and the last steps.
class Monkey final : public UnscriptedAnswers {
public:
    Monkey(MonkeyHost Host, std::uint32_t Seed);
    ~Monkey() override;
    Monkey(const Monkey&) = delete;
    Monkey& operator=(const Monkey&) = delete;

    // True when every step kept the rules.
    bool Run(int Steps, int RoundTripEvery);
    const MonkeyTally& Tally() const { return Tally_; }
    const MonkeyLog& Log() const { return Log_; }

    // Prompts nothing was queued for.
    MessageButton Message(const QString& Text, MessageButtons Buttons) override;
    std::optional<FileChoice> OpenFile(const FileDialogRequest& Request) override;
    std::optional<FileChoice> SaveFile(const FileDialogRequest& Request) override;
    bool Print() override;
    bool PrinterSetup() override;

private:
    // ---- randomness
    int Int(int Low, int High);
    bool Chance(int Percent);
    template <class T> const T& Pick(const std::vector<T>& Items) {
        return Items[std::size_t(Int(0, int(Items.size()) - 1))];
    }
    QString NumberText();
    QString JunkText();
    QString CellText();
    QString TitleText();
    QString PasteText();
    QString FileIn(const QString& Extension);
    QString ExistingFile();
    std::optional<FileChoice> OpenChoice();
    std::optional<FileChoice> SaveChoice(const QString& Extension, int Filters);
    MessageButton QuestionAnswer();

    // ---- the program
    TMDIMainF& Frame() const { return *Frame_; }
    QWidget* CurrentChild() const;
    TSpreadF* CurrentSeriesWindow() const;
    TTextF* CurrentTextWindow() const;
    TGraphF* CurrentGraphWindow() const;
    void ProcessEvents();
    void Restart();
    // The frames whose rules are checked: every open one.
    std::vector<TMDIMainF*> AllFrames() const;
    // The frame the next step takes place in: most often the one the user
    // went to last, else any open one.
    void ChooseFrame();
    void WriteFixtures();

    // ---- steps
    void Step();
    void Note(const std::string& Line);
    void MenuCommand();
    // Queues the answers the command at Path will ask for.
    void Prepare(const QString& Path);
    // What closing Window (none: every window, as Exit, Close All and
    // Clear All close them) would lose, as the windows show it: the
    // windows with a "*", and every series window while a chart setting
    // changed since the last Save Graph. A cell being typed may or may not
    // be work.
    struct Risk {
        std::vector<QMdiSubWindow*> Windows;
        bool Unsure = false;
    };
    Risk RiskOfClosing(QMdiSubWindow* Window) const;
    // Queues an answer to the question about the loss, when one may come,
    // and remembers what the step must keep to.
    void ExpectLossQuestion(const Risk& What);
    // The same for a graph file opened over the series.
    void ExpectGraphOpenQuestion();
    void TypeCellEntry(TSpreadF& W);
    void PressKeys(TSpreadF& W);
    void ClickCell(TSpreadF& W);
    void ContextMenu(TSpreadF& W);
    void TypeIntoMemo(TTextF& W);
    void ChangeWindowState();
    void CloseBox();
    void SetClipboard();
    bool RoundTrip();
    void DataRoundTrip();
    // An entry of the menu bar by its path; none (a failure) when missing.
    QAction* MenuEntry(const QString& Path);

    // ---- modal dialogs
    void PollModal();
    void HandleModal(QWidget* Modal);
    void FitDialog(TFitF& F);
    void ChartDialog(TChartDialog& D);
    void FinishDialog(QWidget* Dialog, QWidget* Ok, QWidget* Cancel);

    // ---- rules
    bool Check(const char* When);
    void ClearPromptQueues();

    MonkeyHost Host_;
    std::mt19937 Rng_;
    MonkeyLog Log_;
    MonkeyTally Tally_;
    QPointer<TMDIMainF> Frame_;
    QTimer* ModalPoll_ = nullptr;
    std::set<QWidget*> Handling_;
    int SavesThisStep_ = 0;
    std::string Pending_;
    std::vector<std::string> StepFailures_;
    // The fit explorer's outcome in this step.
    struct FitOutcome {
        bool Accepted = false;
        std::int32_t Chosen = 0;
        std::int32_t SavedFitType = 0;
        std::int32_t SavedStyle = 0;
        bool SavedAccurate = false;
        bool ChosenAccurate = false;
        bool SavedWeighted = false;
        bool ChosenWeighted = false;
        int SeriesNumber = 0;
    };
    std::optional<FitOutcome> Fit_;
    // The windows holding work that the step's closing commands would
    // take, and whether the question about it may come at all.
    std::vector<QPointer<QMdiSubWindow>> AtRisk_;
    bool LossMayBeAsked_ = false;
};

} // namespace tessel::ui::test
