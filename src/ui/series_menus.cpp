/*
 * Builds the Math, Regression, Graph and Type menus and the popup menu of one series window, and
 * carries out their commands on that window's series. Commands that work on cells first settle a
 * half-typed one; most then open a TUndoRecorder and make their change while it lives, so that one
 * click is one undo step. When the document reports a change, DocumentChanged sets the marks again
 * from the series' own state, in the Type menu and the popup menu together. What only the window
 * knows, such as the selection and the current column, comes through hooks that may be empty.
 */
#include "ui/series_menus.h"

#include "core/column_math.h"
#include "core/document.h"
#include "core/fit_residuals.h"
#include "core/graph_settings.h"
#include "core/series.h"
#include "core/undo_history.h"
#include "ui/add_errors_dialog.h"
#include "ui/auto_axes_command.h"
#include "ui/constant_dialog.h"
#include "ui/fit_display.h"
#include "ui/grid_dialog.h"
#include "ui/help_topics.h"
#include "ui/log_scale_dialog.h"
#include "ui/main_window.h"
#include "ui/menu_groups.h"
#include "ui/progress_dialog.h"
#include "ui/prompts.h"
#include "ui/scale_dialog.h"
#include "ui/series_form.h"
#include "ui/series_title_dialog.h"
#include "ui/title_dialogs.h"

#include <QAction>
#include <QActionGroup>
#include <QMdiArea>
#include <QMenu>
#include <exception>
#include <optional>
#include <string_view>

namespace tessel::ui {

namespace {

constexpr std::array<const char*, TSeriesMenus::StyleCount> StyleCaptions = {
    "&Line", "&Bar", "&Fit", "&None", "L&ine && Bar", "Lin&e && Fit", "B&ar && Fit",
};

// The length is passed along because a string_view need not end in a null character.
QString Latin1(std::string_view Text) {
    return QString::fromLatin1(Text.data(), qsizetype(Text.size()));
}

// The items of one choice (drawing type, points, axis, print colour) carry
// one mark among them: the item chosen keeps it, also when it had it before,
// and the series' notices set it in both menus.
QActionGroup* NewChoice(QMenu* Menu) {
    // The menu is the group's parent, so the group lives exactly as long as the items' menu.
    auto* Choice = new QActionGroup(Menu);
    Choice->setExclusionPolicy(QActionGroup::ExclusionPolicy::Exclusive);
    return Choice;
}

QAction* AddCheckItem(QMenu* Menu, QActionGroup* Choice, const QString& Caption, int HelpContext,
                      std::function<void()> Command) {
    QAction* Action = AddMenuItem(Menu, Caption, {}, HelpContext, std::move(Command));
    Action->setCheckable(true);
    Choice->addAction(Action);
    return Action;
}

// Tells StyleClick which types draw a fitted curve and so need an equation before they can show
// anything new.
bool StyleHasFit(std::int32_t Style) {
    return Style == StyleFit || Style == StyleLineFit || Style == StyleBarFit;
}

} // namespace

// The window is the QObject parent and deletes this object. All menus must be built before
// UpdateCheckMarks, which uses their items without testing for null, and the object starts to
// observe the document last, so that no notice can reach it while items are still unset.
TSeriesMenus::TSeriesMenus(TSeriesForm& Window, const AddMenuFunction& AddMenu,
                           TSeriesMenuHooks Hooks)
    : QObject(&Window), Window_(Window), Hooks_(std::move(Hooks)),
      Doc_(&Window.SeriesRecord().Doc()), Series_(&Window.SeriesRecord()) {
    BuildMathMenu(AddMenu);
    BuildRegressionMenu(AddMenu);
    BuildGraphMenu(AddMenu);
    BuildTypeMenu(AddMenu);
    BuildPopupMenu();
    UpdateCheckMarks();
    Doc_->AddObserver(this);
}

// Doc_ is null when the series was removed from the document earlier; the observer was taken off
// then and must not touch the document again.
TSeriesMenus::~TSeriesMenus() {
    if (Doc_) Doc_->RemoveObserver(this);
}

void TSeriesMenus::DocumentChanged(DocumentChange What, Series* S) {
    // The chart's own options (Show Equations) are marked in every window.
    if (What == DocumentChange::Settings && Doc_) UpdateCheckMarks();
    // Past this point only notices about this window's own series count. A notice about another
    // series, or one sent with a null series, ends here.
    if (S != Series_) return;
    if (What == DocumentChange::SeriesRemoved) {
        // The series is leaving the document, so the menus stop listening at once. Clearing Doc_
        // also tells the destructor that there is nothing left to unregister.
        Doc_->RemoveObserver(this);
        Doc_ = nullptr;
    } else if (What == DocumentChange::Record || What == DocumentChange::Fit) {
        UpdateCheckMarks();
    }
}

Series& TSeriesMenus::TheSeries() const {
    return Window_.SeriesRecord();
}

TMDIMainF& TSeriesMenus::Main() const {
    return Window_.MainF();
}

TSeriesViews TSeriesMenus::Views() const {
    // The explorer shows each fit as it is tried: the document tells the views.
    Series* S = &TheSeries();
    // The first function asks for a redraw without naming a series, the second reports changed
    // cells of this one. Both hold the series pointer instead of this object, so they may be
    // called only while the series exists.
    return {[S] { S->Doc().Notify(DocumentChange::Redraw, nullptr); },
            [S] { S->Doc().Notify(DocumentChange::Cells, S); }};
}

// ---- Building --------------------------------------------------------------

void TSeriesMenus::BuildMathMenu(const AddMenuFunction& AddMenu) {
    Math1 = AddMenu(MathMenuGroup, QStringLiteral("&Math"), TopicMath);
    // An item with an empty Submenu is a command itself; any other becomes a submenu with one item
    // for each entry. Only one level is followed: a Submenu inside an entry would not be shown.
    for (const MathMenuItem& Item : MathMenu()) {
        if (Item.Submenu.empty()) {
            // The click comes long after the loop has ended, so the lambda takes its own copy of
            // the command along.
            const MathCommand Command = Item.Command;
            AddMenuItem(Math1, Latin1(Item.Caption), {}, TopicMath,
                        [this, Command] { MathCommandClick(Command); });
            continue;
        }
        QMenu* Submenu = Math1->addMenu(Latin1(Item.Caption));
        SetHelpContext(Submenu, TopicMath);
        SetHelpContext(Submenu->menuAction(), TopicMath);
        for (const MathMenuItem& Entry : Item.Submenu) {
            const MathCommand Command = Entry.Command;
            AddMenuItem(Submenu, Latin1(Entry.Caption), {}, TopicMath,
                        [this, Command] { MathCommandClick(Command); });
        }
    }
    Math1->addSeparator();
    AddYErrors1 = AddMenuItem(Math1, QStringLiteral("Add Y &Errors..."), {}, TopicMath,
                              [this] { AddErrorsClick(ErrorAxis::Y); });
    AddXErrors1 = AddMenuItem(Math1, QStringLiteral("Add X E&rrors..."), {}, TopicMath,
                              [this] { AddErrorsClick(ErrorAxis::X); });
    RemoveErrors1 = AddMenuItem(Math1, QStringLiteral("Re&move Errors"), {}, TopicMath,
                                [this] { RemoveErrorsClick(); });
    // Whether there are errors to remove is looked up each time the menu opens. RefreshErrorItems
    // also sets ErrorBars1, which BuildTypeMenu makes later; that works because no menu opens
    // before the constructor is done.
    connect(Math1, &QMenu::aboutToShow, this, [this] { RefreshErrorItems(); });
}

void TSeriesMenus::BuildRegressionMenu(const AddMenuFunction& AddMenu) {
    Regression1 = AddMenu(RegressionMenuGroup, QStringLiteral("&Regression"), TopicRegression);
    Yfit1 = AddMenuItem(Regression1, QStringLiteral("&Select  YFit"), {}, TopicRegression,
                        [this] { Yfit1Click(); });
    clearFit1 = AddMenuItem(Regression1, QStringLiteral("&Clear YFit"), {}, TopicRegression,
                            [this] { clearFit1Click(); });
    FitError1 = AddMenuItem(Regression1, QStringLiteral("&Fit Error %"), {}, TopicRegression,
                            [this] { FitError1Click(); });
    Residuals1 = AddMenuItem(Regression1, QStringLiteral("&Residuals"), {}, TopicRegression,
                             [this] { Residuals1Click(); });
}

void TSeriesMenus::BuildGraphMenu(const AddMenuFunction& AddMenu) {
    Graph1 = AddMenu(GraphMenuGroup, QStringLiteral("&Graph"), TopicGraph);
    View1 = AddMenuItem(Graph1, QStringLiteral("&View"), {}, TopicGraph, [this] { View1Click(); });
    Scale2 =
        AddMenuItem(Graph1, QStringLiteral("&Scale"), {}, TopicScale, [this] { Scale2Click(); });
    Grid1 = AddMenuItem(Graph1, QStringLiteral("&Grid"), {}, TopicGrid, [this] { Grid1Click(); });
    LogScale = AddMenuItem(Graph1, QStringLiteral("&Log Scale"), {}, TopicLogScale,
                           [this] { LogScaleClick(); });
    AutoAxes1 = AddAutoAxesItem(Graph1, Main());
    Legend1 = Graph1->addMenu(QStringLiteral("L&egend"));
    SetHelpContext(Legend1, TopicTitles);
    SetHelpContext(Legend1->menuAction(), TopicTitles);
    Main1 =
        AddMenuItem(Legend1, QStringLiteral("&Main"), {}, TopicTitles, [this] { Main1Click(); });
    XAxis2 =
        AddMenuItem(Legend1, QStringLiteral("&X Axis"), {}, TopicTitles, [this] { XAxis2Click(); });
    YAxis2 =
        AddMenuItem(Legend1, QStringLiteral("&Y Axis"), {}, TopicTitles, [this] { YAxis2Click(); });
    Series2 = AddMenuItem(Legend1, QStringLiteral("&Series"), {}, TopicTitles,
                          [this] { SeriesTitle1Click(); });
    // Qt flips a checkable item before it reports the click, so isChecked() already gives the
    // state the user asked for, not the one before. ShowBands1, ShowBands2 and ErrorBars1 rely on
    // the same order.
    ShowEquations1 = AddMenuItem(Graph1, QStringLiteral("Show E&quations"), {}, TopicRegression,
                                 [this] { ShowEquationsClick(ShowEquations1->isChecked()); });
    ShowEquations1->setCheckable(true);
    // The setting belongs to the whole document and can be switched from another series' window,
    // so the mark is read afresh as the menu opens.
    connect(Graph1, &QMenu::aboutToShow, this,
            [this] { ShowEquations1->setChecked(TheSeries().Doc().GraphSettings.ShowEquations); });
}

void TSeriesMenus::BuildTypeMenu(const AddMenuFunction& AddMenu) {
    Type1 = AddMenu(TypeMenuGroup, QStringLiteral("&Type"), TopicSeries);
    QActionGroup* Types = NewChoice(Type1);
    // Each lambda copies I, so the items keep different numbers: the first, "&Line", has I = 0 and
    // sends style 1. BuildPopupMenu fills TypeItems2 in the same way, and RefreshTypeMarks counts
    // on both arrays having this order.
    for (int I = 0; I < StyleCount; ++I)
        TypeItems1[std::size_t(I)] =
            AddCheckItem(Type1, Types, QString::fromLatin1(StyleCaptions[std::size_t(I)]),
                         TopicSeries, [this, I] { StyleClick(I + 1); });
    Points1 = Type1->addMenu(QStringLiteral("&Points"));
    SetHelpContext(Points1, TopicSeries);
    QActionGroup* Points = NewChoice(Points1);
    Show1 = AddCheckItem(Points1, Points, QStringLiteral("&Show"), TopicSeries,
                         [this] { SetShowPoints(true); });
    Hide1 = AddCheckItem(Points1, Points, QStringLiteral("&Hide"), TopicSeries,
                         [this] { SetShowPoints(false); });
    YAxis1 = Type1->addMenu(QStringLiteral("Select  &Y  Axis"));
    SetHelpContext(YAxis1, TopicSeries);
    QActionGroup* Axes = NewChoice(YAxis1);
    Left1 = AddCheckItem(YAxis1, Axes, QStringLiteral("&Left"), TopicSeries,
                         [this] { SetLeftAxis(true); });
    Right1 = AddCheckItem(YAxis1, Axes, QStringLiteral("&Right"), TopicSeries,
                          [this] { SetLeftAxis(false); });
    ShowBands1 = AddMenuItem(Type1, QStringLiteral("&Show Bands"), {}, TopicRegression,
                             [this] { ShowBandsClick(ShowBands1->isChecked()); });
    ShowBands1->setCheckable(true);
    ErrorBars1 = AddMenuItem(Type1, QStringLiteral("E&rror Bars"), {}, TopicSeries,
                             [this] { ErrorBarsClick(ErrorBars1->isChecked()); });
    ErrorBars1->setCheckable(true);
    connect(Type1, &QMenu::aboutToShow, this, [this] { Type1Click(); });
}

void TSeriesMenus::BuildPopupMenu() {
    // The window owns the popup menu, as it is not part of the menus that AddMenu hands out.
    PopupMenu1 = new QMenu(&Window_);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    SetHelpContext(PopupMenu1, TopicSeries);
    SeriesTitle1 = AddMenuItem(PopupMenu1, QStringLiteral("&Series Title"), {}, TopicTitles,
                               [this] { SeriesTitle1Click(); });
    Type2 = PopupMenu1->addMenu(QStringLiteral("&Type"));
    SetHelpContext(Type2, TopicSeries);
    // These items need a group apart from the one in the Type menu: in a shared exclusive group,
    // marking an item in one menu would clear its twin in the other.
    QActionGroup* Types = NewChoice(Type2);
    for (int I = 0; I < StyleCount; ++I)
        TypeItems2[std::size_t(I)] =
            AddCheckItem(Type2, Types, QString::fromLatin1(StyleCaptions[std::size_t(I)]),
                         TopicSeries, [this, I] { StyleClick(I + 1); });
    Points2 = PopupMenu1->addMenu(QStringLiteral("&Points"));
    SetHelpContext(Points2, TopicSeries);
    QActionGroup* Points = NewChoice(Points2);
    Show2 = AddCheckItem(Points2, Points, QStringLiteral("&Show"), TopicSeries,
                         [this] { SetShowPoints(true); });
    Hide2 = AddCheckItem(Points2, Points, QStringLiteral("&Hide"), TopicSeries,
                         [this] { SetShowPoints(false); });
    YAxis3 = PopupMenu1->addMenu(QStringLiteral("Select  &Y  Axis"));
    SetHelpContext(YAxis3, TopicSeries);
    QActionGroup* Axes = NewChoice(YAxis3);
    Left2 = AddCheckItem(YAxis3, Axes, QStringLiteral("&Left"), TopicSeries,
                         [this] { SetLeftAxis(true); });
    Right2 = AddCheckItem(YAxis3, Axes, QStringLiteral("&Right"), TopicSeries,
                          [this] { SetLeftAxis(false); });
    ShowBands2 = AddMenuItem(PopupMenu1, QStringLiteral("Show &Bands"), {}, TopicRegression,
                             [this] { ShowBandsClick(ShowBands2->isChecked()); });
    ShowBands2->setCheckable(true);
    PrintColor1 = PopupMenu1->addMenu(QStringLiteral("Print &Color"));
    SetHelpContext(PrintColor1, TopicSeries);
    QActionGroup* Colours = NewChoice(PrintColor1);
    Default1 = AddCheckItem(PrintColor1, Colours, QStringLiteral("&Default"), TopicSeries,
                            [this] { SetPrintColor(PrintDefault); });
    Black1 = AddCheckItem(PrintColor1, Colours, QStringLiteral("Blac&k"), TopicSeries,
                          [this] { SetPrintColor(PrintBlack); });
    Red1 = AddCheckItem(PrintColor1, Colours, QStringLiteral("&Red"), TopicSeries,
                        [this] { SetPrintColor(PrintRed); });
    Green1 = AddCheckItem(PrintColor1, Colours, QStringLiteral("&Green"), TopicSeries,
                          [this] { SetPrintColor(PrintGreen); });
    Blue1 = AddCheckItem(PrintColor1, Colours, QStringLiteral("&Blue"), TopicSeries,
                         [this] { SetPrintColor(PrintBlue); });
    FitY1 = AddMenuItem(PopupMenu1, QStringLiteral("Select  Y&Fit"), {}, TopicRegression,
                        [this] { Yfit1Click(); });
    // A window that gives no SaveData hook gets no Save Data item, so SaveData2 is not set here
    // and must be tested before use.
    if (Hooks_.SaveData)
        SaveData2 = AddMenuItem(PopupMenu1, QStringLiteral("Sa&ve Data"), {}, TopicFiles,
                                [this] { Hooks_.SaveData(); });
}

// ---- Check marks -----------------------------------------------------------

void TSeriesMenus::RefreshTypeMarks() {
    // Style 3 marks the items at index 2 in both menus and clears the others. A style outside 1 to
    // StyleCount leaves no type marked.
    const std::int32_t Style = TheSeries().Look.Style;
    for (int I = 0; I < StyleCount; ++I) {
        const bool Marked = Style == I + 1;
        TypeItems1[std::size_t(I)]->setChecked(Marked);
        TypeItems2[std::size_t(I)]->setChecked(Marked);
    }
}

// The mark and the enabling are separate: a series whose bars are switched on but which has no
// errors shows a marked, greyed item, and the choice is kept for when errors are added.
void TSeriesMenus::RefreshErrorItems() {
    const Series& S = TheSeries();
    ErrorBars1->setChecked(S.Look.ShowErrorBars);
    ErrorBars1->setEnabled(S.Errors().Any());
    RemoveErrors1->setEnabled(S.Errors().Any());
}

// Sets the marks of every choice in both menus from the series' Look. Show and Hide, like Left and
// Right, are set as opposites, so exactly one of each pair is marked. A print colour code that
// matches none of the five items leaves them all clear. Setting a mark from here does not run the
// item's command as a click would.
void TSeriesMenus::UpdateCheckMarks() {
    const Series& S = TheSeries();
    RefreshTypeMarks();
    RefreshErrorItems();
    for (QAction* Show : {Show1, Show2})
        Show->setChecked(S.Look.ShowPoints);
    for (QAction* Hide : {Hide1, Hide2})
        Hide->setChecked(!S.Look.ShowPoints);
    for (QAction* Left : {Left1, Left2})
        Left->setChecked(S.Look.LeftAxis);
    for (QAction* Bands : {ShowBands1, ShowBands2})
        Bands->setChecked(S.Look.ShowBands);
    ShowEquations1->setChecked(S.Doc().GraphSettings.ShowEquations);
    for (QAction* Right : {Right1, Right2})
        Right->setChecked(!S.Look.LeftAxis);
    Default1->setChecked(S.Look.PrintColorCode == PrintDefault);
    Black1->setChecked(S.Look.PrintColorCode == PrintBlack);
    Red1->setChecked(S.Look.PrintColorCode == PrintRed);
    Green1->setChecked(S.Look.PrintColorCode == PrintGreen);
    Blue1->setChecked(S.Look.PrintColorCode == PrintBlue);
}

// Runs as the Type menu opens, so the types and the error items are right even if the series
// changed without a notice.
void TSeriesMenus::Type1Click() {
    RefreshTypeMarks();
    RefreshErrorItems();
}

// The window is shown, made active and raised before its popup menu opens, so that the series the
// commands work on is the one the user sees in front. Only the type marks are set here; the
// popup's other marks rest on the last UpdateCheckMarks.
void TSeriesMenus::PopupMenu1Popup() {
    Window_.show();
    Main().MdiArea()->setActiveSubWindow(&Window_);
    Window_.raise();
    Main().RememberActiveChild();
    RefreshTypeMarks();
}

// QMenu::popup returns at once without waiting for a choice, so the window and the marks have to
// be ready before it is called.
void TSeriesMenus::ShowPopupMenu(const QPoint& GlobalPos) {
    PopupMenu1Popup();
    PopupMenu1->popup(GlobalPos);
}

// ---- Math ------------------------------------------------------------------

namespace {

// The name of a Math command's undo step: its menu caption without the
// accelerator and the number in front.
std::string MathCommandName(const MathCommand& Command) {
    // Works in two passes: the ampersands go first, then the number. For example, a caption "12
    // A&dd && X" becomes "12 Add & X" and then "Add & X".
    auto NameOf = [](std::string_view Caption) {
        std::string Name;
        for (std::size_t I = 0; I < Caption.size(); ++I) {
            // "&&" shows an ampersand; a single one marks the accelerator.
            if (Caption[I] == '&' && !(I + 1 < Caption.size() && Caption[I + 1] == '&')) continue;
            Name += Caption[I];
            if (Caption[I] == '&') ++I;
        }
        // Digits and spaces are dropped only from the front. A caption made of nothing else is
        // kept whole, so that the step's name does not become empty.
        const std::size_t Text = Name.find_first_not_of("0123456789 ");
        return Text == std::string::npos ? Name : Name.substr(Text);
    };
    // The first item with an equal command gives the name. An item that heads a submenu is skipped
    // itself, since its own Command is never run, and its entries are compared instead. "Math" is
    // the name when nothing matches.
    for (const MathMenuItem& Item : MathMenu()) {
        if (Item.Submenu.empty() && Item.Command == Command) return NameOf(Item.Caption);
        for (const MathMenuItem& Entry : Item.Submenu)
            if (Entry.Command == Command) return NameOf(Entry.Caption);
    }
    return "Math";
}

} // namespace

// Called first by the commands that read or write cells. Without the hook there is no edit to
// settle and the call does nothing.
void TSeriesMenus::SettleEdit() {
    if (Hooks_.SettleEdit) Hooks_.SettleEdit();
}

void TSeriesMenus::MathCommandClick(const MathCommand& Command) {
    // The command reads the cells as committed: a half-typed one is checked
    // first, as Enter would check it.
    SettleEdit();
    Series& S = TheSeries();
    // The step gives back the constant as it was before the dialog.
    const Extended KBefore = S.Doc().ConstantK;
    // Read, like KBefore, before BeginMathCommand and the constant dialog run, since a cancelled
    // computation has to put both values back.
    const std::int32_t OpBefore = S.Doc().MathOp;
    BeginMathCommand(S, Command);
    // When AskConstantK returns false the command ends here, before an undo step has been made.
    if (AsksConstant(Command) && !AskConstantK(Main(), S)) return;
    // Without the hooks the command gets a default GridRect as its selection and the X column as
    // the current one.
    const GridRect Selection = Hooks_.Selection ? Hooks_.Selection() : GridRect{};
    const int CurrentCol = Hooks_.CurrentCol ? Hooks_.CurrentCol() : Series::ColX;
    // Declared outside the try block because the beep and the message below need it after the undo
    // step and the progress dialog are gone.
    MathOutcome Outcome;
    try {
        // Also a command stopped part way is one step: what it did is undone.
        TUndoRecorder Step(S.Doc(), MathCommandName(Command), {&S},
                           TUndoRecorder::Scope::WithSettings);
        Step.SetConstantBefore(KBefore);
        TProgressDialog Progress(&Main(), QStringLiteral("Computing"));
        // This inner handler runs while Step is still alive, so the constant and the command are
        // restored before Step's destructor runs. The rethrow then destroys the progress dialog
        // and the step, in that order, and the outer handler returns without a message.
        try {
            Outcome =
                RunMathCommand(S, Command, S.Doc().ConstantK, Selection, CurrentCol, &Progress);
        } catch (const TCancelled&) {
            // Stopped by the user, the command leaves no step: the cells are
            // as they were, and so must the constant and the command be.
            S.Doc().ConstantK = KBefore;
            S.Doc().MathOp = OpBefore;
            throw;
        }
        // Reached only when the command ran to its end; after an exception no redraw is asked for
        // here.
        Step.DrawWhenDone(Outcome.Redraw);
    } catch (const TCancelled&) {
        return;
    } catch (const std::exception& Failure) {
        // By now the step and the progress dialog have been destroyed, so the message does not
        // appear on top of a running computation.
        CurrentPrompts().StandardError(QString::fromStdString(Failure.what()));
        return;
    }
    // The beep and the message are independent, so an outcome can bring both. A MessageKind other
    // than the two tested here shows nothing.
    if (Outcome.Beep) CurrentPrompts().Beep();
    if (Outcome.MessageKind == MathMessageKind::Undefined)
        ShowErrorMessage(QString::fromStdString(Outcome.Message));
    else if (Outcome.MessageKind == MathMessageKind::FloatingPoint)
        CurrentPrompts().StandardError(QString::fromStdString(Outcome.Message));
}

void TSeriesMenus::AddErrorsClick(ErrorAxis Axis) {
    SettleEdit();
    Series& S = TheSeries();
    // The dialog comes before the undo step: an empty answer returns with nothing changed and no
    // step in the history.
    const std::optional<ErrorsToAdd> Add = AddErrorsF(Main()).Execute(S, Axis);
    if (!Add) return;
    TUndoRecorder Step(S.Doc(), Axis == ErrorAxis::Y ? "Add Y Errors" : "Add X Errors", {&S});
    Step.DrawWhenDone();
    AddErrors(S, *Add);
}

// Both axes' errors go at once; undo brings them back.
void TSeriesMenus::RemoveErrorsClick() {
    SettleEdit();
    Series& S = TheSeries();
    // Tested before the step is opened, so that a series without errors gets no empty step.
    if (!S.Errors().Any()) return;
    TUndoRecorder Step(S.Doc(), "Remove Errors", {&S});
    Step.DrawWhenDone();
    RemoveErrors(S);
}

// ---- Regression ------------------------------------------------------------

void TSeriesMenus::Yfit1Click() {
    SettleEdit();
    // The step is open while the explorer is, so all the fits tried there count as one change to
    // undo. The views redraw the graph for each try in the meantime.
    TUndoRecorder Step(TheSeries().Doc(), "Fit", {&TheSeries()});
    Step.DrawWhenDone();
    ShowFitExplorer(Main(), TheSeries(), Views());
}

void TSeriesMenus::clearFit1Click() {
    SettleEdit();
    Series& S = TheSeries();
    TUndoRecorder Step(S.Doc(), "Clear Fit", {&S});
    Step.DrawWhenDone();
    S.ClearFit();
    // A type that draws the fit would have nothing to draw once the fit is cleared, so the type is
    // changed in the same step and undo brings both back together.
    S.Look.Style = DropFitStyle(S.Look.Style);
}

// The errors go into the Y Fit column; the graph stays as it is.
void TSeriesMenus::FitError1Click() {
    SettleEdit();
    const TUndoRecorder Step(TheSeries().Doc(), "Fit Error %", {&TheSeries()});
    ListFitErrors(TheSeries());
}

// A new series of the fit's residuals, in a window of its own, as one step;
// like Fit Error %, nothing happens without a fit.
void TSeriesMenus::Residuals1Click() {
    SettleEdit();
    const Series& S = TheSeries();
    if (!HasResiduals(S)) return;
    const std::vector<ResidualPoint> Residuals = FitResiduals(S);
    // The points are worked out and the room for another series is asked for before anything is
    // made. An early return therefore leaves neither an empty series nor an undo step.
    if (Residuals.empty() || !Main().RoomForNewSeries()) return;
    TMDIMainF& Frame = Main();
    TDocument& Doc = S.Doc();
    // The list of series is empty because no existing one changes: S is only read, and the new
    // series is made known through SeriesMade.
    TUndoRecorder Step(Doc, "Residuals", {});
    Step.DrawWhenDone();
    Series& Made = Doc.NewSeries(0);
    FillResidualSeries(Made, S, Residuals);
    // The step learns of the new series only if OpenSeriesWindow succeeds.
    if (Frame.OpenSeriesWindow(Made)) Step.SeriesMade(Made);
}

// ---- Appearance ------------------------------------------------------------

void TSeriesMenus::StyleClick(std::int32_t Style) {
    SettleEdit(); // the explorer may fit the cells
    Series& S = TheSeries();
    TUndoRecorder Step(S.Doc(), "Type", {&S});
    Step.DrawWhenDone();
    // The type is stored before the explorer may open, and both happen within the same step, so
    // one undo takes back the type and a fit picked for it.
    S.Look.Style = Style;
    // A fitted curve needs an equation: the user picks one first.
    if (StyleHasFit(Style) && S.FitObj.FitType == FitNone) ShowFitExplorer(Main(), S, Views());
    // The item chosen shows the style the series ends with, also when that
    // is the one it had (the notice tells only of a change).
    RefreshTypeMarks();
}

// Only the look changes, not the cells, so no half-typed cell has to be settled and the step is
// told that the cells are untouched. ErrorBarsClick, SetLeftAxis and SetPrintColor follow the same
// pattern.
void TSeriesMenus::SetShowPoints(bool Show) {
    TUndoRecorder Step(TheSeries().Doc(), "Points", {&TheSeries()},
                       TUndoRecorder::Scope::WithSettings, TUndoRecorder::Cells::Untouched);
    Step.DrawWhenDone();
    TheSeries().Look.ShowPoints = Show;
}

void TSeriesMenus::ErrorBarsClick(bool Show) {
    Series& S = TheSeries();
    // Without errors there are no bars to switch, so the look stays as it is and no step is made.
    if (!S.Errors().Any()) return;
    TUndoRecorder Step(S.Doc(), "Error Bars", {&S}, TUndoRecorder::Scope::WithSettings,
                       TUndoRecorder::Cells::Untouched);
    Step.DrawWhenDone();
    S.Look.ShowErrorBars = Show;
}

void TSeriesMenus::ShowBandsClick(bool Show) {
    SetShowBands(TheSeries(), Show);
}

// Changes the document, not this series, so the choice holds for the whole chart; the other
// windows' menus follow through the Settings notice.
void TSeriesMenus::ShowEquationsClick(bool Show) {
    SetShowEquations(TheSeries().Doc(), Show);
}

void TSeriesMenus::SetLeftAxis(bool Left) {
    TUndoRecorder Step(TheSeries().Doc(), "Y Axis", {&TheSeries()},
                       TUndoRecorder::Scope::WithSettings, TUndoRecorder::Cells::Untouched);
    Step.DrawWhenDone();
    TheSeries().Look.LeftAxis = Left;
}

// The print colour shows only on paper: the screen graph stays as it is.
void TSeriesMenus::SetPrintColor(std::int32_t Code) {
    const TUndoRecorder Step(TheSeries().Doc(), "Print Colour", {&TheSeries()},
                             TUndoRecorder::Scope::WithSettings, TUndoRecorder::Cells::Untouched);
    TheSeries().Look.PrintColorCode = Code;
}

// Serves both the Legend submenu and the popup menu. The step is opened before the dialog and
// covers all the frame's series, since it cannot be known beforehand which titles will change.
void TSeriesMenus::SeriesTitle1Click() {
    // Auto Label names every series: each one's title is part of the step.
    TUndoRecorder Step(TheSeries().Doc(), "Series Title", Main().SeriesRecords(),
                       TUndoRecorder::Scope::WithSettings, TUndoRecorder::Cells::Untouched);
    Step.DrawWhenDone();
    ShowSeriesTitle(Main(), TheSeries(), Main().SeriesRecords());
}

// ---- Graph -----------------------------------------------------------------

void TSeriesMenus::View1Click() {
    // The graph is brought up first, because the redraw that follows is meant for a graph that is
    // already open.
    Main().ShowGraph();
    Main().RedrawGraphIfOpen();
}

// The chart-wide dialogs redraw the graph after OK and Cancel alike.
void TSeriesMenus::Scale2Click() {
    // The dialog's find buttons write the data's extremes into the settings at once and Cancel
    // keeps them, so the graph would show old ranges if it were redrawn after OK only.
    TScaleF::Instance(Main()).ExecuteAndRedraw();
}
void TSeriesMenus::Grid1Click() {
    TGridF::Instance(Main()).ExecuteAndRedraw();
}
void TSeriesMenus::LogScaleClick() {
    TLogScaleF::Instance(Main()).ExecuteAndRedraw();
}
void TSeriesMenus::Main1Click() {
    TTitleTF::Instance(Main()).ExecuteAndRedraw();
}
void TSeriesMenus::XAxis2Click() {
    TTitleXF::Instance(Main()).ExecuteAndRedraw();
}
void TSeriesMenus::YAxis2Click() {
    TTitleYF::Instance(Main()).ExecuteAndRedraw();
}

} // namespace tessel::ui
