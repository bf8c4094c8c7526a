/*
 * Carries the frame's geometry from one run to the next as the byte array Qt makes of it, with a
 * centred default.
 */
#include "ui/frame_place.h"

#include "ui/user_settings.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace tessel::ui {

namespace {
const QString PlaceKey = QStringLiteral("Frame/Geometry");
}

QRect FirstStartPlace(const QRect& Available) {
    // Whole-number arithmetic: an available area of 1920 x 1040 gives 1536 x 832.
    const QSize Size(Available.width() * 8 / 10, Available.height() * 8 / 10);
    QRect Place(QPoint(0, 0), Size);
    Place.moveCenter(Available.center());
    return Place;
}

void RestoreFramePlace(QWidget& Frame) {
    const QByteArray Stored = UserSettings().value(PlaceKey).toByteArray();
    // Either an empty value or data that Qt refuses leads on to the default place.
    if (!Stored.isEmpty() && Frame.restoreGeometry(Stored)) return;
    const QScreen* Screen = Frame.screen() ? Frame.screen() : QGuiApplication::primaryScreen();
    if (!Screen) return;
    const QRect Place = FirstStartPlace(Screen->availableGeometry());
    Frame.resize(Place.size());
    Frame.move(Place.topLeft());
}

void SaveFramePlace(const QWidget& Frame) {
    QSettings Settings = UserSettings();
    Settings.setValue(PlaceKey, Frame.saveGeometry());
}

} // namespace tessel::ui
