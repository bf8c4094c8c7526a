/*
 * Drives the running program with random user actions drawn from a seed and checks after each one
 * that its rules still hold. Run picks a frame, lets Step do one action, tests undo and redo
 * against pictures of the chart, calls Check and at intervals saves and reopens the work. Answers
 * to the dialogs an action may open are queued in Host_.Prompts before it is triggered; a dialog
 * with no queued answer comes back to this class as the fallback. Failures gather in
 * StepFailures_, which the next Step empties, so Check has to run in between.
 */
#include "monkey.h"

#include "core/document.h"
#include "core/series.h"
#include "core/series_numbers.h"
#include "core/undo_history.h"
#include "monkey_checks.h"
#include "ui/graph_window.h"
#include "ui/main_window.h"
#include "ui/program_state.h"
#include "ui/series_menus.h"
#include "ui/spread_window.h"
#include "ui/text_memo.h"
#include "ui/text_window.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPrinter>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>

namespace tessel::ui::test {

namespace {

// Path joins the captions from the menu down, with their ampersands and double spaces kept, as in
// "&File/&Open". CommandWeight, Prepare and MenuEntry match on that text, so a changed caption has
// to be changed there too. The action stays owned by its menu.
struct MenuLeaf {
    QString Path;
    QAction* Action = nullptr;
};

// The commands a menu offers, as a user finds them by opening it and its
// submenus (which run their aboutToShow first).
void CollectLeaves(QMenu* Menu, const QString& Prefix, std::vector<MenuLeaf>& Leaves) {
    // Entries that are made or enabled as the menu opens exist only after this signal, so it has
    // to come before the actions are read.
    emit Menu->aboutToShow();
    for (QAction* Action : Menu->actions()) {
        // A disabled or hidden submenu is passed over with everything below it.
        if (Action->isSeparator() || !Action->isEnabled() || !Action->isVisible()) continue;
        if (QMenu* Submenu = Action->menu())
            CollectLeaves(Submenu, Prefix + Action->text() + "/", Leaves);
        else
            Leaves.push_back({Prefix + Action->text(), Action});
    }
}

// A title without a menu of its own becomes a leaf whose path holds no slash.
std::vector<MenuLeaf> MenuBarLeaves(QMenuBar* Bar) {
    std::vector<MenuLeaf> Leaves;
    for (QAction* Title : Bar->actions()) {
        if (Title->isSeparator() || !Title->isVisible()) continue;
        if (QMenu* Menu = Title->menu())
            CollectLeaves(Menu, Title->text() + "/", Leaves);
        else
            Leaves.push_back({Title->text(), Title});
    }
    return Leaves;
}

// How often the monkey picks a command, out of the weights of all the
// commands on offer: building data and fitting it often, leaving rarely.
int CommandWeight(const QString& Path, std::size_t SeriesCount, std::size_t FrameCount) {
    struct Rule {
        const char* Part;
        int Weight;
    };
    // The first part found in the path decides, so narrower parts must stand before wider ones:
    // "&Type/&Points" gives 4, while the other entries of that menu fall through to "&Type/" with
    // 6, unless an earlier part matches them.
    static const Rule Rules[] = {
        {"E&xit", 1},         {"&Open", 25},         {"New  &Text", 3},     {"&About", 2},
        {"&Help/", 1},        {"&Prefer", 4},        {"C&lose All", 3},     {"Clear  &All", 3},
        {"&Window/Tile", 2},  {"&Cascade", 2},       {"&Paste", 25},        {"&Copy", 8},
        {"Cu&t", 6},          {"Errors...", 25},     {"Re&move Errors", 4}, {"E&rror Bars", 4},
        {"&Math/", 3},        {"&Select  YFit", 30}, {"&Clear YFit", 8},    {"&Fit Error %", 8},
        {"&Graph/&View", 15}, {"L&egend/", 5},       {"&Type/&Points", 4},  {"&Type/Select", 4},
        {"&Type/", 6},        {"&Save Data", 12},    {"Save &Graph", 8},    {"&Save Graph", 8},
        {"Save &Bitmap", 1},  {"&Close", 5},         {"Print &Data", 2},    {"&Print", 2},
        {"P&rint Setup", 2},  {"&Save Text", 4},
    };
    // Tested ahead of the table because the weight depends on how much is open: 40 with up to
    // seven series, 8 from the eighth on.
    if (Path.endsWith(QLatin1String("&New  Data"))) return SeriesCount < 8 ? 40 : 8;
    // Other frames now and then, a few at most.
    if (Path.endsWith(QLatin1String("New &Window"))) return FrameCount < 3 ? 2 : 0;
    // A weight of 0 takes the command out of the draw, since the loop in MenuCommand steps over
    // it. With three frames open no further one is asked for from the menu bar.
    if (Path.contains(QLatin1String("Op&en in New Window"))) return FrameCount < 3 ? 4 : 0;
    // The prefix is 8 characters long, so Path[8] is the first character of the entry's own
    // caption; the size test keeps that index in range.
    if (Path.startsWith(QLatin1String("&Window/")) && Path.size() > 8 &&
        (Path[8] == QLatin1Char('&') || Path[8].isDigit()))
        return 12; // the list of windows
    for (const Rule& R : Rules)
        if (Path.contains(QLatin1String(R.Part))) return R.Weight;
    return 5;
}

// The commands for which Prepare works out what would be lost and queues an answer. Opening a
// graph file can raise the same question but is handled apart, in ExpectGraphOpenQuestion, because
// it leaves the text windows open.
bool IsDataLossQuestion(const QString& Path) {
    return Path.contains(QLatin1String("C&lose All")) ||
           Path.contains(QLatin1String("Clear  &All")) || Path.contains(QLatin1String("E&xit")) ||
           Path.endsWith(QLatin1String("&Close Data")) ||
           Path.endsWith(QLatin1String("&Close Text"));
}

std::string Text(const QString& S) {
    return S.toStdString();
}

// The offscreen platform says for every window that it cannot raise it or
// grab the keyboard; thousands of steps would bury everything else.
QtMessageHandler OtherMessages = nullptr;

// Messages that do not start with the known text go on to the handler Run found installed and kept
// in OtherMessages; with none kept they are dropped.
void QuietPlatformMessages(QtMsgType Type, const QMessageLogContext& Context,
                           const QString& Message) {
    if (Message.startsWith(QLatin1String("This plugin does not support"))) return;
    if (OtherMessages) OtherMessages(Type, Context, Message);
}

// Counts the events of a step. A step whose events never end (two widgets
// posting to each other for ever) shows in the log which receiver it was.
class EventCounter final : public QObject {
public:
    explicit EventCounter(MonkeyLog& Log) : Log_(Log) {}
    void Restart() { Count_ = 0; }

protected:
    bool eventFilter(QObject* Receiver, QEvent* Event) override {
        // The report comes at the 500,000th event of a step and again at each further multiple. It
        // goes out while the step is still running, as a step that does not end could not report
        // afterwards.
        if (++Count_ % 500000 == 0) {
            const QObject* Parent = Receiver->parent();
            Log_.SetBusy(std::to_string(Count_) + " events in this step, now " +
                         Receiver->metaObject()->className() + " '" +
                         Receiver->objectName().toStdString() + "' in " +
                         (Parent ? Parent->metaObject()->className() : "nothing") + " '" +
                         (Parent ? Parent->objectName().toStdString() : std::string()) +
                         "', event type " + std::to_string(int(Event->type())));
        }
        // The filter only counts: false lets the event go on to its receiver.
        return false;
    }

private:
    MonkeyLog& Log_;
    std::uint64_t Count_ = 0;
};

} // namespace

// The timer is created here but started in Run. Timers keep firing inside the event loop of a
// modal dialog, which lets PollModal run while a step is still waiting for the triggered command
// to return.
Monkey::Monkey(MonkeyHost Host, std::uint32_t Seed) : Host_(std::move(Host)), Rng_(Seed) {
    Log_.Start(Seed);
    const char* Trace = std::getenv("TESSEL_MONKEY_TRACE");
    // Tracing is on for a value that is not empty and does not begin with 0: "1" turns it on, "0"
    // turns it off.
    Log_.Trace = Trace && *Trace && *Trace != '0';
    Host_.Prompts->Fallback = this;
    ModalPoll_ = new QTimer(qApp);
    ModalPoll_->setInterval(1);
    QObject::connect(ModalPoll_, &QTimer::timeout, ModalPoll_, [this] { PollModal(); });
}

// The timer belongs to qApp and its slot uses this object, so it has to go before the object does.
// The prompts and the crash report hold pointers into the object as well and are reset for the
// same reason.
Monkey::~Monkey() {
    delete ModalPoll_;
    if (Host_.Prompts) Host_.Prompts->Fallback = nullptr;
    MonkeyLog::ReportCrashesOf(nullptr);
}

// ---- Randomness ---------------------------------------------------------------

// Plain modulo keeps a seed's run the same with every standard library.
int Monkey::Int(int Low, int High) {
    // Both ends are included: Int(0, 11) takes the remainder by 12. A range with one value or
    // none, such as Int(0, -1), gives Low and draws nothing, so the random sequence does not
    // advance.
    if (High <= Low) return Low;
    return Low + int(Rng_() % std::uint32_t(High - Low + 1));
}

// One draw from 0 to 99: Chance(5) is true for 0 to 4, Chance(0) for no value and Chance(100) for
// all of them.
bool Monkey::Chance(int Percent) {
    return Int(0, 99) < Percent;
}

QString Monkey::NumberText() {
    switch (Int(0, 11)) {
    case 0:
        return QString::number(Int(-100, 100));
    case 1:
    case 2:
        return QString::number(Int(0, 60));
    case 3:
        return QString::number(Int(-9999, 9999) / 100.0, 'f', Int(0, 3));
    case 4:
        return QString::number(Int(1, 99)) + "." + QString::number(Int(0, 99)) + "e" +
               QString::number(Int(-12, 12));
    case 5:
        return Pick<QString>({".5", "+7", "-.25", "5.e3", "0", "-0", "1E-9", "2e9", "0.1"});
    case 6:
        return QString::number(Int(1, 20) * 0.5, 'f', 1);
    case 7:
        return QString::number(Int(1, 1000));
    case 8:
        return "-" + QString::number(Int(1, 30));
    case 9:
        // Values at the edge of number formats: 1E4000 is too large for a double but fits an
        // 80-bit extended number, and 7e-4000 is likewise too small for a double.
        return Pick<QString>({"123456789012345678", "1e300", "-3.3e-300", "1E4000", "7e-4000"});
    case 10:
        // One time in five a value around the ends of the 80-bit extended range, whose largest
        // number is about 1.19e4932: 1e4931 still fits, 1e5000 does not. Otherwise a plain digit.
        if (Chance(20))
            return Pick<QString>({"1e4931", "-2e-4950", "9.99e4930", "1e5000", "1e-5000"});
        return QString::number(Int(2, 9));
    default:
        return QString::number(Int(-5, 5)) + "." + QString::number(Int(0, 9));
    }
}

// One to five pieces run together. The result may happen to be a good number, "5", "." and "12"
// giving "5.12", so a caller cannot count on the text being refused.
QString Monkey::JunkText() {
    static const QString Pieces[] = {"a",  "x",   "E",  "e",  ".", "-",  "+", " ",  ",",  ";",
                                     "/",  "*",   "(",  "#",  "5", "12", "é", "µ",  "--", "..",
                                     "e5", "1.2", "3.", "\t", "0", "%",  "€", "1e", "ü",  "Z"};
    QString Junk;
    for (int I = Int(1, 5); I > 0; --I)
        Junk += Pieces[Int(0, int(std::size(Pieces)) - 1)];
    return Junk;
}

// Of a hundred entries about 80 are numbers, 14 are junk and 6 are empty; an empty text makes
// TypeCellEntry send just the closing keys.
QString Monkey::CellText() {
    const int R = Int(0, 99);
    if (R < 80) return NumberText();
    if (R < 94) return JunkText();
    return QString();
}

// Empty in 15 of 100 cases, otherwise mostly 1 to 24 characters and now and then 60 to 120. The
// characters are printable ASCII, 32 to 126, with about one in twenty taken from Extra.
QString Monkey::TitleText() {
    if (Chance(15)) return QString();
    static const QString Extra = QStringLiteral("äöüéµ€ß");
    QString Title;
    const int Length = Chance(5) ? Int(60, 120) : Int(1, 24);
    for (int I = 0; I < Length; ++I) {
        if (Chance(5))
            Title += Extra[Int(0, int(Extra.size()) - 1)];
        else
            Title += QChar(Int(32, 126));
    }
    return Title;
}

// Builds lines of 0 to 4 tokens, so blank lines and rows of uneven length occur. The separator is
// drawn for each gap, while the line end is drawn once and holds for the whole text.
QString Monkey::PasteText() {
    if (Chance(5)) return QString();
    if (Chance(5)) return JunkText() + JunkText();
    static const QString Separators[] = {"\t", " ", ",", ";", "  ", " \t "};
    static const QString LineEnds[] = {"\r\n", "\n", "\r", "\r\n"};
    // "\r\n" stands in the list twice and so ends the lines in half of the texts.
    const QString End = LineEnds[Int(0, 3)];
    QString Pasted;
    const int Lines = Chance(3) ? Int(30, 120) : Int(1, 12);
    for (int L = 0; L < Lines; ++L) {
        const int Tokens = Int(0, 4);
        for (int T = 0; T < Tokens; ++T) {
            if (T > 0) Pasted += Separators[Int(0, 5)];
            Pasted += Chance(85) ? NumberText() : JunkText();
        }
        Pasted += End;
    }
    // At least one line was added, so the text ends with End and exactly that is cut off: the last
    // line then has no line end.
    if (Chance(20)) Pasted.chop(End.size());
    return Pasted;
}

// Four short names share 92 of 100 draws, so saves keep meeting files of earlier saves and their
// overwrite questions. Nothing here creates the directory "nodir", and a save into it takes the
// path of a failed write.
QString Monkey::FileIn(const QString& Extension) {
    const int R = Int(0, 99);
    QString Name;
    if (R < 4)
        Name = "nodir/x";
    else if (R < 8)
        Name = "my file";
    else
        Name = Pick<QString>({"a", "b", "c", "d"});
    return QDir(Host_.Folder).filePath(Name + Extension);
}

QString Monkey::ExistingFile() {
    // Bitmaps and printed pages are left alone: as text they are megabytes
    // of characters that take seconds to lay out, and prove nothing more.
    QStringList Files = QDir(Host_.Folder).entryList(QDir::Files, QDir::Name);
    // The list was sorted by name, so with the same files the index drawn below means the same
    // file wherever the folder lies.
    Files.removeIf([](const QString& Name) {
        return Name.endsWith(QLatin1String(".bmp"), Qt::CaseInsensitive) ||
               Name.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive);
    });
    if (Files.isEmpty()) return QString();
    return QDir(Host_.Folder).filePath(Files[Int(0, int(Files.size()) - 1)]);
}

// No value stands for a cancelled dialog: 8 times in 100, and also when the folder holds no file
// to open.
std::optional<FileChoice> Monkey::OpenChoice() {
    if (Chance(8)) return std::nullopt;
    const QString Name = ExistingFile();
    if (Name.isEmpty()) return std::nullopt;
    int Filter = Int(1, 4);
    // Three times in four the filter fits the suffix, "notes.txt" giving 3 and an unknown suffix
    // 4. Otherwise the filter drawn above stays and may pair a file with the wrong type.
    if (Chance(75)) {
        const QString Suffix = QFileInfo(Name).suffix().toLower();
        Filter = Suffix == "prn" ? 1 : Suffix == "gra" ? 2 : Suffix == "txt" ? 3 : 4;
    }
    return FileChoice{Name, Filter};
}

// Filters is the number of file types the dialog offers; the index counts from 1.
std::optional<FileChoice> Monkey::SaveChoice(const QString& Extension, int Filters) {
    if (Chance(12)) return std::nullopt;
    return FileChoice{FileIn(Extension), Int(1, Filters)};
}

MessageButton Monkey::QuestionAnswer() {
    return Chance(65) ? MessageButton::Yes
                      : Pick<MessageButton>({MessageButton::Abort, MessageButton::No});
}

// ---- Answers nothing was queued for ----------------------------------------------

MessageButton Monkey::Message(const QString& Text, MessageButtons Buttons) {
    // Collects the buttons the question really has, so that the answer is one the caller can get
    // from a user. Ok is the way out when none of the listed ones is offered.
    std::vector<MessageButton> Offered;
    for (MessageButton B :
         {MessageButton::Yes, MessageButton::No, MessageButton::Ok, MessageButton::Cancel,
          MessageButton::Abort, MessageButton::Retry, MessageButton::Ignore})
        if (Buttons.Has(B)) Offered.push_back(B);
    MessageButton Answer = Offered.empty() ? MessageButton::Ok : Pick(Offered);
    // A Yes, where offered, is given at least half the time, so commands go on past their question
    // more often than an even draw would allow.
    if (Buttons.Has(MessageButton::Yes) && Chance(50)) Answer = MessageButton::Yes;
    Note("   unscripted question '" + Text.left(60).toStdString() + "'");
    ++Tally_.UnscriptedPrompts;
    return Answer;
}

std::optional<FileChoice> Monkey::OpenFile(const FileDialogRequest&) {
    Note("   unscripted open dialog");
    ++Tally_.UnscriptedPrompts;
    return OpenChoice();
}

// Runs inside the step that opened the dialog. SavesThisStep_ is set to 0 by Step, and from the
// fourth dialog of one step on the answer is a cancel without a draw; this ends a save command
// that asks for a name again after each No.
std::optional<FileChoice> Monkey::SaveFile(const FileDialogRequest& Request) {
    Note("   unscripted save dialog");
    ++Tally_.UnscriptedPrompts;
    // The save commands ask again after a No to their overwrite question.
    if (++SavesThisStep_ > 3 || Chance(40)) return std::nullopt;
    const QString Extension = Request.DefaultExtension.isEmpty() ? QStringLiteral(".txt")
                                                                 : "." + Request.DefaultExtension;
    return FileChoice{FileIn(Extension), 1};
}

// A print dialog without a queued answer is refused; printing goes ahead through the answers
// Prepare queues.
bool Monkey::Print() {
    ++Tally_.UnscriptedPrompts;
    return false;
}

bool Monkey::PrinterSetup() {
    ++Tally_.UnscriptedPrompts;
    return Chance(50);
}

// ---- The program ----------------------------------------------------------------

QWidget* Monkey::CurrentChild() const {
    // The current subwindow is known even while the program's active window is another one, where
    // activeSubWindow could give null. With no subwindow this returns null, and the casts below
    // pass the null on.
    return Frame().MdiArea()->currentSubWindow();
}

TSpreadF* Monkey::CurrentSeriesWindow() const {
    return qobject_cast<TSpreadF*>(CurrentChild());
}

TTextF* Monkey::CurrentTextWindow() const {
    return qobject_cast<TTextF*>(CurrentChild());
}

TGraphF* Monkey::CurrentGraphWindow() const {
    return qobject_cast<TGraphF*>(CurrentChild());
}

// processEvents can leave deferred deletions waiting, so they are sent by hand; without that,
// closed windows would live on and the QPointers watching them would not turn null. The rounds
// repeat because a handler or a destructor may post more events.
void Monkey::ProcessEvents() {
    for (int I = 0; I < 3; ++I) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Goes on in another frame if one is open and starts the program anew only when none is left.
// ChooseFrame calls back here just for an empty list, which takes the second path, so the two do
// not call each other without end.
void Monkey::Restart() {
    if (Host_.Frames && !Host_.Frames().empty()) {
        Note("   the frame closed; on in another");
        ChooseFrame();
        return;
    }
    Note("   the program ended; started again");
    ++Tally_.Restarts;
    Frame_ = &Host_.StartProgram();
    ProcessEvents();
}

// Without the Frames hook the host has a single frame, and the list holds that one or nothing.
std::vector<TMDIMainF*> Monkey::AllFrames() const {
    if (Host_.Frames) return Host_.Frames();
    std::vector<TMDIMainF*> One;
    if (Frame_) One.push_back(Frame_);
    return One;
}

void Monkey::ChooseFrame() {
    if (!Host_.Frames) return;
    const std::vector<TMDIMainF*> Open = Host_.Frames();
    if (Open.empty()) {
        Restart();
        return;
    }
    // The active window may be a frame the last command opened, or no frame at all. An open one is
    // followed 7 times in 10; in the other cases the frame is drawn from the list, and the draw
    // may hit the same one.
    auto* Active = qobject_cast<TMDIMainF*>(QApplication::activeWindow());
    const bool Followed = Active && std::find(Open.begin(), Open.end(), Active) != Open.end();
    TMDIMainF* Next = Followed && Chance(70) ? Active : Pick(Open);
    if (Next != Frame_ && Open.size() > 1)
        Log_.Add("   to frame " +
                 std::to_string(std::find(Open.begin(), Open.end(), Next) - Open.begin() + 1) +
                 " of " + std::to_string(Open.size()));
    Frame_ = Next;
    QApplication::setActiveWindow(Frame_);
}

// Files that the random Open commands find through ExistingFile: good data, data with many
// columns, text that is no data, an empty file and a bad graph file. Opening for writing
// truncates, so each Run begins with the same contents.
void Monkey::WriteFixtures() {
    auto Write = [this](const char* Name, const QByteArray& Bytes) {
        QFile File(QDir(Host_.Folder).filePath(QString::fromLatin1(Name)));
        if (File.open(QIODevice::WriteOnly)) File.write(Bytes);
    };
    Write("three.prn", "1 2 30 -1\r\n2 4.5 20 -2\r\n3 9 10 -3\r\n4 16 5 -4\r\n5 25.5 2 -5\r\n"
                       "6 36 1 -6\r\n7 49 0.5 -7\r\n8 64 0.25 -8\r\n");
    // Three rows of 25 numbers, the first from 10 to 34 and the last from 30 to 54, each number
    // followed by a space, the last one of a row too.
    QByteArray Wide;
    for (int Row = 1; Row <= 3; ++Row) {
        for (int Col = 0; Col < 25; ++Col)
            Wide += QByteArray::number(Row * 10 + Col) + ' ';
        Wide += "\r\n";
    }
    Write("wide.prn", Wide);
    Write("junk.prn", "this is no data\r\nx y z\r\n\r\n1,2;3\r\n");
    Write("empty.prn", "");
    Write("bad.gra", "3\r\nnot a graph file\r\n");
    Write("notes.txt", "first line\r\nsecond line\r\n");
}

// ---- Steps ------------------------------------------------------------------------

void Monkey::Note(const std::string& Line) {
    // The step's first line carries its number and the window it began in.
    Log_.Add(Pending_ + Line);
    // An empty Pending_ also tells Step that the step has written its first line; if it is still
    // full at the end, Step writes the bare line itself.
    Pending_.clear();
}

void Monkey::ClearPromptQueues() {
    ScriptedPrompts& P = *Host_.Prompts;
    const int Left = int(P.Answers.size() + P.OpenAnswers.size() + P.SaveAnswers.size() +
                         P.PrintAnswers.size() + P.SetupAnswers.size());
    // An answer left in a queue would be given to some later step's question, so the queues are
    // emptied after each step. Leftovers are counted and noted but are no failure, because some
    // answers are queued for questions that merely may come.
    if (Left > 0) {
        Tally_.UnusedAnswers += Left;
        Note("   " + std::to_string(Left) + " queued answer(s) not asked for");
    }
    P.Answers.clear();
    P.OpenAnswers.clear();
    P.SaveAnswers.clear();
    P.PrintAnswers.clear();
    P.SetupAnswers.clear();
}

// Has to run before the action is triggered, as the command asks its questions before trigger
// returns. The first branch that matches the path wins, and a command that matches none gets no
// answers.
void Monkey::Prepare(const QString& Path) {
    ScriptedPrompts& P = *Host_.Prompts;
    const bool Windows = !Frame().SeriesList().empty() || !Frame().TextList().empty();
    if (Path.endsWith(QLatin1String("&Open"))) {
        const std::optional<FileChoice> Choice = OpenChoice();
        P.OpenAnswers.push_back(Choice);
        // A graph file read through filter 1 or 2 can replace the series: "a.gra" with filter 2
        // prepares for the question, the same name with filter 3 does not.
        if (Choice && Choice->FilterIndex <= 2 &&
            Choice->FileName.endsWith(QLatin1String(".gra"), Qt::CaseInsensitive))
            ExpectGraphOpenQuestion();
        Note("   open " + (Choice ? Text(QFileInfo(Choice->FileName).fileName()) + " filter " +
                                        std::to_string(Choice->FilterIndex)
                                  : std::string("cancelled")));
    } else if (Path.contains(QLatin1String("Recent &Files/")) &&
               Path.endsWith(QLatin1String(".gra"), Qt::CaseInsensitive)) {
        ExpectGraphOpenQuestion();
    } else if (Path.contains(QLatin1String("Save Data")) ||
               Path.contains(QLatin1String("Sa&ve Data"))) {
        P.SaveAnswers.push_back(SaveChoice(".prn", 1));
    } else if (Path.contains(QLatin1String("Save &Graph")) ||
               Path.contains(QLatin1String("Save Graph")) ||
               Path.contains(QLatin1String("Sa&ve Graph"))) {
        P.SaveAnswers.push_back(SaveChoice(".gra", 1));
    } else if (Path.contains(QLatin1String("Save &Bitmap"))) {
        P.SaveAnswers.push_back(SaveChoice(".bmp", 1));
    } else if (Path.contains(QLatin1String("&Save Text"))) {
        P.SaveAnswers.push_back(SaveChoice(Chance(80) ? ".txt" : ".dat", 2));
    } else if (IsDataLossQuestion(Path)) {
        // Closing data or text puts the current window at risk; the other commands of this group
        // put all the series and text windows at risk, which a null window stands for.
        const bool OneWindow = Path.endsWith(QLatin1String("&Close Data")) ||
                               Path.endsWith(QLatin1String("&Close Text"));
        if (OneWindow)
            ExpectLossQuestion(RiskOfClosing(Frame().MdiArea()->currentSubWindow()));
        else if (Windows)
            ExpectLossQuestion(RiskOfClosing(nullptr));
    } else if (Path.contains(QLatin1String("P&rint Setup"))) {
        P.SetupAnswers.push_back(Chance(50));
    } else if (Path.contains(QLatin1String("&Print")) ||
               Path.contains(QLatin1String("Print &Data"))) {
        // Printing is let through 8 times in 100; its pages go to the file that Run set for the
        // printer.
        P.PrintAnswers.push_back(Chance(8));
    } else if (Path.endsWith(QLatin1String("&Paste")) && Chance(75)) {
        SetClipboard();
    }
}

// Windows lists what is known to be unsaved. Unsure is set when a series has no unsaved mark but
// an open cell editor, whose text may or may not become a change as the window closes. Windows
// that are neither text nor series carry no risk.
Monkey::Risk Monkey::RiskOfClosing(QMdiSubWindow* Window) const {
    Risk Of;
    const auto Look = [&Of](QMdiSubWindow* W) {
        const auto* Child = qobject_cast<const TChildForm*>(W);
        if (!qobject_cast<const TTextF*>(W) && !qobject_cast<const TSeriesForm*>(W)) return;
        if (Child->UnsavedMark())
            Of.Windows.push_back(W);
        else if (const auto* Spread = qobject_cast<const TSpreadF*>(W))
            Of.Unsure = Of.Unsure || Spread->StringGrid1->EditorActive();
    };
    if (Window) {
        Look(Window);
        return Of;
    }
    for (TTextF* Text : Frame().TextList())
        Look(Text);
    for (TSeriesForm* Series : Frame().SeriesList())
        Look(Series);
    // A change to the chart belongs to no single window, so it puts all the series at risk. A
    // series may be listed twice this way, which does no harm: the callers ask whether the list is
    // empty and whether a window has gone.
    if (Frame().Doc().ChartChangedSinceSaved())
        for (TSeriesForm* Series : Frame().SeriesList())
            Of.Windows.push_back(Series);
    return Of;
}

void Monkey::ExpectGraphOpenQuestion() {
    if (Frame().SeriesList().empty()) return;
    // A graph file replaces the series, not the text windows; one the check
    // refuses is not asked about, so no window counts as at risk.
    Risk Of = RiskOfClosing(nullptr);
    std::erase_if(Of.Windows, [](QMdiSubWindow* W) { return qobject_cast<TTextF*>(W) != nullptr; });
    if (Of.Windows.empty() && !Of.Unsure) return;
    // Permits the question without demanding it: AtRisk_ stays as it was, so Step does not fail if
    // the series are replaced and nothing was asked.
    LossMayBeAsked_ = true;
    Host_.Prompts->Answers.push_back(QuestionAnswer());
}

// AtRisk_ keeps QPointers, which turn null once a window is deleted; that is how Step sees that
// unsaved work went. An open editor alone allows the question but puts no window on that list.
void Monkey::ExpectLossQuestion(const Risk& What) {
    for (QMdiSubWindow* W : What.Windows)
        AtRisk_.emplace_back(W);
    if (What.Windows.empty() && !What.Unsure) return;
    LossMayBeAsked_ = true;
    Host_.Prompts->Answers.push_back(QuestionAnswer());
}

void Monkey::MenuCommand() {
    const std::vector<MenuLeaf> Leaves = MenuBarLeaves(Frame().menuBar());
    if (Leaves.empty()) return;
    std::vector<int> Weights;
    int Total = 0;
    for (const MenuLeaf& Leaf : Leaves) {
        Weights.push_back(
            CommandWeight(Leaf.Path, Frame().SeriesList().size(), AllFrames().size()));
        Total += Weights.back();
    }
    // Walks the weights until the roll falls inside one. With weights 2, 0 and 5 the roll is 0 to
    // 6: a roll of 1 takes the first command, a roll of 2 becomes 0 after the first, passes the 0
    // and takes the third. The total must be above 0, or the walk would leave the list.
    int Roll = Int(0, Total - 1);
    std::size_t Chosen = 0;
    while (Roll >= Weights[Chosen])
        Roll -= Weights[Chosen++];
    const MenuLeaf& Leaf = Leaves[Chosen];
    // Noted before the trigger, so the log names the command even if it does not return.
    Note("menu " + Text(Leaf.Path));
    Prepare(Leaf.Path);
    const QPointer<QAction> Action(Leaf.Action);
    Action->trigger();
}

void Monkey::SetClipboard() {
    const QString Pasted = PasteText();
    QString Shown = Pasted.left(50);
    // Line ends and tabs are written as escapes to keep the log entry on one line. The cut at 50
    // counts the raw characters, so the shown text can be longer.
    Shown.replace('\r', "\\r").replace('\n', "\\n").replace('\t', "\\t");
    Note("   clipboard '" + Text(Shown) + "'" + (Pasted.size() > 50 ? "..." : ""));
    QGuiApplication::clipboard()->setText(Pasted);
}

namespace {

// Asked again for each key, because a key may open or close the cell editor: the first character
// goes to the grid, and those after it to the editor if one is open by then.
QWidget* Keyboard(TSpreadF& W) {
    if (QLineEdit* Editor = W.StringGrid1->Editor()) return Editor;
    return W.StringGrid1;
}

// The char form of keyClick knows ASCII only. A letter such as 'é' is therefore sent as a key
// event with an unknown key that carries the character as its text.
void TypeCharacter(QWidget* Target, QChar C) {
    if (C.unicode() < 0x80 && C.unicode() >= 0x20)
        QTest::keyClick(Target, char(C.unicode()));
    else if (C == QLatin1Char('\t'))
        QTest::keyClick(Target, Qt::Key_Tab);
    else
        QTest::sendKeyEvent(QTest::Click, Target, Qt::Key_unknown, QString(C), Qt::NoModifier);
}

} // namespace

void Monkey::TypeCellEntry(TSpreadF& W) {
    if (Chance(35)) {
        // A whole point as a user types a table: X, Tab, Y, Enter, Tab.
        const QString X = NumberText(), Y = Chance(90) ? NumberText() : CellText();
        Note("type point '" + Text(X) + "' '" + Text(Y) + "' at (" +
             std::to_string(W.StringGrid1->Col()) + ", " + std::to_string(W.StringGrid1->Row()) +
             ")");
        for (const QChar C : X)
            TypeCharacter(Keyboard(W), C);
        QTest::keyClick(Keyboard(W), Qt::Key_Tab);
        for (const QChar C : Y)
            TypeCharacter(Keyboard(W), C);
        QTest::keyClick(Keyboard(W), Qt::Key_Return);
        QTest::keyClick(Keyboard(W), Qt::Key_Tab);
        return;
    }
    const QString Typed = CellText();
    static const char* Ends[] = {"Tab", "Return", "Return Tab", "Down", "Shift+Tab", "none"};
    // The repeated numbers are weights: of eleven draws, four end with Tab and three with Return.
    // Each number indexes Ends and is a case of the switch below, so the two must keep the same
    // order.
    const int End = Pick<int>({0, 0, 0, 0, 1, 1, 1, 2, 3, 4, 5});
    Note("type '" + Text(Typed) + "' " + Ends[End] + " at (" +
         std::to_string(W.StringGrid1->Col()) + ", " + std::to_string(W.StringGrid1->Row()) + ")");
    // W is a plain reference and would dangle if a key led to the window being deleted. The
    // pointer shows that, and typing also stops when another window has become the current one.
    const QPointer<TSpreadF> Alive(&W);
    for (const QChar C : Typed) {
        TypeCharacter(Keyboard(W), C);
        if (!Alive || CurrentSeriesWindow() != &W) return;
    }
    // The choice "none" presses nothing and can leave the editor open for the next step.
    // RiskOfClosing then reports the window as unsure, unless it is marked unsaved anyway, and Run
    // leaves such a state out of its undo check.
    switch (End) {
    case 0:
        QTest::keyClick(Keyboard(W), Qt::Key_Tab);
        break;
    case 1:
        QTest::keyClick(Keyboard(W), Qt::Key_Return);
        break;
    case 2:
        QTest::keyClick(Keyboard(W), Qt::Key_Return);
        QTest::keyClick(Keyboard(W), Qt::Key_Tab);
        break;
    case 3:
        QTest::keyClick(Keyboard(W), Qt::Key_Down);
        break;
    case 4:
        QTest::keyClick(Keyboard(W), Qt::Key_Tab, Qt::ShiftModifier);
        break;
    default:
        break;
    }
}

void Monkey::PressKeys(TSpreadF& W) {
    struct KeyChoice {
        const char* Name;
        Qt::Key Key;
        Qt::KeyboardModifiers Mods;
    };
    static const KeyChoice Keys[] = {
        {"Tab", Qt::Key_Tab, Qt::NoModifier},
        {"Shift+Tab", Qt::Key_Backtab, Qt::ShiftModifier},
        {"Return", Qt::Key_Return, Qt::NoModifier},
        {"Enter", Qt::Key_Enter, Qt::KeypadModifier},
        {"Up", Qt::Key_Up, Qt::NoModifier},
        {"Down", Qt::Key_Down, Qt::NoModifier},
        {"Left", Qt::Key_Left, Qt::NoModifier},
        {"Right", Qt::Key_Right, Qt::NoModifier},
        {"PageUp", Qt::Key_PageUp, Qt::NoModifier},
        {"PageDown", Qt::Key_PageDown, Qt::NoModifier},
        {"Home", Qt::Key_Home, Qt::NoModifier},
        {"End", Qt::Key_End, Qt::NoModifier},
        {"Ctrl+End", Qt::Key_End, Qt::ControlModifier},
        {"Delete", Qt::Key_Delete, Qt::NoModifier},
        {"Backspace", Qt::Key_Backspace, Qt::NoModifier},
        {"Escape", Qt::Key_Escape, Qt::NoModifier},
        {"Shift+Down", Qt::Key_Down, Qt::ShiftModifier},
        {"Shift+Right", Qt::Key_Right, Qt::ShiftModifier},
        {"Ctrl+Shift", Qt::Key_Shift, Qt::ControlModifier},
        {"Ctrl+C", Qt::Key_C, Qt::ControlModifier},
        {"Ctrl+X", Qt::Key_X, Qt::ControlModifier},
        {"Ctrl+V", Qt::Key_V, Qt::ControlModifier},
        {"F1", Qt::Key_F1, Qt::NoModifier},
        {"F3", Qt::Key_F3, Qt::NoModifier},
        {"Alt+F3", Qt::Key_F3, Qt::AltModifier},
    };
    const QPointer<TSpreadF> Alive(&W);
    for (int N = Int(1, 6); N > 0; --N) {
        const KeyChoice& K = Keys[Int(0, int(std::size(Keys)) - 1)];
        Note(std::string("key ") + K.Name + " at (" + std::to_string(W.StringGrid1->Col()) + ", " +
             std::to_string(W.StringGrid1->Row()) + ")");
        // The key V stands in the table only as Ctrl+V, so new clipboard text is set right before
        // a paste; in the other cases the paste takes what is already there.
        if (K.Key == Qt::Key_V && Chance(60)) SetClipboard();
        // The shortcuts of Open and Close Data ask what their menu entries ask.
        if (K.Key == Qt::Key_F3) Prepare(K.Mods ? "&File/&Close Data" : "&File/&Open");
        QTest::keyClick(Keyboard(W), K.Key, K.Mods);
        // Events run after each key so that a window closed by it, as Alt+F3 may do, is really
        // deleted before the test below looks at it.
        ProcessEvents();
        if (!Alive || CurrentSeriesWindow() != &W) return;
    }
}

void Monkey::ClickCell(TSpreadF& W) {
    QWidget* View = W.StringGrid1->viewport();
    // Mostly the X and Y columns, where the data goes; now and then the Y
    // Fit column, the error columns or the empty area beyond the rows.
    int Col = Pick<int>({0, 0, 0, 0, 1, 1, 1, 1, 2});
    // The error columns, when the series has them, as often as Y.
    if (const int Columns = W.StringGrid1->model()->columnCount(); Columns > 3 && Chance(30))
        Col = Int(3, Columns - 1);
    // rowAt gives -1 where there is no row. No row at the top means an empty view, and row 0 is
    // tried; none at the bottom means the rows end inside the view, so the draw runs to the last
    // row of the model.
    const int Top = W.StringGrid1->rowAt(0), Bottom = W.StringGrid1->rowAt(View->height() - 1);
    const int Row =
        Top < 0 ? 0 : Int(Top, Bottom < 0 ? W.StringGrid1->model()->rowCount() - 1 : Bottom);
    QRect Place = W.StringGrid1->visualRect(W.StringGrid1->model()->index(Row, Col));
    // A cell without a place on the screen, and one click in twenty, falls on a random point of
    // the view instead, which may lie beyond the cells.
    if (!Place.isValid() || Chance(5))
        Place = QRect(Int(0, View->width() - 1), Int(0, View->height() - 1), 1, 1);
    const QPoint At = Place.center();
    const int Kind = Int(0, 9);
    // The cell is looked up from the point, not taken from Row and Col, since the point may be a
    // random one. Outside the cells the index is invalid, its column and row are -1, and the log
    // shows (0, 0).
    const QModelIndex Cell = W.StringGrid1->indexAt(At);
    Note(std::string(Kind < 6   ? "click"
                     : Kind < 8 ? "double-click"
                                : "shift-click") +
         " cell (" + std::to_string(Cell.column() + 1) + ", " + std::to_string(Cell.row() + 1) +
         ")");
    if (Kind < 6)
        QTest::mouseClick(View, Qt::LeftButton, Qt::NoModifier, At);
    else if (Kind < 8)
        QTest::mouseDClick(View, Qt::LeftButton, Qt::NoModifier, At);
    else
        QTest::mouseClick(View, Qt::LeftButton, Qt::ShiftModifier, At);
}

void Monkey::ContextMenu(TSpreadF& W) {
    // A right click reaches the grid through its viewport.
    QWidget* Grid = W.StringGrid1->viewport();
    const QPoint Inside(Int(5, 200), Int(5, 150));
    QContextMenuEvent Click(QContextMenuEvent::Mouse, Inside, Grid->mapToGlobal(Inside));
    QApplication::sendEvent(Grid, &Click);
    QMenu* Menu = nullptr;
    if (auto* Menus = W.findChild<TSeriesMenus*>(); Menus && Menus->PopupMenu1->isVisible())
        Menu = Menus->PopupMenu1;
    if (!Menu) {
        Note("context menu: none came up");
        return;
    }
    std::vector<MenuLeaf> Leaves;
    CollectLeaves(Menu, "context/", Leaves);
    // The popup is hidden before the command runs, as an open popup would hold the mouse and
    // keyboard that the command's own dialogs need. The entry is then triggered directly.
    Menu->hide();
    if (Leaves.empty()) return;
    const MenuLeaf& Leaf = Pick(Leaves);
    Note("context menu of series " + std::to_string(W.SeriesRecord().SeriesNumber) + " " +
         Text(Leaf.Path));
    Prepare(Leaf.Path);
    Leaf.Action->trigger();
}

void Monkey::TypeIntoMemo(TTextF& W) {
    QWidget* Memo = W.TextMemo;
    const int Kind = Int(0, 9);
    if (Kind < 6) {
        const QString Typed = Chance(50) ? TitleText() : JunkText();
        Note("type into text '" + Text(Typed) + "'");
        for (const QChar C : Typed)
            TypeCharacter(Memo, C);
        if (Chance(50)) QTest::keyClick(Memo, Qt::Key_Return);
    } else if (Kind < 8) {
        Note("select all text");
        QTest::keyClick(Memo, Qt::Key_A, Qt::ControlModifier);
    } else {
        Note("backspace in text");
        QTest::keyClick(Memo, Qt::Key_Backspace);
    }
}

void Monkey::ChangeWindowState() {
    const QList<QMdiSubWindow*> Windows = Frame().MdiArea()->subWindowList();
    if (Windows.isEmpty()) return;
    QMdiSubWindow* Window = Windows[Int(0, int(Windows.size()) - 1)];
    const int Kind = Int(0, 4);
    // Kind indexes the names and the switch alike, so both must keep one order.
    static const char* Names[] = {"minimize", "maximize", "restore", "resize", "activate"};
    Note(std::string(Names[Kind]) + " window '" + Text(Window->windowTitle()) + "'");
    switch (Kind) {
    case 0:
        Window->showMinimized();
        break;
    case 1:
        Window->showMaximized();
        break;
    case 2:
        Window->showNormal();
        break;
    case 3:
        // Only a window in its normal state has a frame to drag.
        if (!Window->isMinimized() && !Window->isMaximized())
            Window->resize(Int(40, 700), Int(40, 500));
        break;
    default:
        Frame().MdiArea()->setActiveSubWindow(Window);
        break;
    }
}

void Monkey::CloseBox() {
    const QList<QMdiSubWindow*> Windows = Frame().MdiArea()->subWindowList();
    if (Windows.isEmpty()) return;
    QMdiSubWindow* Window = Windows[Int(0, int(Windows.size()) - 1)];
    Note("close box of '" + Text(Window->windowTitle()) + "'");
    // The risk is worked out before the close: the question comes from inside close(), and
    // afterwards the window may be gone.
    ExpectLossQuestion(RiskOfClosing(Window));
    Window->close();
}

// One user action with its checks. What the prompts recorded in the last step is cleared first, so
// that the messages read at the end belong to this one; Fit_, AtRisk_ and LossMayBeAsked_ are
// reset for the same reason. The order after the action matters too: events, restart, log, queues,
// then the rules.
void Monkey::Step() {
    ScriptedPrompts& P = *Host_.Prompts;
    P.Messages.clear();
    P.OpenRequests.clear();
    P.SaveRequests.clear();
    P.PrintRequests.clear();
    P.SetupRequests.clear();
    P.StandardErrors.clear();
    P.Events.clear();
    P.Beeps = 0;
    SavesThisStep_ = 0;
    Fit_.reset();
    AtRisk_.clear();
    LossMayBeAsked_ = false;
    StepFailures_.clear();
    // The user comes back to the frame after a help window took the focus.
    if (QApplication::activeWindow() != Frame_) QApplication::setActiveWindow(Frame_);

    const std::string Where = [this] {
        if (TSpreadF* W = CurrentSeriesWindow())
            return "[series " + std::to_string(W->SeriesRecord().SeriesNumber) + "] ";
        if (CurrentTextWindow()) return std::string("[text] ");
        if (CurrentGraphWindow()) return std::string("[graph] ");
        return std::string("[frame] ");
    }();
    // Held back until the first Note of the step, which puts it before its own text. The window is
    // named now because the action may close it or activate another.
    Pending_ = "#" + std::to_string(Tally_.Steps) + " " + Where;
    Log_.SetCurrent(Pending_);

    const auto Start = std::chrono::steady_clock::now();
    TSpreadF* Series = CurrentSeriesWindow();
    TTextF* TextWindow = CurrentTextWindow();
    TGraphF* Graph = CurrentGraphWindow();
    // One roll shares out the actions. In a series window 0 to 27 types an entry, 28 to 37 presses
    // keys, 38 to 42 clicks and 43 to 45 opens the context menu; 93 and 94 close a window, 95 and
    // up change a window's state, and what remains goes to the menu bar.
    const int Roll = Int(0, 99);
    if (Series && Roll < 28)
        TypeCellEntry(*Series);
    else if (Series && Roll < 38)
        PressKeys(*Series);
    else if (Series && Roll < 43)
        ClickCell(*Series);
    else if (Series && Roll < 46)
        ContextMenu(*Series);
    else if (TextWindow && Roll < 40)
        TypeIntoMemo(*TextWindow);
    else if (Graph && Roll < 10) {
        Note("context menu of the graph");
        // The signal is emitted directly, as the widget would do on a right click, and the menu is
        // looked at only if it came up.
        emit Graph->Image1->customContextMenuRequested(QPoint(Int(0, 100), Int(0, 100)));
        if (QMenu* Menu = Graph->PopupMenu1; Menu->isVisible()) {
            std::vector<MenuLeaf> Leaves;
            CollectLeaves(Menu, "graph context/", Leaves);
            Menu->hide();
            if (!Leaves.empty()) {
                const MenuLeaf& Leaf = Pick(Leaves);
                Note("   " + Text(Leaf.Path));
                Prepare(Leaf.Path);
                Leaf.Action->trigger();
            }
        }
    } else if (Roll >= 95)
        ChangeWindowState();
    else if (Roll >= 93)
        CloseBox();
    else
        MenuCommand();
    // Deletes the windows the action closed; the test of AtRisk_ below relies on it.
    ProcessEvents();
    if (!Pending_.empty()) Note("");
    const auto Took = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - Start);
    if (Took.count() >= 200) Note("   took " + std::to_string(Took.count()) + " ms");

    // From here on Frame() may be a new or another frame, whose series the fit check below goes
    // through.
    if (!Frame_ || !Frame().isVisible()) Restart();

    std::string Shown;
    for (const std::string& Event : P.Events)
        Shown += (Shown.empty() ? "" : " ") + Event;
    if (!Shown.empty()) Note("   prompts: " + Shown);
    for (const auto& M : P.Messages)
        Note("   message '" + Text(M.Text.left(80)) + "'");
    for (const QString& Error : P.StandardErrors)
        Note("   error '" + Text(Error.left(80)) + "'");
    ClearPromptQueues();

    // The question about losing work comes when there is some, and only then.
    const bool Asked = std::any_of(P.Messages.begin(), P.Messages.end(), [](const auto& M) {
        return M.Text == QLatin1String("Possible data loss. Continue?");
    });
    if (Asked && !LossMayBeAsked_)
        StepFailures_.push_back("the data loss question came with nothing unsaved");
    // The pointers of AtRisk_ were set before the action. A null one now means that a window with
    // unsaved work was deleted in this step, which is a failure if no question was among the
    // messages.
    if (!Asked && std::any_of(AtRisk_.begin(), AtRisk_.end(),
                              [](const QPointer<QMdiSubWindow>& W) { return W.isNull(); }))
        StepFailures_.push_back("a window with unsaved work closed without a question");

    // Judges a fit dialog that was answered in this step. The series is looked up again by its
    // number, since its window may have closed, in which case nothing is compared. An accepted fit
    // must leave the chosen settings in force, a cancelled one those saved before it.
    if (Fit_) {
        const FitOutcome F = *Fit_;
        for (TSeriesForm* Window : Frame().SeriesList()) {
            tessel::Series& S = Window->SeriesRecord();
            if (S.SeriesNumber != F.SeriesNumber) continue;
            if (S.FitObj.Accurate != (F.Accepted ? F.ChosenAccurate : F.SavedAccurate))
                StepFailures_.push_back("the fit of series " + std::to_string(S.SeriesNumber) +
                                        " left the accurate solver " +
                                        (S.FitObj.Accurate ? "on" : "off"));
            if (S.FitObj.Weighted != (F.Accepted ? F.ChosenWeighted : F.SavedWeighted))
                StepFailures_.push_back("the fit of series " + std::to_string(S.SeriesNumber) +
                                        " left the weighting " +
                                        (S.FitObj.Weighted ? "on" : "off"));
            if (F.Accepted) {
                for (std::string& Broken : CheckAcceptedFit(S, F.Chosen))
                    StepFailures_.push_back(std::move(Broken));
            } else if ((S.FitObj.FitType != F.SavedFitType &&
                        // The fit in force could not be recomputed: none is left.
                        !(S.FitObj.FitType == FitNone && !S.FitPresent)) ||
                       S.Look.Style != F.SavedStyle) {
                StepFailures_.push_back(
                    "cancelled fit of series " + std::to_string(S.SeriesNumber) +
                    " left fit type " + std::to_string(S.FitObj.FitType) + " style " +
                    std::to_string(S.Look.Style) + ", before " + std::to_string(F.SavedFitType) +
                    " and " + std::to_string(F.SavedStyle));
            }
        }
    }
}

// ---- The round trip ------------------------------------------------------------------

QAction* Monkey::MenuEntry(const QString& Path) {
    // The whole path must match, ampersands included. Disabled entries inside a menu are not among
    // the leaves, so asking for one counts as a failure just like a missing one; the caller gets
    // null and has to stop.
    for (const MenuLeaf& Leaf : MenuBarLeaves(Frame().menuBar()))
        if (Leaf.Path == Path) return Leaf.Action;
    StepFailures_.push_back("round trip: the menu bar offers no " + Text(Path));
    return nullptr;
}

// Saves the first series as a data file, opens that file as a further series and compares the two.
// It needs at least one series, which RoundTrip has checked, and room for one more, without which
// it is skipped.
void Monkey::DataRoundTrip() {
    if (Frame().SeriesList().size() >= std::size_t(MaxSeries)) return;
    auto* Saved = qobject_cast<TSpreadF*>(Frame().SeriesList().front());
    Frame().MdiArea()->setActiveSubWindow(Saved);
    ProcessEvents();
    const int Number = Saved->SeriesRecord().SeriesNumber;
    Note("round trip: save series " + std::to_string(Number) + " as roundtrip.prn and open it");
    ScriptedPrompts& P = *Host_.Prompts;
    P.StandardErrors.clear();
    const QString Name = QDir(Host_.Folder).filePath("roundtrip.prn");
    P.SaveAnswers.push_back(FileChoice{Name, 1});
    P.Answers.push_back(MessageButton::Yes); // the overwrite question, when it is asked
    QAction* Save = MenuEntry("&File/&Save Data");
    if (!Save) return;
    Save->trigger();
    ProcessEvents();
    // The overwrite question comes only if the file was there already, so an unused Yes has to be
    // removed before it answers something else.
    P.Answers.clear();
    P.SaveAnswers.clear();
    if (!P.StandardErrors.empty()) {
        StepFailures_.push_back("round trip: saving data failed: " +
                                Text(P.StandardErrors.front()));
        return;
    }
    // The new series is found by its number, not by its place in the list: with 1 and 2 before and
    // 1, 2 and 3 after, it is 3. More or fewer than one new number is a failure.
    std::set<int> Before;
    for (const TSeriesForm* Window : Frame().SeriesList())
        Before.insert(Window->SeriesRecord().SeriesNumber);
    P.OpenAnswers.push_back(FileChoice{Name, 1});
    QAction* Open = MenuEntry("&File/&Open");
    if (!Open) return;
    Open->trigger();
    ProcessEvents();
    P.OpenAnswers.clear();
    std::vector<const TSeriesForm*> New;
    for (const TSeriesForm* Window : Frame().SeriesList())
        if (!Before.count(Window->SeriesRecord().SeriesNumber)) New.push_back(Window);
    if (New.size() != 1) {
        StepFailures_.push_back("round trip: the data file opened " + std::to_string(New.size()) +
                                " series");
        return;
    }
    QPointer<TSpreadF> Check(Saved);
    if (!Check) return;
    for (std::string& Difference :
         DataFileDifferences(Saved->SeriesRecord(), New.front()->SeriesRecord()))
        StepFailures_.push_back("round trip: " + Difference);
}

// Tests the data file and then the graph file. StepFailures_ must be empty on entry, because any
// failure in it is taken as one of this round trip and ends it. With no series there is nothing to
// save and the result is true.
bool Monkey::RoundTrip() {
    if (Frame().SeriesList().empty()) return true;
    ++Tally_.RoundTrips;
    DataRoundTrip();
    if (!StepFailures_.empty()) return false;
    ScriptedPrompts& P = *Host_.Prompts;
    P.StandardErrors.clear();
    Note("round trip: save and open roundtrip.gra");
    // The save command is looked for in the menus of a series or graph window; from a text window,
    // or with no window current, the first series is made active. The caption differs between the
    // two kinds, so the path below is chosen by the window.
    if (!CurrentSeriesWindow() && !CurrentGraphWindow()) {
        Frame().MdiArea()->setActiveSubWindow(Frame().SeriesList().front());
        ProcessEvents();
    }
    const QString Name = QDir(Host_.Folder).filePath("roundtrip.gra");
    P.SaveAnswers.push_back(FileChoice{Name, 1});
    P.Answers.push_back(MessageButton::Yes); // the overwrite question, when it is asked
    QAction* Save = MenuEntry(CurrentGraphWindow() ? "&File/&Save Graph" : "&File/Save &Graph");
    if (!Save) return false;
    Save->trigger();
    ProcessEvents();
    P.Answers.clear();
    P.SaveAnswers.clear();
    if (!P.StandardErrors.empty()) {
        StepFailures_.push_back("round trip: saving failed: " + Text(P.StandardErrors.front()));
        return false;
    }
    // Taken before the file is opened, as opening replaces the series that the expected picture is
    // made from.
    const ProgramPicture Expected = PictureAfterReopen(Frame());
    // A file cut short, for later Opens: the series read before the cut stay.
    QFile Whole(Name), Cut(QDir(Host_.Folder).filePath("cut.gra"));
    if (Whole.open(QIODevice::ReadOnly) && Cut.open(QIODevice::WriteOnly)) {
        const QByteArray Bytes = Whole.readAll();
        // Keeps between one and nine tenths of the file: with 1000 bytes and a draw of 3 the first
        // 300 are written.
        Cut.write(Bytes.left(Bytes.size() * Int(1, 9) / 10));
    }

    P.OpenAnswers.push_back(FileChoice{Name, 2});
    P.Answers.push_back(MessageButton::Yes);
    QAction* Open = MenuEntry("&File/&Open");
    if (!Open) return false;
    Open->trigger();
    ProcessEvents();
    P.Answers.clear();
    P.OpenAnswers.clear();
    for (const std::string& Difference : Differences(Expected, PictureOf(Frame())))
        StepFailures_.push_back("round trip: " + Difference);
    return StepFailures_.empty();
}

// ---- Rules ----------------------------------------------------------------------------

bool Monkey::Check(const char* When) {
    // Works on a copy and leaves StepFailures_ as it is; Step and Run empty it. The rules are
    // checked in all open frames, not just the one in use, and a failure elsewhere is marked with
    // the number of its frame.
    std::vector<std::string> Broken = StepFailures_;
    Log_.SetCurrent(std::string("checking the rules ") + When + " step " +
                    std::to_string(Tally_.Steps));
    const std::vector<TMDIMainF*> Frames = AllFrames();
    for (std::size_t I = 0; I < Frames.size(); ++I)
        for (std::string& Rule : CheckInvariants(*Frames[I]))
            Broken.push_back(Frames.size() > 1 && Frames[I] != Frame_
                                 ? "frame " + std::to_string(I + 1) + ": " + Rule
                                 : std::move(Rule));
    Log_.SetCurrent("");
    // A failure recorded by a test macro anywhere else also ends the run. The report then may list
    // no rule, but still shows the seed, the step and the last log lines.
    if (Broken.empty() && !::testing::Test::HasFailure()) return true;
    std::string Report;
    for (const std::string& Rule : Broken)
        Report += "  " + Rule + "\n";
    ADD_FAILURE() << "command monkey, seed " << Log_.Seed() << ", " << When << " step "
                  << Tally_.Steps << ":\n"
                  << Report << Log_.Recent();
    return false;
}

// Sets up the surroundings, runs up to Steps steps until a check fails, and puts the surroundings
// back. A RoundTripEvery of 0 or less leaves out the round trips between steps but not the final
// one. The result tells whether all checks held.
bool Monkey::Run(int Steps, int RoundTripEvery) {
    MonkeyLog::ReportCrashesOf(&Log_);
    MonkeyWatchdog Watchdog(Log_, 120);
    EventCounter Events(Log_);
    qApp->installEventFilter(&Events);
    const bool QuitOnClose = QApplication::quitOnLastWindowClosed();
    // A step may close the last window; with this setting on, Qt would then ask the application to
    // quit in the middle of the run. The old value is put back at the end.
    QApplication::setQuitOnLastWindowClosed(false);
    OtherMessages = qInstallMessageHandler(QuietPlatformMessages);
    QPrinter& Printer = ProgramPrinter();
    Printer.setOutputFileName(QDir(Host_.Folder).filePath("printed.pdf"));
    WriteFixtures();
    Frame_ = &Host_.StartProgram();
    ModalPoll_->start();

    bool Kept = Check("before");
    const auto Start = std::chrono::steady_clock::now();
    while (Kept && Tally_.Steps < Steps) {
        Events.Restart();
        ChooseFrame();
        // What the step records must undo to this and redo to what it made.
        const TUndoHistory& History = Frame_->Doc().History;
        // With a cell editor open, the text in it is half way between entry and record, so such a
        // step is left out of the undo check and no picture is made.
        const bool Settled = !AnyEditorOpen(*Frame_);
        const std::string Before = Settled ? ChartPicture(*Frame_) : std::string();
        const std::uint64_t Recorded = History.Recorded(), Moved = History.Moved(),
                            Cleared = History.Cleared();
        const TMDIMainF* Was = Frame_;
        Step();
        ++Tally_.Steps;
        // Fetched again because the step may have closed the old frame, and History with it. If
        // Frame_ is now another one, New means nothing; the comparison with Was, which is not
        // dereferenced, then rules it out.
        const TUndoHistory& Now = Frame_->Doc().History;
        const std::uint64_t New = Now.Recorded() - Recorded;
        // The step can be taken back as a whole only if all its records are still in the undo list
        // and nothing else touched the history. With Recorded going from 10 to 12 and at least two
        // entries to undo, two undos must give Before and two redos the present picture.
        if (Settled && Frame_ == Was && New > 0 && New <= Now.UndoCount() && !Now.CanRedo() &&
            Now.Moved() == Moved && Now.Cleared() == Cleared && !AnyEditorOpen(*Frame_)) {
            ++Tally_.UndoChecks;
            for (std::string& Rule :
                 CheckUndoRedo(*Frame_, int(New), Before, ChartPicture(*Frame_)))
                StepFailures_.push_back(std::move(Rule));
        }
        // A long run says how far it has come.
        if (Steps >= 20000 && Tally_.Steps % 10000 == 0) {
            const double Seconds =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
            std::printf("command monkey, seed %u: %d steps, %.0f steps/s\n", Log_.Seed(),
                        Tally_.Steps, Tally_.Steps / Seconds);
            std::fflush(stdout);
        }
        Kept = Check("after");
        if (Kept && RoundTripEvery > 0 && Tally_.Steps % RoundTripEvery == 0) {
            StepFailures_.clear();
            RoundTrip();
            Kept = Check("in the round trip after");
        }
        // Comes once per round, so a step shares its time with the checks and the round trip that
        // follow it.
        Watchdog.Beat();
    }
    // After a failed check the program is left as it was found, without a further save and open on
    // top.
    if (Kept) {
        StepFailures_.clear();
        RoundTrip();
        Kept = Check("in the final round trip after");
    }

    // The timer, the filter and the crash report refer to this object or to locals of this
    // function, so they are stopped or detached before it returns.
    ModalPoll_->stop();
    qApp->removeEventFilter(&Events);
    Printer.setOutputFileName(QString());
    QApplication::setQuitOnLastWindowClosed(QuitOnClose);
    qInstallMessageHandler(OtherMessages);
    MonkeyLog::ReportCrashesOf(nullptr);
    return Kept;
}

} // namespace tessel::ui::test
