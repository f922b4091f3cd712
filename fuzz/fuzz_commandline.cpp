// Feeds arbitrary arguments through the check of what the command line
// names, and a file with arbitrary bytes through opening it. The input holds
// the arguments, one a line, then a zero byte and the file's content; the
// file is "ZEPHASET.DAT" in the working folder.
#include "app/commandline.h"
#include "params/parameterfile.h"
#include "params/parameterset.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), static_cast<int>(size));
    const int split = input.indexOf('\0');
    const QByteArray line = split < 0 ? input : input.left(split);
    const QByteArray content = split < 0 ? QByteArray() : input.mid(split + 1);

    // Relative names are found in a private folder, and absolute ones are
    // taken into it, so no input reaches another file than the one below.
    // The working folder is given back afterwards: the fuzzer reads its
    // corpus by relative names.
    static QTemporaryDir dir;
    const QString working = QDir::currentPath();
    if (!dir.isValid() || !QDir::setCurrent(dir.path()))
        std::abort();
    const auto back = qScopeGuard([&working] { QDir::setCurrent(working); });
    QFile file(dir.filePath(QStringLiteral("ZEPHASET.DAT")));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(content) != content.size())
        std::abort();
    file.close();
    QList<QByteArray> arguments;
    if (!line.isEmpty()) {
        for (QByteArray argument : line.split('\n')) {
            if (argument.startsWith('/'))
                argument.prepend(QFile::encodeName(dir.path()));
            arguments.append(argument);
        }
    }

    const StartFile start = startFileFromArguments(arguments);
    if (!start.path.isEmpty() && !start.problem.isEmpty())
        std::abort();
    if (arguments.isEmpty() && (!start.path.isEmpty() || !start.problem.isEmpty()))
        std::abort();
    if (arguments.size() > 1 && start.problem.isEmpty())
        std::abort();
    if (start.path.isEmpty())
        return 0;
    if (!QFileInfo(start.path).isAbsolute())
        std::abort();

    // What "Öffnen" makes of the file named.
    ParameterSet record = defaultParameterSet();
    const FileStatus status = readParameterFile(start.path, &record);
    if (status.ok() && !hasSignature(toBytes(record)))
        std::abort();
    return 0;
}
