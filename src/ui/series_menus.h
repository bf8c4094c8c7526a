#pragma once

#include "core/column_math.h"
#include "core/document.h"
#include "core/error_commands.h"
#include "ui/fit_dialog.h"

#include <QObject>
#include <QPoint>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>

class QAction;
class QMenu;

namespace tessel::ui {

class TMDIMainF;
class TSeriesForm;

// How a window adds a submenu to its menu bar: TChildForm::AddMenu.
using AddMenuFunction = std::function<QMenu*(int Group, const QString& Caption, int HelpContext)>;

// What the series commands need of the window that shows the series.
struct TSeriesMenuHooks {
    // The grid's selection rectangle (the current cell when nothing else is
    // selected) and the column of its current cell.
    std::function<GridRect()> Selection;
    std::function<int()> CurrentCol;
    // Ends an edit still open in the grid as Enter does (a text the cell
    // refuses gets its old one back), before a command reads or rewrites
    // the cells.
    std::function<void()> SettleEdit;
    // Save Data of the window. Without it the context menu has no entry for it.
    std::function<void()> SaveData;
};

// The menus of a series window that act on its series: Math (group 4),
// Regression (5), Graph (7), Type (9) and the grid's context menu, whose
// entries share their check marks with the Type menu. The marks follow the
// notices of the series' document; the window calls UpdateCheckMarks when it
// is activated and ShowPopupMenu when its grid is right-clicked.
class TSeriesMenus : public QObject, public TDocumentObserver {
    Q_OBJECT

public:
    static constexpr int StyleCount = 7;

    // Window must already hold its series: the marks are set from it at once.
    TSeriesMenus(TSeriesForm& Window, const AddMenuFunction& AddMenu, TSeriesMenuHooks Hooks);
    ~TSeriesMenus() override;

    // The series' style, marks or fit changed: the check marks follow.
    void DocumentChanged(DocumentChange What, Series* S) override;

    // Every check mark of both menus from the series' options.
    void UpdateCheckMarks();
    // The context menu at GlobalPos, after PopupMenu1Popup.
    void ShowPopupMenu(const QPoint& GlobalPos);

    // Math menu.
    void MathCommandClick(const MathCommand& Command);
    void AddErrorsClick(ErrorAxis Axis);
    void RemoveErrorsClick();

    // Regression menu and context menu.
    void Yfit1Click();
    void clearFit1Click();
    void FitError1Click();
    void Residuals1Click();

    // Drawing type, in either menu.
    void StyleClick(std::int32_t Style);

    // Points and Y axis, in either menu.
    void SetShowPoints(bool Show);
    void ErrorBarsClick(bool Show);
    void ShowBandsClick(bool Show);
    void ShowEquationsClick(bool Show);
    void SetLeftAxis(bool Left);

    // Print colour (context menu).
    void SetPrintColor(std::int32_t Code);

    void SeriesTitle1Click();

    // Graph menu.
    void View1Click();
    void Scale2Click();
    void Grid1Click();
    void LogScaleClick();
    void Main1Click();
    void XAxis2Click();
    void YAxis2Click();

    // The Type menu opens; the context menu opens.
    void Type1Click();
    void PopupMenu1Popup();

    QMenu* Math1 = nullptr;
    QAction* AddYErrors1 = nullptr;
    QAction* AddXErrors1 = nullptr;
    QAction* RemoveErrors1 = nullptr;
    QMenu* Regression1 = nullptr;
    QAction* Yfit1 = nullptr;
    QAction* clearFit1 = nullptr;
    QAction* FitError1 = nullptr;
    QAction* Residuals1 = nullptr;

    QMenu* Graph1 = nullptr;
    QAction* View1 = nullptr;
    QAction* Scale2 = nullptr;
    QAction* AutoAxes1 = nullptr;
    QAction* Grid1 = nullptr;
    QAction* LogScale = nullptr;
    QMenu* Legend1 = nullptr;
    QAction* Main1 = nullptr;
    QAction* XAxis2 = nullptr;
    QAction* YAxis2 = nullptr;
    QAction* Series2 = nullptr;
    QAction* ShowEquations1 = nullptr;

    QMenu* Type1 = nullptr;
    std::array<QAction*, StyleCount> TypeItems1{};
    QMenu* Points1 = nullptr;
    QAction* Show1 = nullptr;
    QAction* Hide1 = nullptr;
    QMenu* YAxis1 = nullptr;
    QAction* Left1 = nullptr;
    QAction* Right1 = nullptr;
    QAction* ShowBands1 = nullptr;
    // Checked while the bars are drawn; only for a series that has errors.
    QAction* ErrorBars1 = nullptr;

    QMenu* PopupMenu1 = nullptr;
    QAction* SeriesTitle1 = nullptr;
    QMenu* Type2 = nullptr;
    std::array<QAction*, StyleCount> TypeItems2{};
    QMenu* Points2 = nullptr;
    QAction* Show2 = nullptr;
    QAction* Hide2 = nullptr;
    QMenu* YAxis3 = nullptr;
    QAction* Left2 = nullptr;
    QAction* Right2 = nullptr;
    QAction* ShowBands2 = nullptr;
    QMenu* PrintColor1 = nullptr;
    QAction* Default1 = nullptr;
    QAction* Black1 = nullptr;
    QAction* Red1 = nullptr;
    QAction* Green1 = nullptr;
    QAction* Blue1 = nullptr;
    QAction* FitY1 = nullptr;
    QAction* SaveData2 = nullptr;

private:
    void SettleEdit();
    void BuildMathMenu(const AddMenuFunction& AddMenu);
    void BuildRegressionMenu(const AddMenuFunction& AddMenu);
    void BuildGraphMenu(const AddMenuFunction& AddMenu);
    void BuildTypeMenu(const AddMenuFunction& AddMenu);
    void BuildPopupMenu();
    void RefreshTypeMarks();
    // The error entries are offered as the series' errors allow.
    void RefreshErrorItems();
    TSeriesViews Views() const;
    Series& TheSeries() const;
    TMDIMainF& Main() const;

    TSeriesForm& Window_;
    TSeriesMenuHooks Hooks_;
    // The document and the series, kept for the notices: the series may be
    // closed before the menus go.
    TDocument* Doc_;
    const Series* Series_;
};

} // namespace tessel::ui
