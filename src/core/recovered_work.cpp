/*
 * Words the offer to recover a snapshot from its manifest, which is only read. The unsaved marks
 * decide which parts count; the chart comes first, then texts with a file in manifest order, then
 * the count of new ones, and the collected names are joined into one phrase.
 */
#include "recovered_work.h"

#include "graph_settings.h"
#include "series.h"

#include <algorithm>
#include <filesystem>
#include <vector>

namespace tessel {

namespace {

std::string NameOf(const std::string& FileName) {
    const std::string Name = std::filesystem::path(FileName).filename().string();
    // A path ending in a slash has an empty filename part, so the whole string stands in.
    return Name.empty() ? FileName : Name;
}

std::string JoinAsList(const std::vector<std::string>& Items) {
    std::string Text;
    for (std::size_t I = 0; I < Items.size(); ++I) {
        // Of three items, I = 1 gets ", " and I = 2 gets " and "; an empty list gives an empty
        // string.
        if (I > 0) Text += I + 1 == Items.size() ? " and " : ", ";
        Text += Items[I];
    }
    return Text;
}

std::string ChartName(const SnapshotManifest& Manifest) {
    if (Manifest.GraphFileName != NoNameGraph && !Manifest.GraphFileName.empty())
        return NameOf(Manifest.GraphFileName);
    std::vector<std::string> DataFiles;
    for (const SnapshotSeries& S : Manifest.Series) {
        if (S.DataFileName == NoNameData || S.DataFileName.empty()) continue;
        const std::string Name = NameOf(S.DataFileName);
        // Compares bare names, so same-named files from different folders appear once, in
        // first-seen order.
        if (std::find(DataFiles.begin(), DataFiles.end(), Name) == DataFiles.end())
            DataFiles.push_back(Name);
    }
    return DataFiles.empty() ? "an unsaved chart"
                             : "an unsaved chart with " + JoinAsList(DataFiles);
}

} // namespace

std::string RecoveredWorkNames(const SnapshotManifest& Manifest) {
    const bool ChartUnsaved =
        Manifest.GraphUnsaved || std::any_of(Manifest.Series.begin(), Manifest.Series.end(),
                                             [](const SnapshotSeries& S) { return S.Unsaved; });
    const bool TextUnsaved = std::any_of(Manifest.Texts.begin(), Manifest.Texts.end(),
                                         [](const SnapshotText& T) { return T.Unsaved; });
    const bool Everything = !ChartUnsaved && !TextUnsaved;

    std::vector<std::string> Names;
    // In the Everything case GraphUnsaved is false, so a chart without series goes unnamed.
    if ((ChartUnsaved || Everything) && (!Manifest.Series.empty() || Manifest.GraphUnsaved))
        Names.push_back(ChartName(Manifest));
    int NewTexts = 0;
    for (const SnapshotText& T : Manifest.Texts) {
        if (!T.Unsaved && !Everything) continue;
        if (T.FileName == NoNameText || T.FileName.empty())
            ++NewTexts;
        else
            Names.push_back(NameOf(T.FileName));
    }
    if (NewTexts == 1) Names.push_back("a new text");
    if (NewTexts > 1) Names.push_back(std::to_string(NewTexts) + " new texts");
    return JoinAsList(Names);
}

} // namespace tessel
