#pragma once

#include "core/series.h"
#include "ui/child_form.h"
#include "ui/help_topics.h"

namespace tessel {
class Series;
}

namespace tessel::ui {

// A series window as the frame and the rest of the program see it: a child
// that shows one series of the frame's document. It joins the frame's
// SeriesList when it is made and leaves it when it is destroyed (or earlier,
// by LeaveSeriesList, when its destruction redraws the graph without it);
// its series goes from the document with it. The creator sorts the list
// afterwards.
class TSeriesForm : public TChildForm {
    Q_OBJECT

public:
    TSeriesForm(TMDIMainF& Main, Series& Record, int HelpContext = TopicSeries);
    ~TSeriesForm() override;

    Series& SeriesRecord() { return *Record_; }
    const Series& SeriesRecord() const { return *Record_; }

    void LeaveSeriesList();
    // The document took the series away (undo of the command that made
    // it): the window leaves at once and is destroyed once its events are
    // done, without looking at the series again.
    void SeriesTakenAway();

    // The series' cells, or its record, changed behind the window (undo,
    // redo): it shows them again.
    virtual void SeriesCellsChanged() {}
    virtual void SeriesRecordChanged() {}
    // The history moved on: menu entries and marks follow.
    virtual void UpdateUndoItems() { SetUnsavedMark(SeriesRecord().ChangedSinceSaved()); }
    // Whether closing the window would lose work: the series as no file
    // holds it.
    virtual bool HoldsUnsavedWork() const { return SeriesRecord().ChangedSinceSaved(); }

protected:
    // The series is closed in the document (its number free again); the
    // window must not look at it afterwards.
    void CloseSeriesRecord();

private:
    Series* Record_;
    bool Closed_ = false;
};

} // namespace tessel::ui
