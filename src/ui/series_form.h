#pragma once

#include "ui/child_form.h"

namespace tessel {
class Series;
}

namespace tessel::ui {

// A series window as the frame and the rest of the program see it: a child
// that owns one series record. It joins the frame's SeriesList when it is
// made and leaves it when it is destroyed (or earlier, by LeaveSeriesList,
// when its destruction redraws the graph without it). The creator sorts the
// list afterwards.
class TSeriesForm : public TChildForm {
    Q_OBJECT

public:
    explicit TSeriesForm(TMDIMainF& Main, int HelpContext = 400);
    ~TSeriesForm() override;

    virtual Series& SeriesRecord() = 0;
    virtual const Series& SeriesRecord() const = 0;

    void LeaveSeriesList();
};

} // namespace tessel::ui
