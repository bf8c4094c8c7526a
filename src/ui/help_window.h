#pragma once

#include "ui/help_topics.h"

#include <QUrl>
#include <QWidget>
#include <vector>

class QTextBrowser;
class QToolButton;

namespace tessel::ui {

// The help topics the program opens (HelpTopicId), each a page of the help.
const std::vector<int>& HelpTopics();
bool HelpTopicExists(int Topic);
// The page of Topic; the contents page for a topic without one.
QUrl HelpTopicUrl(int Topic);

// The help window: the program's help pages with their links, a Contents
// button and the way back and forward.
class THelpF : public QWidget {
    Q_OBJECT

public:
    explicit THelpF(QWidget* Parent = nullptr);

    void ShowTopic(int Topic);
    // The topic of the page shown; 0 for a page that is none.
    int Topic() const;

    QTextBrowser* Browser = nullptr;
    QToolButton* ContentsButton = nullptr;
    QToolButton* BackButton = nullptr;
    QToolButton* ForwardButton = nullptr;

private:
    void SourceChanged();
};

// Opens the help window at Topic and brings it to the front. While a modal
// dialog is shown the help window belongs to it, so that it can be used.
void ShowHelp(int Topic);
// The help window, if one was opened and is still there.
THelpF* HelpWindow();
void CloseHelpWindow();

// Makes F1 open the help topic of what has the focus: the item of an open
// menu, else the focused widget or the nearest of its parents with a topic.
void InstallHelpKey();

} // namespace tessel::ui
