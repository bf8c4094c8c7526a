#pragma once

#include "ui/menu_groups.h"

#include <QMdiSubWindow>
#include <QString>

namespace tessel::ui {

class TMDIMainF;

// What every child window of the frame has: its menu-bar entries with their
// merge groups, its help topic, its caption, its activation and its close
// question. A child adds itself to the frame's area when it is made and is
// shown by whoever made it; closing it deletes it.
class TChildForm : public QMdiSubWindow {
    Q_OBJECT

public:
    TChildForm(TMDIMainF& Main, int HelpContext);
    ~TChildForm() override;

    TMDIMainF& MainF() const { return Main_; }
    const TMenuGroups& MenuGroups() const { return Groups_; }
    int HelpContext() const;

    // The caption as the program keeps it; it is shown literally.
    const QString& Caption() const { return Caption_; }
    void SetCaption(const QString& Caption);
    // A "*" after the caption in the title bar: what the window shows has
    // changed since it was last saved or read.
    void SetUnsavedMark(bool Unsaved);
    bool UnsavedMark() const { return Unsaved_; }

    // Runs when the window becomes the active child. The frame remembers
    // it as LastActiveChild first.
    virtual void FormActivate() {}

    // True while the window is being destroyed: the frame leaves it alone.
    bool Destroying() const { return Destroying_; }

protected:
    // A submenu of this window's menu bar, merged into the frame's while the
    // window is active.
    QMenu* AddMenu(int Group, const QString& Caption, int HelpContext = 0);

    // Asked whenever the window is to close by the user's or the system's
    // wish; false keeps it open. Windows the frame destroys are not asked.
    virtual bool FormCloseQuery() { return true; }

    void closeEvent(QCloseEvent* Event) override;

public:
    // A child shown without a place of its own takes the frame's next
    // cascade position.
    void setVisible(bool Visible) override;

private:
    TMDIMainF& Main_;
    TMenuGroups Groups_;
    void ShowTitle();

    QString Caption_;
    bool Unsaved_ = false;
    bool Destroying_ = false;
};

} // namespace tessel::ui
