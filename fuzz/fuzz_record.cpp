// Feeds arbitrary bytes through everything that reads outside input: a file
// chosen in the open dialog (size test, signature test, decoding into the
// values the form receives) and a stored "Settings" value.
#include "params/intervalrules.h"
#include "params/parameterfile.h"
#include "params/parameterset.h"
#include "params/recordvalues.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

namespace {

// What the form's widgets make of a decoded value: the nearest end of their range.
int clampTo(int value, int low, int high)
{
    return value < low ? low : (value > high ? high : value);
}

void spreadOverForm(const ParameterSet &record)
{
    const LoggerSettings values = recordSettings(record);
    const LoggerStart start = recordStart(record);
    if (start.date.isValid() && start.date.year() < 1999)
        std::abort();
    IntervalParts parts{clampTo(values.hours, 0, 2), clampTo(values.minutes, 0, 59),
                        clampTo(values.seconds, 0, 59)};
    parts = coupleInterval(parts);
    // The form never keeps 0:00:00; it offers one second instead.
    if (intervalSeconds(parts) == 0)
        parts.seconds = 1;
    const int seconds = intervalSeconds(parts);
    if (seconds < 1 || seconds > 7200)
        std::abort();
    const VolumeEstimate estimate = estimateVolume(static_cast<quint32>(seconds));
    if (volumeHintText(estimate).isEmpty())
        std::abort();
    // Collecting the form again must give a record that reads back the same way.
    const ParameterSet again = settingsToRecord(values, start);
    if (!hasSignature(again) || recordSettings(again).name != values.name.left(47))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<int>(size));

    // The stored settings value.
    spreadOverForm(storedParameterSet(bytes));

    // The open path, through a real file.
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("input.dat"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        std::abort();
    file.write(bytes);
    file.close();
    ParameterSet record = defaultParameterSet();
    const FileStatus status = readParameterFile(path, &record);
    const bool shouldAccept = size == 512 && hasSignature(bytes);
    if (status.ok() != shouldAccept)
        std::abort();
    if (status.ok())
        spreadOverForm(record);
    return 0;
}
