#pragma once

#include "core/series.h"
#include "scripted_prompts.h"
#include "test_document.h"
#include "ui/graph_form.h"
#include "ui/main_window.h"
#include "ui/series_form.h"
#include "ui/window_hooks.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

class QAction;
class QMenu;

namespace tessel::ui {
class TGraphF;
}

namespace tessel::ui::test {

// A series window as small as the frame needs: the record and its caption.
class FakeSeriesWindow final : public TSeriesForm {
public:
    FakeSeriesWindow(TMDIMainF& Main, Series& S);
    Series& Record;
};

// A graph window that counts its redraws.
class FakeGraphWindow final : public TGraphForm {
public:
    explicit FakeGraphWindow(TMDIMainF& Main);
    void RedrawGraph() override { ++Redraws; }
    int Redraws = 0;
};

// What the hooks of a test frame were asked to do.
struct HookLog {
    std::vector<QString> DataFiles;
    std::vector<QString> GraphFiles;
    std::vector<std::string> GraphFileNames; // Doc().GraphFileName when the reader ran
    int Preferences = 0;
    // The graph reader fails when true.
    bool GraphReadFails = false;
};

// The graph window of the frame the test made (MDIMainF), as the frame
// knows it and as the program's own class; none while it is closed or no
// frame is open.
TGraphForm* FrameGraph();
TGraphF* GraphWindow();

// Hooks with fake series and graph windows that record their calls in Log.
TWindowHooks FakeHooks(HookLog& Log);

// A change of the user's to S, one step: S then holds work no file holds.
void ChangeAsTheUser(Series& S);

// Every ui test: process state as at start-up, scripted prompts, a folder of
// its own for files, and the frame closed at the end.
class UiTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A frame, shown and active.
    TMDIMainF& MakeFrame(TWindowHooks Hooks = {});
    // A frame with the fake hooks.
    TMDIMainF& MakeFakeFrame();

    // A path in the test's folder.
    QString PathOf(const QString& Name) const;
    void WriteBytes(const QString& Name, const QByteArray& Bytes) const;
    QByteArray ReadBytes(const QString& Name) const;

    // Runs what the menus left for the event loop.
    static void ProcessEvents();

    // Runs Inspect on the next modal dialog once it shows, then closes the
    // dialog if Inspect left it open, so that a failing check never hangs.
    static void WhenModalShown(std::function<void(QWidget*)> Inspect);

    // The captions of a menu bar or menu, separators as "-".
    static QStringList Captions(const QList<QAction*>& Actions);
    static QStringList MenuBarCaptions(const TMDIMainF& Frame);
    static QAction* ActionNamed(QMenu* Menu, const QString& Caption);

    ScriptedPrompts* Prompts_ = nullptr;
    HookLog Log_;
    std::unique_ptr<TMDIMainF> Frame_;

private:
    std::unique_ptr<Prompts> Previous_;
    std::unique_ptr<QTemporaryDir> Dir_;
};

} // namespace tessel::ui::test
