/*
 * Keeps the rows of a series and announces each change to them. The methods that insert, remove,
 * move or edit rows check their indexes first, change `rows`, tell the model through signals, then
 * call updateModified() and last emit `changed` with what an undo needs. Whether the series is
 * modified is not tracked edit by edit: savedForm() is compared with the bytes kept in `saved`. A
 * good write is kept as two moments and a checksum of the values, so a later edit shows by itself.
 * writeText() and readStatus() carry such a write into the file's status cell and back.
 */
#include "series/seriesdocument.h"

#include "series/seriescsv.h"

#include <QRegularExpression>

#include <algorithm>
#include <array>

namespace {

// Used for writing and for reading back, and the digits in readStatus()'s pattern follow it:
// change one only with the other, or writes in existing files come back as plain text.
const QString MomentFormat = QStringLiteral("dd.MM.yyyy HH:mm");

// The check is padded with zeros to eight lower-case hex digits, so 0x1a2b becomes "#00001a2b";
// readStatus() accepts exactly eight.
QString writeText(const SeriesRow &line)
{
    return QStringLiteral("geschrieben %1 (Start %2, #%3)")
        .arg(line.writtenAt.toString(MomentFormat), line.writtenStart.toString(MomentFormat),
             QStringLiteral("%1").arg(line.writtenCheck, 8, 16, QLatin1Char('0')));
}

// A status cell of the file: a good write goes back into its fields, any
// other text stays a plain report.
void readStatus(SeriesRow &line, const QString &text)
{
    // Anchored at both ends, so a report that merely contains such a phrase is not taken for a
    // write.
    static const QRegularExpression written(
        QStringLiteral("^geschrieben (\\d\\d\\.\\d\\d\\.\\d{4} \\d\\d:\\d\\d) "
                       "\\(Start (\\d\\d\\.\\d\\d\\.\\d{4} \\d\\d:\\d\\d), "
                       "#([0-9a-f]{8})\\)$"));
    const QRegularExpressionMatch match = written.match(text.trimmed());
    if (match.hasMatch()) {
        const QDateTime at = QDateTime::fromString(match.captured(1), MomentFormat);
        const QDateTime start = QDateTime::fromString(match.captured(2), MomentFormat);
        // The pattern checks digits only: "99.99.2024 25:00" matches but gives an invalid moment,
        // and the cell then stays a plain report.
        if (at.isValid() && start.isValid()) {
            line.writtenAt = at;
            line.writtenStart = start;
            line.writtenCheck = match.captured(3).toUInt(nullptr, 16);
            return;
        }
    }
    // The text is kept untrimmed here; only the match ignores blanks around it.
    line.status = text;
}

} // namespace

// Works byte by byte through a table; empty input gives 0, as the start value and the final
// inversion cancel out.
quint32 crc32Of(const QByteArray &bytes)
{
    // Built once, on the first call: each entry is the remainder after shifting that byte value
    // through all eight bits.
    static const std::array<quint32, 256> table = [] {
        std::array<quint32, 256> result{};
        for (quint32 index = 0; index < 256; ++index) {
            quint32 value = index;
            for (int bit = 0; bit < 8; ++bit)
                value = (value & 1) ? (value >> 1) ^ 0xEDB88320u : value >> 1;
            result[index] = value;
        }
        return result;
    }();
    quint32 crc = 0xFFFFFFFFu;
    for (const char byte : bytes)
        crc = table[(crc ^ quint8(byte)) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

// Marks are compared whole, so one that stood before with another reason counts as new. The size
// check guards the two at() calls below against a change without its before and after rows.
int newCorrections(const SeriesChange &change)
{
    if (change.kind != SeriesChange::Kind::Cells || change.rows.size() != 2)
        return 0;
    const SeriesCorrections &before = change.rows.at(0).corrections;
    const SeriesCorrections &after = change.rows.at(1).corrections;
    return int(std::count_if(after.begin(), after.end(), [&before](const SeriesCorrection &mark) {
        return !before.contains(mark);
    }));
}

// The loop stops before Status, as the check must not depend on the text that contains it. Files
// store the result, so another cell format or column order would make writes read from them appear
// outdated.
quint32 seriesRowCheck(const LoggerSettings &row)
{
    QStringList cells;
    for (int column = 0; column < int(SeriesColumn::Status); ++column)
        cells.append(seriesCellText(row, SeriesColumn(column)));
    return crc32Of(cells.join(QLatin1Char(';')).toUtf8());
}

// `saved` starts as the file form of no rows, which is what savedForm() gives for an empty
// document; the first comparison thus finds it unmodified.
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
        result.append(line.writtenAt.isValid() ? writeText(line) : line.status);
    return result;
}

// Compares checksums instead of clearing the write on an edit, so a row changed and then changed
// back, by hand or by undo, counts as written again.
bool SeriesDocument::isWritten(int row) const
{
    if (!validRow(row))
        return false;
    const SeriesRow &line = rows.at(row);
    return line.writtenAt.isValid() && line.writtenCheck == seriesRowCheck(line.settings);
}

QString SeriesDocument::statusText(int row) const
{
    if (!validRow(row))
        return QString();
    const SeriesRow &line = rows.at(row);
    if (!line.writtenAt.isValid())
        return line.status;
    return isWritten(row) ? writeText(line) : tr("geändert – neu schreiben");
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

SeriesExtraColumns SeriesDocument::extraColumns() const
{
    SeriesExtraColumns extra;
    extra.titles = unknownTitles;
    extra.layout = columnLayout;
    extra.cells.reserve(rows.size());
    for (const SeriesRow &line : rows)
        extra.cells.append(line.unknownCells);
    return extra;
}

int SeriesDocument::correctionCount() const
{
    int count = 0;
    for (const SeriesRow &line : rows)
        count += line.corrections.size();
    return count;
}

// `corrections`, `status` and the extra cells may be shorter than `settings`, as value() gives an
// empty entry past the end. Corrections don't enter savedForm(), so a caller whose rows were
// corrected while reading has to call markUnsaved() afterwards.
void SeriesDocument::replaceAll(const QVector<LoggerSettings> &settings,
                                const QVector<SeriesCorrections> &corrections,
                                const QString &filePath, const QStringList &status,
                                const SeriesExtraColumns &extra)
{
    emit aboutToBeReplaced();
    rows.clear();
    rows.reserve(settings.size());
    for (int index = 0; index < settings.size(); ++index) {
        SeriesRow line;
        line.settings = settings.at(index);
        line.corrections = corrections.value(index);
        line.unknownCells = extra.cells.value(index);
        readStatus(line, status.value(index));
        rows.append(line);
    }
    unknownTitles = extra.titles;
    columnLayout = extra.layout;
    // The pass row is an index into the old rows and means nothing in the new ones.
    passing = -1;
    saved = savedForm();
    emit replaced();
    // Comes after replaced(), so whoever hears of the new path or flag finds the new rows in
    // place. During replaced() itself, filePath() and isModified() still give the old answers.
    becomeSaved(filePath);
}

void SeriesDocument::insertRows(int at, const QVector<LoggerSettings> &settings)
{
    QVector<SeriesRow> lines;
    lines.reserve(settings.size());
    for (const LoggerSettings &values : settings) {
        SeriesRow line;
        line.settings = values;
        lines.append(line);
    }
    insertWholeRows(at, lines);
}

void SeriesDocument::insertWholeRows(int at, const QVector<SeriesRow> &lines)
{
    // `at` may equal the row count, which appends. A refusal emits nothing, so no begin signal is
    // left without its end.
    if (lines.isEmpty() || at < 0 || at > rows.size() || !seriesRowsFit(rows.size(), lines.size()))
        return;
    emit rowsAboutToBeInserted(at, at + lines.size() - 1);
    // Opens a gap of empty rows and fills it by copying. The signals name the last row
    // inclusively: two lines at 3 are announced as 3 to 4.
    rows.insert(at, lines.size(), SeriesRow());
    std::copy(lines.begin(), lines.end(), rows.begin() + at);
    emit rowsInserted(at, at + lines.size() - 1);
    updateModified();
    emit changed({SeriesChange::Kind::Insert, at, 0, lines});
}

void SeriesDocument::removeRow(int at)
{
    removeRows(at, 1);
}

void SeriesDocument::removeRows(int at, int count)
{
    // Checks both ends of the range, so it is removed whole or not at all.
    if (count <= 0 || !validRow(at) || !validRow(at + count - 1))
        return;
    // Copied before the removal, since `changed` hands these rows to the undo history.
    const QVector<SeriesRow> lines = rows.mid(at, count);
    emit rowsAboutToBeRemoved(at, at + count - 1);
    rows.remove(at, count);
    emit rowsRemoved(at, at + count - 1);
    updateModified();
    emit changed({SeriesChange::Kind::Remove, at, 0, lines});
}

void SeriesDocument::setCells(int row, const LoggerSettings &settings,
                              const SeriesCorrections &corrections)
{
    if (!validRow(row))
        return;
    SeriesRow &line = rows[row];
    // A copy, not a reference: `line` is overwritten next, and the change needs both states.
    const SeriesRow before = line;
    line.settings = settings;
    line.corrections = corrections;
    emit rowChanged(row);
    updateModified();
    emit changed({SeriesChange::Kind::Cells, row, 0, {before, line}});
}

// Each marked row goes through setCells() and so emits a `changed` of its own; rows without marks
// are passed over and leave no empty change behind.
void SeriesDocument::clearCorrections()
{
    for (int row = 0; row < rows.size(); ++row) {
        if (!rows.at(row).corrections.isEmpty())
            setCells(row, rows.at(row).settings, SeriesCorrections());
    }
}

// `to` is the index after the move: with rows a, b, c, d, moving 0 to 2 gives b, c, a, d. The
// change carries no rows, as moving `to` back to `from` undoes it.
bool SeriesDocument::moveRow(int from, int to)
{
    if (!validRow(from) || !validRow(to) || from == to)
        return false;
    emit rowAboutToBeMoved(from, to);
    rows.move(from, to);
    emit rowMoved(from, to);
    updateModified();
    emit changed({SeriesChange::Kind::Move, from, to, {}});
    return true;
}

// Both early returns clear `error` and emit no cellEdited(), which sets them apart from text that
// cannot be read.
bool SeriesDocument::setCell(int row, SeriesColumn column, const QString &text, QString *error)
{
    QString why;
    if (!validRow(row)) {
        if (error)
            error->clear();
        return false;
    }
    // The pass writes this row's values now; they stay as it has them.
    if (row == passing) {
        if (error)
            error->clear();
        return false;
    }
    SeriesRow &line = rows[row];
    const SeriesRow before = line;
    // Works on the row in place and may alter a partner limit and the corrections too, hence the
    // copy of the whole row taken before.
    const bool taken = setSeriesCell(line.settings, column, text, &line.corrections, &why);
    if (taken) {
        emit rowChanged(row);
        updateModified();
        SeriesChange change{SeriesChange::Kind::Cells, row, 0, {before, line}};
        change.column = column;
        emit changed(change);
    }
    if (error)
        *error = why;
    emit cellEdited(row, column, why);
    return taken;
}

// An invalid `writtenAt` is enough to end the write: the start and check left behind are read only
// where it is valid.
void SeriesDocument::setStatus(int row, const QString &status)
{
    if (!validRow(row))
        return;
    SeriesRow &line = rows[row];
    const bool hadWrite = line.writtenAt.isValid();
    line.status = status;
    line.writtenAt = QDateTime();
    emit rowChanged(row);
    // savedForm() leaves plain reports out, so only the loss of a write can change the flag.
    if (hadWrite)
        updateModified();
}

void SeriesDocument::setWritten(int row, const QDateTime &at, const QDateTime &start)
{
    if (!validRow(row))
        return;
    SeriesRow &line = rows[row];
    line.status.clear();
    // The file keeps minutes; a write read back from it is the same write.
    const auto minute = [](const QDateTime &moment) {
        return QDateTime(moment.date(), QTime(moment.time().hour(), moment.time().minute()));
    };
    line.writtenAt = minute(at);
    line.writtenStart = minute(start);
    // Taken from the values as they stand at this call. It fits what went onto the card because
    // setCell() refuses edits to the pass row.
    line.writtenCheck = seriesRowCheck(line.settings);
    emit rowChanged(row);
    updateModified();
}

void SeriesDocument::markSaved(const QString &filePath)
{
    // Must come first: becomeSaved() clears the flag without comparing anything.
    saved = savedForm();
    becomeSaved(filePath);
}

void SeriesDocument::markUnsaved()
{
    // No form of the rows is empty: they differ until saved.
    saved.clear();
    updateModified();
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

// Builds the file form of all rows on each call, so taking an edit back also takes the flag back.
// The signal is sent only when the flag flips.
void SeriesDocument::updateModified()
{
    const bool now = savedForm() != saved;
    if (now == modified)
        return;
    modified = now;
    emit modifiedChanged(modified);
}

// Holds values and good writes. Plain reports become empty cells, while corrections and the file's
// unknown columns are left out, so changes to those alone don't make the series modified.
QByteArray SeriesDocument::savedForm() const
{
    QStringList writes;
    for (const SeriesRow &line : rows)
        writes.append(line.writtenAt.isValid() ? writeText(line) : QString());
    return writeSeriesCsv(settings(), writes);
}

// Tests the write as isWritten() does, but on a row by itself. A row with only a plain report
// counts as not written, and the report's text is not passed on; `start` is set only for a write
// that still fits the values.
Report::ProtocolRow protocolRowOf(const SeriesRow &row)
{
    Report::ProtocolRow line;
    line.settings = row.settings;
    if (row.writtenAt.isValid() && row.writtenCheck == seriesRowCheck(row.settings)) {
        line.state = Report::RowState::Written;
        // The start that went onto the card, not the moment it was written.
        line.start = row.writtenStart;
        line.status = SeriesDocument::tr("geschrieben %1")
                          .arg(row.writtenAt.toString(QStringLiteral("dd.MM.yyyy HH:mm")));
    } else if (row.writtenAt.isValid()) {
        line.state = Report::RowState::Changed;
        line.status = SeriesDocument::tr("geändert – nicht neu geschrieben");
    } else {
        line.state = Report::RowState::NotWritten;
        line.status = SeriesDocument::tr("nicht geschrieben");
    }
    return line;
}
