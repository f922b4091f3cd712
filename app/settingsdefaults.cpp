/*
 * Builds the byte strings a first start hands to QWidget::restoreGeometry and
 * QMainWindow::restoreState, field by field in the order those functions read them. The stream
 * versions and byte order are fixed, so the bytes do not depend on the Qt version in use. The
 * overloads taking a screen width encode anew at each call, the others keep one value, for the
 * geometries that of a 1920-pixel screen.
 */
#include "app/settingsdefaults.h"

#include <QDataStream>
#include <QIODevice>
#include <QSize>
#include <Qt>

QByteArray encodeGeometry(const SavedGeometry &geometry)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream.setVersion(QDataStream::Qt_4_0);
    stream.setByteOrder(QDataStream::BigEndian);
    const quint32 magic = 0x01D9D0CB;
    const quint16 major = 3;
    const quint16 minor = 0;
    // The sizes add up to 66 bytes: 8 for the header, 16 for each of three rectangles, 4 for each
    // of two integers and 1 for each flag. Without the quint8 casts a flag would take four bytes.
    stream << magic << major << minor << geometry.frame << geometry.normal << geometry.screen
           << quint8(geometry.maximized ? Qt::WindowMaximized : 0)
           << quint8(geometry.fullScreen ? Qt::WindowFullScreen : 0) << geometry.screenWidth
           << geometry.geometry;
    return bytes;
}

namespace {

QByteArray encodeEmptyMainWindowState()
{
    // Markers of the toolkit's main-window state format.
    const qint32 stateMarker = 255;
    const qint32 version = 0;
    const quint8 dockMarker = 253;
    const qint32 dockAreas = 0;
    const QSize central(2, 651);
    const qint32 top = 0x4;    // Qt::TopDockWidgetArea
    const qint32 bottom = 0x8; // Qt::BottomDockWidgetArea
    const quint8 toolBarMarker = 252;
    const qint32 toolBarLines = 0;

    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream.setVersion(QDataStream::Qt_5_0);
    stream.setByteOrder(QDataStream::BigEndian);
    // The four areas say which dock area owns each corner: top left, top right, bottom left,
    // bottom right. With both counts at 0, no dock or tool bar entries follow.
    stream << stateMarker << version << dockMarker << dockAreas << central << top << top << bottom
           << bottom << toolBarMarker << toolBarLines;
    return bytes;
}

} // namespace

namespace SettingsDefaults {

QByteArray appGeometry(int screenWidth)
{
    return encodeGeometry({QRect(63, 85, 498, 622), QRect(71, 115, 482, 584), 0, false, false,
                           screenWidth, QRect(71, 115, 482, 584)});
}

QByteArray simulationGeometry(int screenWidth)
{
    // The frame starts at x = 561, where the main window's frame ends (63 + 498), so the two stand
    // side by side.
    return encodeGeometry({QRect(561, 101, 644, 500), QRect(569, 131, 628, 462), 0, false, false,
                           screenWidth, QRect(569, 131, 628, 462)});
}

const QByteArray &appGeometry()
{
    static const QByteArray value = appGeometry(1920);
    return value;
}

const QByteArray &simulationGeometry()
{
    static const QByteArray value = simulationGeometry(1920);
    return value;
}

const QByteArray &appState()
{
    static const QByteArray value = encodeEmptyMainWindowState();
    return value;
}

} // namespace SettingsDefaults
