/*
 * Builds the fonts by family name with heights in pixels, and registers substitutes that Qt uses
 * when a named family is not installed.
 */
#include "ui/fonts.h"

#include <QFontDatabase>
#include <QStringList>

namespace tessel::ui {

void InstallFontStandIns() {
    QFont::insertSubstitutions(QString::fromLatin1(FormFontName),
                               {QStringLiteral("Liberation Sans"), QStringLiteral("Arial")});
    QFont::insertSubstitution(QString::fromLatin1(MemoFontName), QStringLiteral("Liberation Sans"));
    QFont::insertSubstitution(QString::fromLatin1(PaperFontName),
                              QStringLiteral("Liberation Sans Narrow"));
    QFont::insertSubstitution(QString::fromLatin1(GraphFallbackFontName),
                              QStringLiteral("Liberation Serif"));
}

bool FontFamilyInstalled(const QString& Family) {
    return QFontDatabase::families().contains(Family, Qt::CaseInsensitive);
}

QString ScreenGraphFontName(bool GraphFontPresent) {
    return QString::fromLatin1(GraphFontPresent ? GraphFontName : GraphFallbackFontName);
}

QFont FontByName(const QString& Family, int PixelHeight, FontWeight Weight) {
    QFont Font(Family);
    Font.setPixelSize(PixelHeight);
    Font.setBold(Weight == FontWeight::Bold);
    return Font;
}

QFont PrinterFontFor(const QFont& ScreenFont) {
    QFont Font(ScreenFont);
    // A pixel height would shrink on a printer's fine dots, so it becomes points at 96 pixels per
    // inch: 16 pixels give 12 points. A font sized in points reports a pixel size of -1 and stays
    // unchanged.
    if (ScreenFont.pixelSize() > 0) Font.setPointSizeF(ScreenFont.pixelSize() * 72.0 / 96.0);
    return Font;
}

} // namespace tessel::ui
