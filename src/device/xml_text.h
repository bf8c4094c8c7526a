#pragma once

#include <QString>

namespace tessel {

// Text with every character that XML 1.0 cannot hold left out: the controls
// U+0000..U+001F but tab and line feed, the non-characters U+FFFE and U+FFFF
// and surrogates without their partner. A title typed or read from a file
// may hold any of them, and one of them makes a whole SVG file unreadable.
QString XmlSafeText(const QString& Text);

} // namespace tessel
