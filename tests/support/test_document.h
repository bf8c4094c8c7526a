#pragma once

#include "core/document.h"

namespace tessel::test {

// The chart a test works on: made anew by NewTestDocument, which the
// fixtures of every layer call in their set-up, so no test sees another's
// settings or series numbers.
TDocument& Doc();
void NewTestDocument();

} // namespace tessel::test

namespace tessel {
// Every test namespace inside tessel sees them unqualified.
using test::Doc;
using test::NewTestDocument;
} // namespace tessel
