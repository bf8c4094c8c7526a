#pragma once

#include "ui/chart_dialog.h"
#include "ui_test_support.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <string>
#include <utility>
#include <vector>

namespace tessel::ui::test {

// Replaces the text of Box as a user does: everything selected, deleted,
// then Text typed key by key.
inline void Type(QLineEdit* Box, const QString& Text) {
    Box->setFocus(Qt::MouseFocusReason);
    Box->selectAll();
    QTest::keyClick(Box, Qt::Key_Delete);
    for (const QChar C : Text) {
        if (C.unicode() < 0x80)
            QTest::keyClick(Box, char(C.unicode()));
        else // a key of another keyboard: no key code of its own, only its text
            QTest::sendKeyEvent(QTest::Click, Box, Qt::Key_unknown, QString(C), Qt::NoModifier);
    }
}

inline void Click(QAbstractButton* Button) {
    QTest::mouseClick(Button, Qt::LeftButton);
}

// A radio item takes clicks on its circle and caption only.
inline void Click(QRadioButton* Item) {
    QStyleOptionButton Option;
    Option.initFrom(Item);
    const QRect Target =
        Item->style()->subElementRect(QStyle::SE_RadioButtonIndicator, &Option, Item);
    QTest::mouseClick(Item, Qt::LeftButton, {}, Target.center());
}

inline void ChooseItem(TRadioGroup* Group, int Index) {
    Click(Group->Item(Index));
}

// The item chosen, as its caption; empty while none is.
inline QString ChosenItem(const TRadioGroup* Group) {
    const int Index = Group->ItemIndex();
    return Index < 0 ? QString() : Group->Item(Index)->text();
}

inline QStringList ItemCaptions(const TRadioGroup* Group) {
    QStringList Captions;
    for (int I = 0; I < Group->Count(); ++I)
        Captions << Group->Item(I)->text();
    return Captions;
}

// The dialogs' test base: a frame with the fake windows and the dialog
// shown non-modally, so a test can use it and look at it.
class DialogTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        Main = &MakeFakeFrame();
    }

    static void Show(QDialog& Dialog) {
        Dialog.show();
        ProcessEvents();
    }

    // OK pressed: true when the dialog closed with OK.
    static bool PressOK(TChartDialog& Dialog) {
        Click(Dialog.OKBtn);
        ProcessEvents();
        return !Dialog.isVisible() && Dialog.result() == QDialog::Accepted;
    }

    static bool PressCancel(TChartDialog& Dialog) {
        Click(Dialog.CancelBtn);
        ProcessEvents();
        return !Dialog.isVisible() && Dialog.result() == QDialog::Rejected;
    }

    TMDIMainF* Main = nullptr;
};

} // namespace tessel::ui::test
