// Feeds arbitrary INI text through what the main window takes from its
// settings file, stores those values over that text as closing does and
// reads the file back.
#include "app/settingsstore.h"
#include "params/currentfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

namespace {

void checkRecentFiles(const QStringList &recent)
{
    if (recent.size() > RecentFiles::Limit)
        std::abort();
    for (int index = 0; index < recent.size(); ++index) {
        if (!QFileInfo(recent[index]).isAbsolute() || recent.indexOf(recent[index]) != index)
            std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray ini(reinterpret_cast<const char *>(data), static_cast<int>(size));
    WindowSettings defaults;
    defaults.appPos = "Fenster";
    defaults.appState = "Zustand";
    defaults.simPos = "Simulation";
    defaults.record = "Satz";
    defaults.projectDir = QStringLiteral("/home/benutzer");

    const WindowSettings read = windowSettingsFromIni(ini, defaults);
    checkRecentFiles(read.recentFiles);

    // The file as found at the start, written anew at the close.
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Veltrix GmbH/Klimora.ini"));
    if (!QDir().mkpath(QFileInfo(path).path()))
        std::abort();
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(ini) != ini.size() ||
        !file.flush())
        std::abort();
    file.close();
    if (!storeSettings(path, storedValues(read)).ok())
        std::abort();

    FileStatus status;
    const WindowSettings again = readWindowSettings(path, defaults, &status);
    if (!status.ok() || !(again == read))
        std::abort();
    return 0;
}
