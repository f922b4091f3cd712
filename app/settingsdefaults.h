#ifndef KLIMORA_SETTINGSDEFAULTS_H
#define KLIMORA_SETTINGSDEFAULTS_H

// What a first start restores: window places in the toolkit's own formats.
// Plain code: no widget headers.

#include <QByteArray>
#include <QRect>

struct SavedGeometry
{
    QRect frame;
    QRect normal;
    qint32 screen;
    bool maximized;
    bool fullScreen;
    qint32 screenWidth;
    QRect geometry;
};

// The 66-byte value of QWidget::saveGeometry, format version 3.0. Like the
// toolkit, the two flags are stored as their window-state bits (2 and 4).
QByteArray encodeGeometry(const SavedGeometry &geometry);

namespace SettingsDefaults {
const QByteArray &appGeometry();        // "AppPos"
const QByteArray &simulationGeometry(); // "SimPos"
const QByteArray &appState();           // "AppState", 42 bytes as QMainWindow::saveState(0)
// The same geometries recorded on a screen of the given width: the toolkit
// refuses to restore a geometry recorded on a screen much wider or narrower
// than the one it restores on (the recorded 1920 against 1280 or 1366
// logical pixels), and the first start must take the default on every
// screen and at every scale.
QByteArray appGeometry(int screenWidth);
QByteArray simulationGeometry(int screenWidth);
} // namespace SettingsDefaults

#endif
