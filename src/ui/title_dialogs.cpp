/*
 * Builds the three chart title dialogs on one shared base and moves text between their edits and
 * the graph settings. Each derived constructor hands the base a list of captions, edit names and
 * setting addresses, and the base makes one group with one edit per entry, kept in list order.
 * FormShow fills the edits from the settings and OKBtnClick writes changes back through the same
 * addresses, so those strings must outlive the dialog. Instance makes a frame's dialog on first
 * use and hands out that same one afterwards.
 */
#include "ui/title_dialogs.h"

#include "core/document.h"
#include "core/graph_settings.h"
#include "ui/fonts.h"
#include "ui/help_topics.h"
#include "ui/main_window.h"

#include <QBoxLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStringDecoder>
#include <limits>

namespace tessel::ui {

namespace {
constexpr int TitleInset = 30;
// A full line of chart text; the Y titles are shorter.
constexpr int WideTitleWidth = 593;
constexpr int AxisTitleWidth = 337;
} // namespace

// Tries UTF-8 first and falls back to Latin-1, which has a character for every byte and so cannot
// fail. Stateless makes a sequence cut off at the end count as an error. The bytes 43 61 66 E9 are
// no valid UTF-8, for example, and come back as "Café". hasError means something only after Text
// is made, because that is when the decoding runs.
QString TitleText(const std::string& Title) {
    QStringDecoder Decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString Text = Decoder(QByteArrayView(Title.data(), qsizetype(Title.size())));
    if (!Decoder.hasError()) return Text;
    return QString::fromLatin1(Title.data(), qsizetype(Title.size()));
}

TTitleDialog::TTitleDialog(TMDIMainF& Main, const char* Name, const QString& Caption, int EditWidth,
                           ButtonPlace Buttons, std::initializer_list<TitleSpec> Titles)
    : TChartDialog(Main, Name, Caption, TopicTitles, TitleInset,
                   FontByName(QString::fromLatin1(FormFontName), 14, FontWeight::Regular)) {
    HelpBtn = HelpButton();
    HelpBtn->setObjectName(QStringLiteral("HelpBtn"));
    connect(HelpBtn, &QPushButton::clicked, this, &TTitleDialog::Button1Click);

    auto* Groups = new QVBoxLayout;
    for (const TitleSpec& Entry : Titles) {
        Title T;
        T.Group = new QGroupBox(QString::fromLatin1(Entry.GroupCaption), this);
        T.Edit = NewEdit(Entry.EditName, EditWidth, T.Group);
        // Titles have no length limit; a shorter one would cut long titles.
        T.Edit->setMaxLength(std::numeric_limits<int>::max());
        T.Setting = Entry.Setting;
        auto* Inside = new QVBoxLayout(T.Group);
        Inside->addWidget(T.Edit);
        Groups->addWidget(T.Group);
        // Shown is still empty in this copy; FormShow fills it in.
        Titles_.push_back(T);
    }
    QBoxLayout* Layout = nullptr;
    if (Buttons == ButtonPlace::Below) {
        Layout = new QVBoxLayout(this);
        Layout->addLayout(Groups);
        Layout->addSpacing(4);
        Layout->addLayout(ButtonRow());
    } else {
        Layout = new QHBoxLayout(this);
        Layout->addLayout(Groups);
        Layout->addSpacing(6);
        Layout->addLayout(ButtonColumn());
    }
    // Holds the dialog at the size its layout asks for, so the user cannot resize it.
    Layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TTitleDialog::FormShow() {
    PlaceAtLowerLeft();
    for (Title& T : Titles_) {
        T.Shown = TitleText(*T.Setting);
        T.Edit->setText(T.Shown);
    }
    // front() needs at least one title; the dialogs here pass two or three.
    FocusAndSelect(Titles_.front().Edit);
}

// Relies on FormShow having set Shown, the text each edit is compared with. A changed title is
// stored whole as UTF-8, so a Latin-1 title takes the new encoding once it is edited.
void TTitleDialog::OKBtnClick() {
    for (const Title& T : Titles_) {
        // A title left as it was keeps its bytes, also those that are no
        // UTF-8 and could not come back from the edit unchanged.
        if (T.Edit->text() != T.Shown) *T.Setting = T.Edit->text().toStdString();
    }
}

TTitleTF::TTitleTF(TMDIMainF& Main)
    : TTitleDialog(Main, "TitleTF", QStringLiteral("Input Top of Page Titles"), WideTitleWidth,
                   ButtonPlace::Below,
                   {{"First Main Title", "TitTop1", &Main.Doc().GraphSettings.TitTop1},
                    {"Second Main Title", "TitTop2", &Main.Doc().GraphSettings.TitTop2},
                    {"Third Main Title", "TitTop3", &Main.Doc().GraphSettings.TitTop3}}) {
    Main.Dialogs().TitleTF = this;
    // The indexes follow the order of the list given to the base, so a reordered list needs these
    // changed as well.
    TitTop1 = TitleEdit(0);
    TitTop2 = TitleEdit(1);
    TitTop3 = TitleEdit(2);
}

TTitleTF::~TTitleTF() = default;

TTitleTF& TTitleTF::Instance(TMDIMainF& Main) {
    // The constructor enters the new dialog in Main.Dialogs(), which is why the result of new is
    // not kept here and why the next line finds it.
    if (!Main.Dialogs().TitleTF) new TTitleTF(Main);
    return *Main.Dialogs().TitleTF;
}

TTitleXF::TTitleXF(TMDIMainF& Main)
    : TTitleDialog(Main, "TitleXF", QStringLiteral("Input X Axis Titles"), WideTitleWidth,
                   ButtonPlace::Below,
                   {{"First  Line X Title", "TitX1", &Main.Doc().GraphSettings.TitX1},
                    {"Second Line X Title", "TitX2", &Main.Doc().GraphSettings.TitX2},
                    {"Third Line X Title", "TitX3", &Main.Doc().GraphSettings.TitX3}}) {
    Main.Dialogs().TitleXF = this;
    TitX1 = TitleEdit(0);
    TitX2 = TitleEdit(1);
    TitX3 = TitleEdit(2);
}

TTitleXF::~TTitleXF() = default;

TTitleXF& TTitleXF::Instance(TMDIMainF& Main) {
    if (!Main.Dialogs().TitleXF) new TTitleXF(Main);
    return *Main.Dialogs().TitleXF;
}

TTitleYF::TTitleYF(TMDIMainF& Main)
    : TTitleDialog(Main, "TitleYF", QStringLiteral("Input Y Axis Titles"), AxisTitleWidth,
                   ButtonPlace::Beside,
                   {{"Left  Y Title", "TitY1", &Main.Doc().GraphSettings.TitYL},
                    {"Right Y Title", "TitY2", &Main.Doc().GraphSettings.TitYR}}) {
    Main.Dialogs().TitleYF = this;
    // Index 0 is the left title (TitYL) and index 1 the right one (TitYR).
    TitY1 = TitleEdit(0);
    TitY2 = TitleEdit(1);
}

TTitleYF::~TTitleYF() = default;

TTitleYF& TTitleYF::Instance(TMDIMainF& Main) {
    if (!Main.Dialogs().TitleYF) new TTitleYF(Main);
    return *Main.Dialogs().TitleYF;
}

} // namespace tessel::ui
