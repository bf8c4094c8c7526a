#pragma once

#include "session_snapshot.h"

#include <string>

namespace tessel {

// The caption of a text window that has no file yet.
inline constexpr const char* NoNameText = "NoName.txt";

// What an offer to recover a snapshot names, as a reader takes it in: the
// chart and the texts that hold unsaved work (everything, should nothing be
// marked unsaved), joined "A, B and C". The chart is its graph file's name,
// else "an unsaved chart", followed by " with " and the data files its series
// came from; a text is its file's name, else "a new text" ("2 new texts").
std::string RecoveredWorkNames(const SnapshotManifest& Manifest);

} // namespace tessel
