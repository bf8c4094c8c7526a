/*
 * Joins the concrete windows and dialogs to the frame, which reaches them through a table of
 * functions. NewSpreadWindow builds a series window and ties it to its menus in both directions;
 * ProgramWindowHooks fills the table.
 */
#include "ui/program_windows.h"

#include "ui/graph_window.h"
#include "ui/import_table_dialog.h"
#include "ui/paste_table.h"
#include "ui/prefer_dialog.h"
#include "ui/series_menus.h"
#include "ui/spread_window.h"

#include <utility>

namespace tessel::ui {

// The window comes first because the hooks capture its pointer, and the menus second because the
// window's two callbacks capture theirs. These are bare pointers, so no callback may run after its
// target is gone.
TSpreadF* NewSpreadWindow(TMDIMainF& Main, Series& Record) {
    auto* Window = new TSpreadF(Main, Record);
    TSeriesMenuHooks Hooks;
    Hooks.Selection = [Window] { return Window->StringGrid1->Selection(); };
    Hooks.CurrentCol = [Window] { return Window->StringGrid1->Col(); };
    Hooks.SaveData = [Window] { Window->SaveData(); };
    Hooks.SettleEdit = [Window] { Window->SettleEdit(); };
    auto* Menus = new TSeriesMenus(
        *Window,
        [Window](int Group, const QString& Caption, int HelpContext) {
            return Window->AddSeriesMenu(Group, Caption, HelpContext);
        },
        std::move(Hooks));
    Window->UpdateMenuMarks = [Menus] { Menus->UpdateCheckMarks(); };
    Window->ShowPopupMenu = [Menus](const QPoint& GlobalPos) { Menus->ShowPopupMenu(GlobalPos); };
    // Shown last, when both callbacks are already set.
    Window->show();
    return Window;
}

TWindowHooks ProgramWindowHooks() {
    TWindowHooks Hooks;
    Hooks.NewSeriesWindow = [](TMDIMainF& Main, Series& Record) -> TSeriesForm* {
        return NewSpreadWindow(Main, Record);
    };
    Hooks.OpenDataFile = OpenDataFileWindows;
    Hooks.ImportTable = ImportTable1Click;
    Hooks.ImportTableFile = ImportTableFile;
    Hooks.PasteTable = PasteTable1Click;
    Hooks.ReadGraphFile = ReadGraphFileIntoWindows;
    Hooks.NewGraphWindow = NewGraphWindow;
    Hooks.ShowPreferences = ShowPreferencesDialog;
    return Hooks;
}

} // namespace tessel::ui
