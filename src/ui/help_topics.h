#pragma once

namespace tessel::ui {

// The help topics the program opens, each a page of the help
// (help/topicN.html). The numbers name the pages, so they stay as they are;
// a help context is one of them, or 0 for none.
enum HelpTopicId : int {
    TopicContents = 100,
    TopicOverview = 200,
    TopicGettingStarted = 300,
    TopicSeries = 400,
    TopicFiles = 500,
    TopicGraph = 550,
    TopicGrid = 700,
    TopicWindows = 800,
    TopicTitles = 900,
    TopicLogScale = 1000,
    TopicMath = 1100,
    TopicPreferences = 1200,
    TopicPrinting = 1300,
    TopicRegression = 1400,
    TopicScale = 1500,
};

} // namespace tessel::ui
