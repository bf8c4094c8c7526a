/*
 * Keeps a panel of flat buttons in the middle of the MDI area while the area holds no sub window.
 * The panel is a child of the area's viewport and watches that viewport through an event filter: a
 * child coming or going leads to Follow, which hides the panel or refills the recent files,
 * centres and shows it, while a resize only centres it again. A click passes through Run, which
 * calls the command and then Follow. Both file lists are built by FillList, which replaces their
 * buttons and counts on the stretch at the end of each column.
 */
#include "ui/start_panel.h"

#include "ui/example_files.h"
#include "ui/help_topics.h"
#include "ui/menu_groups.h"
#include "ui/recent_files.h"

#include <QBoxLayout>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QStyle>

namespace tessel::ui {

namespace {

// The widest a file's name is shown; the rest is in its tool tip.
constexpr int EntryTextWidth = 200;

// The heading is bold and a fifth larger than the font it inherits: 15 pixels become 18, while 14
// become 16, as the integer division drops the rest.
QLabel* NewHeading(const QString& Text, QWidget* Parent) {
    auto* Heading = new QLabel(Text, Parent);
    QFont Font = Heading->font();
    Font.setBold(true);
    // The frame's font is sized in pixels, a platform's in points.
    if (Font.pixelSize() > 0)
        Font.setPixelSize(Font.pixelSize() * 6 / 5);
    else
        Font.setPointSizeF(Font.pointSizeF() * 1.2);
    Heading->setFont(Font);
    return Heading;
}

QPushButton* NewEntry(const QString& Text, const char* Name, QWidget* Parent) {
    auto* Entry = new QPushButton(Text, Parent);
    Entry->setObjectName(QString::fromLatin1(Name));
    Entry->setFlat(true);
    Entry->setCursor(Qt::PointingHandCursor);
    Entry->setStyleSheet(
        QStringLiteral("text-align: left; padding: 3px 8px; color: palette(link);"));
    return Entry;
}

QVBoxLayout* NewColumn(QBoxLayout* Row, QLabel* Heading) {
    auto* Column = new QVBoxLayout;
    Column->setSpacing(2);
    Column->addWidget(Heading);
    Row->addLayout(Column);
    return Column;
}

} // namespace

// Both file columns, each with its closing stretch, must exist before SetExamples at the end: it
// fills the first, and through Follow the second, and decides whether the panel shows.
TStartPanel::TStartPanel(QMdiArea& Area, TStartCommands Commands)
    : QFrame(Area.viewport()), Area_(Area), Commands_(std::move(Commands)) {
    setObjectName(QStringLiteral("StartPanel"));
    SetHelpContext(this, TopicGettingStarted);
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);

    auto* Row = new QHBoxLayout(this);
    Row->setContentsMargins(16, 12, 16, 12);
    Row->setSpacing(24);
    QVBoxLayout* Start = NewColumn(Row, NewHeading(QStringLiteral("Start"), this));
    const auto AddCommand = [this, Start](const QString& Text, const char* Name,
                                          const std::function<void()>& Command) -> QPushButton* {
        // An entry without a command is never made, so its button pointer stays null.
        if (!Command) return nullptr;
        QPushButton* Entry = NewEntry(Text, Name, this);
        connect(Entry, &QPushButton::clicked, this, [this, Command] { Run(Command); });
        Start->addWidget(Entry);
        return Entry;
    };
    NewDataButton = AddCommand(QStringLiteral("New Data"), "NewDataEntry", Commands_.NewData);
    OpenButton = AddCommand(QStringLiteral("Open..."), "OpenEntry", Commands_.Open);
    ImportTableButton =
        AddCommand(QStringLiteral("Import Table..."), "ImportTableEntry", Commands_.ImportTable);
    Start->addStretch();
    ExampleHeading_ = NewHeading(QStringLiteral("Examples"), this);
    ExampleColumn_ = NewColumn(Row, ExampleHeading_);
    ExampleColumn_->addStretch();
    RecentHeading_ = NewHeading(QStringLiteral("Recent Files"), this);
    RecentColumn_ = NewColumn(Row, RecentHeading_);
    RecentColumn_->addStretch();

    Area_.viewport()->installEventFilter(this);
    SetExamples(ExampleFiles());
}

void TStartPanel::SetExamples(const QStringList& Files) {
    Examples_ = Files;
    FillList(ExampleColumn_, ExampleHeading_, ExampleButtons, Examples_);
    Follow();
}

bool TStartPanel::eventFilter(QObject* Watched, QEvent* Event) {
    switch (Event->type()) {
    case QEvent::ChildAdded:
    case QEvent::ChildRemoved:
        Follow();
        break;
    case QEvent::Resize:
        // A hidden panel can wait, since Follow centres it before showing it.
        if (!isHidden()) Centre();
        break;
    default:
        break;
    }
    return QFrame::eventFilter(Watched, Event);
}

// The viewport's children include this panel, so only sub windows count. The entries made here are
// children of the panel and not of the viewport, so refilling the list does not set off the event
// filter again.
void TStartPanel::Follow() {
    bool Empty = true;
    for (const QObject* Child : Area_.viewport()->children())
        if (qobject_cast<const QMdiSubWindow*>(Child)) Empty = false;
    if (!Empty) {
        hide();
        return;
    }
    FillList(RecentColumn_, RecentHeading_, RecentButtons, RecentFiles());
    Centre();
    show();
    raise();
}

void TStartPanel::FillList(QVBoxLayout* Column, QLabel* Heading, std::vector<QPushButton*>& Buttons,
                           const QStringList& Files) {
    // An entry may be the one whose click is being delivered.
    for (QPushButton* Entry : Buttons) {
        // Hidden at once because the deletion waits for the event loop; until then a visible entry
        // would still take room in the column and make the panel too tall.
        Entry->hide();
        Entry->deleteLater();
    }
    Buttons.clear();
    for (const QString& File : Files) {
        QPushButton* Entry = NewEntry(QString(), "FileEntry", this);
        // Measured in the button's own font. A name that is too wide loses its middle, so its
        // beginning and its extension stay readable.
        Entry->setText(Entry->fontMetrics().elidedText(QFileInfo(File).fileName(), Qt::ElideMiddle,
                                                       EntryTextWidth));
        Entry->setToolTip(QDir::toNativeSeparators(File));
        connect(Entry, &QPushButton::clicked, this, [this, File] {
            if (Commands_.OpenFile) Run([this, File] { Commands_.OpenFile(File); });
        });
        // Before the stretch that keeps the entries at the top.
        Column->insertWidget(Column->count() - 1, Entry);
        Buttons.push_back(Entry);
    }
    Heading->setVisible(!Files.isEmpty() && Commands_.OpenFile);
    for (QPushButton* Entry : Buttons)
        Entry->setVisible(bool(Commands_.OpenFile));
}

// The panel gets its natural size, cut to the viewport: 400 by 200 in a room of 1000 by 600 lands
// at 300, 200.
void TStartPanel::Centre() {
    const QRect Room = Area_.viewport()->rect();
    adjustSize();
    const QSize Size = sizeHint().boundedTo(Room.size());
    setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, Size, Room));
}

// A command may end without opening a window, which sends no child event, yet the recent files may
// have changed. The panel must outlive Command, as Follow runs on it afterwards.
void TStartPanel::Run(const std::function<void()>& Command) {
    Command();
    Follow();
}

} // namespace tessel::ui
