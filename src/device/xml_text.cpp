/*
 * Copies the text in one pass, keeping surrogates only as whole pairs and testing other UTF-16
 * units singly.
 */
#include "xml_text.h"

namespace tessel {

namespace {

bool XmlCharacter(char16_t C) {
    // Carriage return fails too, so CR LF comes out as LF.
    if (C < 0x20) return C == u'\t' || C == u'\n';
    return C != 0xFFFE && C != 0xFFFF;
}

} // namespace

QString XmlSafeText(const QString& Text) {
    QString Safe;
    Safe.reserve(Text.size());
    const qsizetype N = Text.size();
    for (qsizetype I = 0; I < N; ++I) {
        const QChar C = Text[I];
        if (C.isHighSurrogate()) {
            if (I + 1 < N && Text[I + 1].isLowSurrogate()) {
                Safe += C;
                // Steps past the low half, which the next turn would otherwise drop as unpaired.
                Safe += Text[++I];
            }
            continue;
        }
        if (C.isLowSurrogate()) continue;
        if (XmlCharacter(C.unicode())) Safe += C;
    }
    return Safe;
}

} // namespace tessel
