#include "series/seriesdocument.h"

#include "series/seriescsv.h"

SeriesDocument::SeriesDocument(QObject *parent)
    : QObject(parent), saved(writeSeriesCsv(QVector<LoggerSettings>()))
{
}

QVector<LoggerSettings> SeriesDocument::settings() const
{
    QVector<LoggerSettings> result;
    result.reserve(rows.size());
    for (const SeriesRow &line : rows)
        result.append(line.settings);
    return result;
}

QStringList SeriesDocument::statusTexts() const
{
    QStringList result;
    result.reserve(rows.size());
    for (const SeriesRow &line : rows)
        result.append(line.status);
    return result;
}

QString SeriesDocument::correctionReason(int row, SeriesColumn column) const
{
    if (!validRow(row))
        return QString();
    QString reason;
    for (const SeriesCorrection &correction : rows.at(row).corrections) {
        if (correction.column == column)
            reason = correction.reason;
    }
    return reason;
}

int SeriesDocument::correctionCount() const
{
    int count = 0;
    for (const SeriesRow &line : rows)
        count += line.corrections.size();
    return count;
}

void SeriesDocument::replaceAll(const QVector<LoggerSettings> &settings,
                                const QVector<SeriesCorrections> &corrections,
                                const QString &filePath)
{
    emit aboutToBeReplaced();
    rows.clear();
    rows.reserve(settings.size());
    for (int index = 0; index < settings.size(); ++index) {
        SeriesRow line;
        line.settings = settings.at(index);
        line.corrections = corrections.value(index);
        rows.append(line);
    }
    unknownTitles.clear();
    saved = writeSeriesCsv(settings);
    emit replaced();
    becomeSaved(filePath);
}

void SeriesDocument::insertRows(int at, const QVector<LoggerSettings> &settings)
{
    if (settings.isEmpty() || at < 0 || at > rows.size())
        return;
    emit rowsAboutToBeInserted(at, at + settings.size() - 1);
    for (int index = 0; index < settings.size(); ++index) {
        SeriesRow line;
        line.settings = settings.at(index);
        rows.insert(at + index, line);
    }
    emit rowsInserted(at, at + settings.size() - 1);
    updateModified();
}

void SeriesDocument::removeRow(int at)
{
    if (!validRow(at))
        return;
    emit rowsAboutToBeRemoved(at, at);
    rows.remove(at);
    emit rowsRemoved(at, at);
    updateModified();
}

bool SeriesDocument::moveRow(int from, int to)
{
    if (!validRow(from) || !validRow(to) || from == to)
        return false;
    emit rowAboutToBeMoved(from, to);
    rows.move(from, to);
    emit rowMoved(from, to);
    updateModified();
    return true;
}

bool SeriesDocument::setCell(int row, SeriesColumn column, const QString &text, QString *error)
{
    QString why;
    if (!validRow(row)) {
        if (error)
            error->clear();
        return false;
    }
    SeriesRow &line = rows[row];
    const bool taken = setSeriesCell(line.settings, column, text, &line.corrections, &why);
    if (taken) {
        emit rowChanged(row);
        updateModified();
    }
    if (error)
        *error = why;
    emit cellEdited(row, column, why);
    return taken;
}

void SeriesDocument::setStatus(int row, const QString &status)
{
    if (!validRow(row))
        return;
    rows[row].status = status;
    emit rowChanged(row);
}

void SeriesDocument::setWrittenAt(int row, const QDateTime &at)
{
    if (!validRow(row))
        return;
    rows[row].writtenAt = at;
    emit rowChanged(row);
}

void SeriesDocument::markSaved(const QString &filePath)
{
    saved = writeSeriesCsv(settings());
    becomeSaved(filePath);
}

void SeriesDocument::becomeSaved(const QString &filePath)
{
    // Both are set before either is announced, so a title built from them is whole.
    const bool pathChanged = path != filePath;
    const bool wasModified = modified;
    path = filePath;
    modified = false;
    if (pathChanged)
        emit filePathChanged(path);
    if (wasModified)
        emit modifiedChanged(false);
}

void SeriesDocument::updateModified()
{
    const bool now = writeSeriesCsv(settings()) != saved;
    if (now == modified)
        return;
    modified = now;
    emit modifiedChanged(modified);
}

Report::ProtocolRow protocolRowOf(const SeriesRow &row)
{
    Report::ProtocolRow line;
    line.settings = row.settings;
    if (row.writtenAt.isValid()) {
        line.state = Report::RowState::Written;
        line.start = row.writtenAt;
        line.status = SeriesDocument::tr("geschrieben %1")
                          .arg(row.writtenAt.toString(QStringLiteral("dd.MM.yyyy HH:mm")));
    } else {
        line.state = Report::RowState::NotWritten;
        line.status = SeriesDocument::tr("nicht geschrieben");
    }
    return line;
}
