#pragma once

#include "core/column_math.h"
#include "core/graph_settings.h"
#include "core/series.h"
#include "ui/fit_dialog.h"
#include "ui/program_state.h"
#include "ui/series_menus.h"
#include "ui_test_support.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMdiArea>
#include <QMenu>
#include <QRadioButton>
#include <QTest>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace tessel::ui::test {

// A series window with the series menus and a stand-in for its grid: the
// selection and the current column the test sets, and counts of the grid
// refreshes and saves the commands asked for.
class MenuSeriesWindow final : public TSeriesForm {
public:
    MenuSeriesWindow(TMDIMainF& Main, Series& S) : TSeriesForm(Main, S), Record(S) {
        SetCaption(QString::fromStdString(Record.Caption));
        setWidget(new QWidget);
        TSeriesMenuHooks Hooks;
        Hooks.Selection = [this] { return Selection; };
        Hooks.CurrentCol = [this] { return CurrentCol; };
        Hooks.SaveData = [this] { ++Saves; };
        Menus = new TSeriesMenus(
            *this,
            [this](int Group, const QString& Caption, int Help) {
                return AddMenu(Group, Caption, Help);
            },
            std::move(Hooks));
        resize(480, 350);
    }
    void FormActivate() override { Menus->UpdateCheckMarks(); }
    void SeriesCellsChanged() override { ++GridChanges; }

    Series& Record;
    TSeriesMenus* Menus = nullptr;
    GridRect Selection;
    int CurrentCol = Series::ColX;
    int GridChanges = 0;
    int Saves = 0;

protected:
    void contextMenuEvent(QContextMenuEvent* Event) override {
        Menus->ShowPopupMenu(Event->globalPos());
    }
};

// One row of a series as typed: X and Y cell texts, "" for an empty cell.
struct Row {
    const char* X;
    const char* Y;
};

class SeriesMenusTest : public UiTest {
protected:
    // A frame whose New Data makes MenuSeriesWindows and whose graph window counts redraws.
    TMDIMainF& MakeSeriesFrame() {
        TWindowHooks Hooks = FakeHooks(Log_);
        Hooks.NewSeriesWindow = [](TMDIMainF& Main, Series& S) -> TSeriesForm* {
            auto* Window = new MenuSeriesWindow(Main, S);
            Window->show();
            return Window;
        };
        return MakeFrame(std::move(Hooks));
    }

    // A new series window, active, whose first rows hold Rows.
    MenuSeriesWindow& AddSeries(TMDIMainF& Frame, const std::vector<Row>& Rows = {}) {
        Frame.NewData1Click();
        auto* Window = static_cast<MenuSeriesWindow*>(Frame.SeriesList().back());
        int R = 1;
        for (const Row& Cells : Rows) {
            Window->Record.SetCell(Series::ColX, R, Cells.X);
            Window->Record.SetCell(Series::ColY, R, Cells.Y);
            ++R;
        }
        ProcessEvents();
        return *Window;
    }

    // The graph window, made now if need be, with its redraw count at 0.
    FakeGraphWindow& OpenGraph(TMDIMainF& Frame) {
        Frame.ShowGraph();
        ProcessEvents();
        auto* Graph = static_cast<FakeGraphWindow*>(FrameGraph());
        Graph->Redraws = 0;
        return *Graph;
    }

    static int Redraws() {
        return FrameGraph() ? static_cast<FakeGraphWindow*>(FrameGraph())->Redraws : 0;
    }

    static void Activate(TMDIMainF& Frame, MenuSeriesWindow& Window) {
        Frame.MdiArea()->setActiveSubWindow(&Window);
        ProcessEvents();
    }

    // Column Col of rows 1..Rows as the grid shows it.
    static std::vector<std::string> Column(const Series& S, int Col, int Rows) {
        std::vector<std::string> Texts;
        for (int R = 1; R <= Rows; ++R)
            Texts.push_back(S.DataCell(Col, R));
        return Texts;
    }

    // Runs Steps on the next modal dialog of type Dialog, then Trigger, which shows it.
    template <class Dialog>
    static void WithDialog(const std::function<void(Dialog&)>& Steps,
                           const std::function<void()>& Trigger) {
        auto Seen = std::make_shared<bool>(false);
        WhenModalShown([Seen, Steps](QWidget* Modal) {
            auto* Shown = qobject_cast<Dialog*>(Modal);
            ASSERT_NE(Shown, nullptr) << "another dialog came up";
            *Seen = true;
            Steps(*Shown);
        });
        Trigger();
        ProcessEvents();
        EXPECT_TRUE(*Seen) << "the dialog never came up";
    }

    // A click on a radio item where the user aims: its round button.
    static void ClickItem(QRadioButton* Item) {
        QTest::mouseClick(Item, Qt::LeftButton, Qt::NoModifier, QPoint(7, Item->height() / 2));
    }

    static QAction* Entry(QMenu* Menu, const QString& Caption) {
        QAction* Action = ActionNamed(Menu, Caption);
        EXPECT_NE(Action, nullptr) << Caption.toStdString();
        return Action;
    }
    static QMenu* Submenu(QMenu* Menu, const QString& Caption) {
        QAction* Action = Entry(Menu, Caption);
        return Action ? Action->menu() : nullptr;
    }
};

} // namespace tessel::ui::test
