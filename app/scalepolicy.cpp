/*
 * Settles how Qt will scale on X11 by setting its environment variables, which Qt reads when the
 * application object is created, so applyScalePolicy has to run before that. It gathers a
 * ScaleInputs in stages and stops as soon as the user's own variables, the platform or an
 * unreachable server rule out a change. missingServerScale and useExactScale then judge the
 * gathered values alone. At most one outcome follows: an explicit scale factor, or scaling off
 * with a fixed font resolution.
 */
#include "app/scalepolicy.h"

#include "app/toolkitcompat.h"
#include "app/x11resolution.h"

#include <QList>
#include <QtGlobal>

namespace {

// Where the toolkit's factor is taken as exactly 1.
constexpr double LowestExactFactor = 0.9;
constexpr double HighestExactFactor = 1.1;
constexpr double BaseDpi = 96;

// Every variable by which the user or the desktop tells the toolkit how to
// scale, in Qt 5 and Qt 6.
const char *const userScalingVariables[] = {
    "QT_SCALE_FACTOR",     "QT_SCREEN_SCALE_FACTORS",         "QT_ENABLE_HIGHDPI_SCALING",
    "QT_FONT_DPI",         "QT_AUTO_SCREEN_SCALE_FACTOR",     "QT_DEVICE_PIXEL_RATIO",
    "QT_USE_PHYSICAL_DPI", "QT_SCALE_FACTOR_ROUNDING_POLICY",
};

// The value given to a command-line option of the toolkit ("-platform xcb",
// also with two dashes); empty where it is not given.
QByteArray optionValue(int argc, char **argv, const char *name)
{
    const QByteArray option = QByteArray("-") + name;
    // The last argument is not tried as an option, because no value could follow it. The first
    // match wins.
    for (int i = 1; i + 1 < argc; ++i) {
        QByteArray argument(argv[i]);
        if (argument.startsWith("--"))
            argument.remove(0, 1);
        if (argument == option)
            return QByteArray(argv[i + 1]);
    }
    return QByteArray();
}

} // namespace

double reportedDpi(const ScaleInputs &inputs)
{
    if (inputs.xftDpi > 0)
        return inputs.xftDpi;
    return inputs.screenDpi > 0 ? inputs.screenDpi : 0;
}

bool useExactScale(const ScaleInputs &inputs)
{
    if (inputs.userSetScaling || !inputs.x11)
        return false;
    // The limits are inclusive and span 86.4 to 105.6 dpi: 100 dpi (1.04) counts as exact, 120 dpi
    // (1.25) does not. An unknown resolution gives 0 and falls below the range.
    const double factor = reportedDpi(inputs) / BaseDpi;
    return factor >= LowestExactFactor && factor <= HighestExactFactor;
}

double missingServerScale(const ScaleInputs &inputs, bool toolkitReadsScreenDpi)
{
    // With Xft.dpi unset, useExactScale judges the same screenDpi that is returned as a factor
    // below: 144 dpi gives 1.5, while 100 dpi gives 0 and is left to the exact scale.
    if (toolkitReadsScreenDpi || inputs.userSetScaling || !inputs.x11 || inputs.xftDpi > 0 ||
        inputs.screenDpi <= 0 || useExactScale(inputs))
        return 0;
    return inputs.screenDpi / BaseDpi;
}

int parseXftDpi(const QByteArray &resources)
{
    int dpi = 0;
    const QList<QByteArray> lines = resources.split('\n');
    for (const QByteArray &line : lines) {
        const int colon = line.indexOf(':');
        if (colon < 0 || line.left(colon) != "Xft.dpi")
            continue;
        bool ok = false;
        // toInt skips blanks around the number. A later line that is no number leaves the earlier
        // value, but a later zero or negative one replaces it and makes the result 0.
        const int value = line.mid(colon + 1).toInt(&ok);
        if (ok)
            dpi = value;
    }
    return dpi > 0 ? dpi : 0;
}

double screenDpi(int widthPixels, int widthMillimetres)
{
    if (widthPixels <= 0 || widthMillimetres <= 0)
        return 0;
    // 25.4 millimetres make an inch: 1920 pixels across 508 mm are 96 dpi.
    return 25.4 * widthPixels / widthMillimetres;
}

bool willRunOnX11(const QByteArray &platformArgument, const QByteArray &qpaPlatform,
                  const QByteArray &sessionType, const QByteArray &waylandDisplay,
                  const QByteArray &display)
{
    const QByteArray requested = !platformArgument.isEmpty() ? platformArgument : qpaPlatform;
    if (!requested.isEmpty()) {
        // The list is split before the options are cut off, so "xcb:name;wayland" gives "xcb".
        QByteArray first = requested.split(';').first();
        const int options = first.indexOf(':');
        if (options >= 0)
            first.truncate(options);
        return first.trimmed() == "xcb";
    }
    if (sessionType == "wayland" || !waylandDisplay.isEmpty())
        return false;
    return !display.isEmpty();
}

void applyScalePolicy(int argc, char **argv)
{
    ScaleInputs inputs;
    // A variable that is set but empty counts as not set.
    for (const char *variable : userScalingVariables)
        inputs.userSetScaling = inputs.userSetScaling || !qEnvironmentVariableIsEmpty(variable);
    if (inputs.userSetScaling)
        return;
    const QByteArray displayArgument = optionValue(argc, argv, "display");
    inputs.x11 = willRunOnX11(optionValue(argc, argv, "platform"), qgetenv("QT_QPA_PLATFORM"),
                              qgetenv("XDG_SESSION_TYPE"), qgetenv("WAYLAND_DISPLAY"),
                              displayArgument.isEmpty() ? qgetenv("DISPLAY") : displayArgument);
    if (!inputs.x11)
        return;
    const X11Resolution x11 = readX11Resolution(displayArgument);
    if (!x11.connected)
        return;
    inputs.xftDpi = parseXftDpi(x11.resources);
    inputs.screenDpi = screenDpi(x11.widthPixels, x11.widthMillimetres);
    // A factor of 0 means nothing is missing and skips this branch; 1.5 is written as "1.5000".
    if (const double factor = missingServerScale(inputs, toolkitReadsScreenDpi)) {
        qputenv("QT_SCALE_FACTOR", QByteArray::number(factor, 'f', 4));
        return;
    }
    if (!useExactScale(inputs))
        return;
    // Scaling off alone would still draw 9-point text at the screen's own
    // resolution (13 pixels high at 100 dpi instead of 12).
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    qputenv("QT_FONT_DPI", "96");
}
