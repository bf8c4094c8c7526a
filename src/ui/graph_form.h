#pragma once

#include "ui/child_form.h"
#include "ui/help_topics.h"

namespace tessel::ui {

// The graph window as the frame sees it: the one child that draws the chart.
// The frame's GraphForm names it while it exists.
class TGraphForm : public TChildForm {
    Q_OBJECT

public:
    explicit TGraphForm(TMDIMainF& Main, int HelpContext = TopicGraph);
    ~TGraphForm() override;

    // Draws the whole chart afresh from the settings and the series.
    virtual void RedrawGraph() = 0;
};

} // namespace tessel::ui
