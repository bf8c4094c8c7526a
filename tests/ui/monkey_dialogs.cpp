// The monkey's hands in the modal dialogs: whatever dialog comes up is
// filled with random valid and invalid values and left by OK, Cancel,
// Escape or its close box.

#include "core/series.h"
#include "dialog_test_support.h"
#include "monkey.h"
#include "ui/about_box.h"
#include "ui/add_errors_dialog.h"
#include "ui/constant_dialog.h"
#include "ui/fit_dialog.h"
#include "ui/grid_dialog.h"
#include "ui/log_scale_dialog.h"
#include "ui/prefer_dialog.h"
#include "ui/scale_dialog.h"
#include "ui/series_title_dialog.h"
#include "ui/title_dialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace tessel::ui::test {

// Takes the modal now on top and passes it to HandleModal once. Clicks made there can run events
// and bring this method back, so Handling_ holds the widgets being worked on: the same dialog is
// not entered twice, while a second dialog opened on top is another widget and gets its own nested
// pass.
void Monkey::PollModal() {
    QWidget* Modal = QApplication::activeModalWidget();
    if (!Modal || Handling_.count(Modal)) return;
    Handling_.insert(Modal);
    ++Tally_.Dialogs;
    HandleModal(Modal);
    Handling_.erase(Modal);
}

// Leaves a dialog by one of four ways, after now and then pressing its Help button. The dialog
// object must outlive its closing, since it is read again at the end.
void Monkey::FinishDialog(QWidget* Dialog, QWidget* Ok, QWidget* Cancel) {
    if (Chance(3))
        for (QPushButton* Button : Dialog->findChildren<QPushButton*>())
            if (Button->text() == QLatin1String("Help")) {
                Note("   help");
                Click(Button);
                break;
            }
    // Both ends of Int are inclusive, so out of 100 draws 55 press OK, 30 Cancel, 10 send Escape
    // and 5 close the window: 84 is still Cancel, 85 is Escape. The branches below repeat these
    // limits, and the noted name is right only while both agree.
    const int Way = Int(0, 99);
    const char* Name = Way < 55 ? "OK" : Way < 85 ? "Cancel" : Way < 95 ? "Escape" : "close box";
    Note(std::string("   ") + Name);
    if (Way < 55)
        QTest::mouseClick(Ok, Qt::LeftButton);
    else if (Way < 85)
        QTest::mouseClick(Cancel, Qt::LeftButton);
    else if (Way < 95)
        QTest::keyClick(Dialog, Qt::Key_Escape);
    else
        Dialog->close();
    // Each of the four ways must close the dialog, whatever was typed into it. One still visible
    // is recorded as a failed step and then rejected, so that its modal loop ends and the run can
    // go on.
    if (auto* Shown = qobject_cast<QDialog*>(Dialog); Shown && Shown->isVisible()) {
        StepFailures_.push_back(std::string(Dialog->metaObject()->className()) +
                                " stayed open after " + Name);
        Shown->reject();
    }
}

// Clicks through the fit dialog and keeps what it showed in Fit_. The Saved values are copied
// before the first click, the choices after the last one, and the verdict once the dialog is
// closed.
void Monkey::FitDialog(TFitF& F) {
    FitOutcome Outcome;
    Outcome.SavedFitType = F.SavedFitType;
    Outcome.SavedStyle = F.SavedStyle;
    Outcome.SavedAccurate = F.SavedAccurate;
    Outcome.SavedWeighted = F.SavedWeighted;
    const QString Label = F.SeriesLabel->text();
    // The number is the text after the last space, so a label ending in " 12" gives 12. Text there
    // that is no number gives 0.
    Outcome.SeriesNumber = Label.mid(Label.lastIndexOf(' ') + 1).toInt();
    std::string Items;
    // Up to three clicks, possibly on the same item twice. The choice is later read from
    // ItemIndex, not from the last click.
    for (int N = Int(0, 3); N > 0; --N) {
        const int Item = Int(0, TFitF::ItemCount - 1);
        Items += " " + std::to_string(Item);
        Click(F.Item(Item));
    }
    if (Chance(25)) {
        Click(F.AccurateBox);
        Items += " accurate " + std::to_string(F.AccurateBox->isChecked());
    }
    // Read from the box even when it was not clicked, since a click only toggles what the dialog
    // started with.
    Outcome.ChosenAccurate = F.AccurateBox->isChecked();
    // The box is offered only for a series with Y errors.
    if (F.WeightedBox->isEnabled() && Chance(30)) {
        Click(F.WeightedBox);
        Items += " weighted " + std::to_string(F.WeightedBox->isChecked());
    }
    Outcome.ChosenWeighted = F.WeightedBox->isChecked();
    Note("   fit dialog of series " + std::to_string(Outcome.SeriesNumber) + ", items" + Items +
         ", shown as " + std::to_string(F.ItemIndex()));
    // A negative index means that no item is selected and is stored as FitNone. The choice is
    // recorded for a cancelled dialog too; Accepted tells whether it was confirmed.
    Outcome.Chosen = F.ItemIndex() < 0 ? FitNone : F.ItemIndex();
    FinishDialog(&F, F.OKBtn, F.CancelBtn);
    Outcome.Accepted = F.result() == QDialog::Accepted;
    Fit_ = Outcome;
}

// Finds the concrete dialog by trying the casts in turn, fills some of its controls and leaves
// through the buttons of the common base. Most counts may be drawn as 0, so a dialog can also be
// left untouched.
void Monkey::ChartDialog(TChartDialog& D) {
    // Notes the value before typing it, so the note is there even if the typing fails.
    auto Fill = [this](QLineEdit* Box, const QString& Value) {
        Note("   '" + Value.toStdString() + "' into " + Box->objectName().toStdString());
        Type(Box, Value);
    };
    // Of ten draws seven give a number from -2 to 25, one an empty box and two junk, so zero,
    // negative and unreadable entries all occur.
    auto Integer = [this] {
        const int R = Int(0, 9);
        if (R < 7) return QString::number(Int(-2, 25));
        if (R < 8) return QString();
        return JunkText();
    };
    if (auto* Scale = qobject_cast<TScaleF*>(&D)) {
        QLineEdit* Boxes[] = {Scale->MaxX,  Scale->MinX,  Scale->MaxYL,
                              Scale->MinYL, Scale->MaxYR, Scale->MinYR};
        QPushButton* Finders[] = {Scale->FindXBtn, Scale->FindYLBtn, Scale->FindYRBtn,
                                  Scale->SetMaxMin1};
        for (int N = Int(0, 5); N > 0; --N) {
            // Two draws in ten choose a multi-scale item, two press a find button and six type
            // into a box. The same box can be filled more than once, and the last text stands.
            const int Kind = Int(0, 9);
            if (Kind < 2) {
                const int Item = Int(0, Scale->AutoBox->Count() - 1);
                Note("   multi-scale item " + std::to_string(Item));
                ChooseItem(Scale->AutoBox, Item);
            } else if (Kind < 4) {
                const int Button = Int(0, 3);
                Note("   find range " + std::to_string(Button));
                Click(Finders[Button]);
            } else {
                Fill(Boxes[Int(0, 5)], Chance(80) ? NumberText() : JunkText());
            }
        }
    } else if (auto* Grid = qobject_cast<TGridF*>(&D)) {
        // The index drawn below is fixed at 0 to 9 and must follow the length of this array.
        QLineEdit* Boxes[] = {Grid->XMajor,  Grid->XMinor, Grid->YMajor,  Grid->YMinor,
                              Grid->XTicks,  Grid->XDec,   Grid->YLTicks, Grid->YLDec,
                              Grid->YRTicks, Grid->YRDec};
        for (int N = Int(0, 4); N > 0; --N)
            Fill(Boxes[Int(0, 9)], Integer());
    } else if (auto* Log = qobject_cast<TLogScaleF*>(&D)) {
        if (Chance(80)) {
            const int Item = Int(0, Log->LogBox->Count() - 1);
            Note("   log item " + std::to_string(Item));
            ChooseItem(Log->LogBox, Item);
        }
        if (Chance(40)) {
            const int Item = Int(0, Log->FormatBox->Count() - 1);
            Note("   format item " + std::to_string(Item));
            ChooseItem(Log->FormatBox, Item);
        }
    } else if (auto* Titles = qobject_cast<TTitleDialog*>(&D)) {
        for (int N = Int(0, 3); N > 0; --N)
            Fill(Titles->TitleEdit(Int(0, Titles->TitleCount() - 1)), TitleText());
    } else if (auto* Prefer = qobject_cast<TPreferF*>(&D)) {
        if (Chance(70)) {
            // 85 in 100 draws give 1 to 40 rows, 3 give 41 to 10000, and the other 12 take a text
            // from the list, such as a negative number, a fraction or nothing.
            const int R = Int(0, 99);
            const QString Rows = R < 85   ? QString::number(Int(1, 40))
                                 : R < 88 ? QString::number(Int(41, 10000))
                                          : Pick<QString>({"0", "-3", "10001", "abc", "", "7.5"});
            Fill(Prefer->MaxLenth1, Rows);
        }
        if (Chance(50)) Fill(Prefer->BarWidth1, Integer());
    } else {
        // A chart dialog without a branch here is counted, then still left through its own
        // buttons.
        Note(std::string("   unknown chart dialog ") + D.metaObject()->className());
        ++Tally_.UnknownModals;
    }
    FinishDialog(&D, D.OKBtn, D.CancelBtn);
}

void Monkey::HandleModal(QWidget* Modal) {
    if (auto* Fit = qobject_cast<TFitF*>(Modal)) {
        FitDialog(*Fit);
    } else if (auto* Chart = qobject_cast<TChartDialog*>(Modal)) {
        Note(std::string("   dialog ") + Chart->metaObject()->className());
        ChartDialog(*Chart);
    } else if (auto* Constant = qobject_cast<TConstantF*>(Modal)) {
        const QString K = Chance(85) ? NumberText() : JunkText();
        Note("   constant '" + K.toStdString() + "'");
        Type(Constant->ConstantEdit, K);
        FinishDialog(Constant, Constant->OKBtn, Constant->CancelBtn);
    } else if (auto* Title = qobject_cast<TTitleSerF*>(Modal)) {
        if (Chance(20)) {
            Note("   auto label");
            Click(Title->AutoLabelBtn);
        } else {
            const QString Typed = TitleText();
            Note("   series title '" + Typed.toStdString() + "'");
            Type(Title->TitSer1, Typed);
        }
        FinishDialog(Title, Title->OKBtn, Title->CancelBtn);
    } else if (auto* Errors = qobject_cast<TAddErrorsF*>(Modal)) {
        QRadioButton* Shapes[] = {Errors->SymmetricBtn, Errors->AsymmetricBtn};
        QRadioButton* Fills[] = {Errors->ConstantBtn, Errors->PercentageBtn, Errors->SquareRootBtn,
                                 Errors->EmptyBtn};
        // These index the two arrays above, and their numbers are what the note shows.
        const int Shape = Int(0, 1), Fill = Int(0, 3);
        const QString Amount = Chance(85) ? NumberText() : JunkText();
        Note("   errors: shape " + std::to_string(Shape) + ", fill " + std::to_string(Fill) +
             ", amount '" + Amount.toStdString() + "'");
        Click(Shapes[Shape]);
        Click(Fills[Fill]);
        // Asked only after the two clicks, because the choice of fill may switch the box off. The
        // amount is drawn and noted earlier, so the note can name one that is never typed.
        if (Errors->AmountEdit->isEnabled()) Type(Errors->AmountEdit, Amount);
        FinishDialog(Errors, Errors->OKBtn, Errors->CancelBtn);
    } else if (auto* About = qobject_cast<TAboutF*>(Modal)) {
        Note("   about box");
        // The same button stands for OK and Cancel, so 85 of 100 draws press it and the rest use
        // Escape or the close box.
        FinishDialog(About, About->OKButton, About->OKButton);
    } else {
        // A modal of no known type is counted, and a QDialog is rejected so that nothing in it is
        // confirmed.
        Note(std::string("   unknown modal ") + Modal->metaObject()->className());
        ++Tally_.UnknownModals;
        if (auto* Dialog = qobject_cast<QDialog*>(Modal)) Dialog->reject();
    }
}

} // namespace tessel::ui::test
