/*
 * Turns the bytes of a CSV file into checked rows of logger settings, and rows back into bytes.
 * Reading decodes the bytes to text, lets the scanner cut it into records, matches the header's
 * titles to table columns and then sets the cells of each record. The scanner counts lines as it
 * goes, so a refusal can name the place. One fault refuses the whole file; otherwise rows,
 * corrections and status texts run parallel, one entry for each record that is not blank. What is
 * written uses the separator, quoting and encoding that the reader accepts.
 */
#include "series/seriescsv.h"

#include "params/filewrite.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <array>

namespace {

// The functions here belong to no QObject class, so the translation context is given by hand; it
// has to match the one in the translation files, or the texts stay untranslated.
QString tr(const char *text)
{
    return QCoreApplication::translate("SeriesTable", text);
}

constexpr char Separator = ';';
const char ByteOrderMark[] = "\xEF\xBB\xBF";

// Built at compile time. Bytes outside the special range map to the code point of the same number;
// within it the offset counts from 0x80, so byte 0x85 reads high[5].
constexpr std::array<char16_t, 256> windows1252Table()
{
    // 0x80..0x9F; where the code page defines nothing, the C1 control stays.
    constexpr char16_t high[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                   0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                   0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                   0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    std::array<char16_t, 256> table{};
    for (int byte = 0; byte < 256; ++byte)
        table[byte] = (byte >= 0x80 && byte < 0xA0) ? high[byte - 0x80] : char16_t(byte);
    return table;
}
constexpr std::array<char16_t, 256> Windows1252 = windows1252Table();

struct CsvField
{
    QString text;
    int line; // where it begins
};

struct CsvRecord
{
    QVector<CsvField> fields;
    // The line the record ends on, which differs from its first when a quoted field holds line
    // breaks. Cells missing at the end are reported there.
    int lastLine = 1;
    // A line of bare separators such as ";;" counts as blank too, since its three fields are all
    // empty.
    bool blank() const
    {
        return std::all_of(fields.begin(), fields.end(),
                           [](const CsvField &field) { return field.text.trimmed().isEmpty(); });
    }
};

// Splits the text into records as a spreadsheet writes them: a field that
// begins with a quote runs to the closing quote, over separators and line
// breaks, a doubled quote standing for one; CRLF, LF and a lone CR each end
// a line.
class Scanner
{
public:
    enum Result
    {
        Read,
        End,
        OpenQuote // the last field of `record` begins with a quote never closed
    };

    explicit Scanner(const QString &text) : text(text) {}

    // A line break at the end of the text gives no further record: "a;b" with a break is one Read,
    // then End. A separator at the end does open another field, so "a;" gives two, the second
    // empty; hence the bounds checks inside the loop.
    Result next(CsvRecord *record)
    {
        record->fields.clear();
        if (pos >= text.size())
            return End;
        for (;;) {
            CsvField field{QString(), line};
            if (pos < text.size() && text[pos] == QLatin1Char('"')) {
                ++pos;
                if (!readQuoted(&field.text)) {
                    // The open field is still added, so the caller can name the line it began on
                    // and its column.
                    record->fields.append(field);
                    return OpenQuote;
                }
            }
            // Unquoted, or what follows a closing quote: taken as it stands.
            const int start = pos;
            while (pos < text.size() && text[pos] != QLatin1Char(Separator) &&
                   text[pos] != QLatin1Char('\n') && text[pos] != QLatin1Char('\r'))
                ++pos;
            field.text.append(text.constData() + start, pos - start);
            record->fields.append(field);
            record->lastLine = line;
            if (pos < text.size() && text[pos] == QLatin1Char(Separator)) {
                ++pos;
                continue;
            }
            if (pos < text.size())
                skipLineBreak();
            return Read;
        }
    }

private:
    // Expects `pos` just behind the opening quote and leaves it just behind the closing one; false
    // means the text ended first.
    bool readQuoted(QString *out)
    {
        for (;;) {
            const int start = pos;
            while (pos < text.size() && text[pos] != QLatin1Char('"')) {
                // A CR followed by LF is passed over here and counted at the LF, so the pair
                // raises the line by one. The break itself stays in the field's text.
                if (text[pos] == QLatin1Char('\n') ||
                    (text[pos] == QLatin1Char('\r') &&
                     (pos + 1 >= text.size() || text[pos + 1] != QLatin1Char('\n'))))
                    ++line;
                ++pos;
            }
            out->append(text.constData() + start, pos - start);
            if (pos >= text.size())
                return false;
            ++pos;
            // A second quote right behind the first stands for one quote and the field goes on;
            // anything else means the first one closed it.
            if (pos < text.size() && text[pos] == QLatin1Char('"')) {
                *out += QLatin1Char('"');
                ++pos;
                continue;
            }
            return true;
        }
    }

    // Expects `pos` on a CR or LF. A CRLF pair is skipped as one break, or it would leave an extra
    // blank record and a wrong line count.
    void skipLineBreak()
    {
        if (text[pos] == QLatin1Char('\r') && pos + 1 < text.size() &&
            text[pos + 1] == QLatin1Char('\n'))
            ++pos;
        ++pos;
        ++line;
    }

    // Only a reference: the text has to outlive the scanner.
    const QString &text;
    int pos = 0;
    int line = 1;
};

// The values go into a single arg() call, which replaces the markers in one go. A file name or
// reason containing "%1" is thus not taken for a marker.
QString refusal(const QString &fileName, int line, int column, const QString &name,
                const QString &reason)
{
    if (name.isEmpty())
        return tr("%1: Zeile %2, Spalte %3: %4")
            .arg(fileName, QString::number(line), QString::number(column), reason);
    return tr("%1: Zeile %2, Spalte %3 („%4“): %5")
        .arg(fileName, QString::number(line), QString::number(column), name, reason);
}

// Quotes only where the scanner would otherwise split or misread the field: a"b becomes "a""b",
// which readQuoted turns back into a"b.
QString csvField(const QString &text)
{
    for (const QChar c : text) {
        if (c == QLatin1Char(Separator) || c == QLatin1Char('"') || c == QLatin1Char('\r') ||
            c == QLatin1Char('\n')) {
            QString quoted = text;
            quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
            return QLatin1Char('"') + quoted + QLatin1Char('"');
        }
    }
    return text;
}

} // namespace

bool isValidUtf8(const QByteArray &bytes)
{
    const auto *data = reinterpret_cast<const unsigned char *>(bytes.constData());
    const int size = bytes.size();
    int i = 0;
    while (i < size) {
        const unsigned char lead = data[i];
        if (lead < 0x80) {
            ++i;
            continue;
        }
        // The second byte's range shuts out overlong forms, surrogates and
        // code points above U+10FFFF.
        int follow = 0;
        // Narrowed below for four lead bytes. E0 9F BF would spell U+07FF, which fits in two
        // bytes, and falls to the lower bound A0; ED A0 80 would be the surrogate U+D800 and falls
        // to the upper bound 9F.
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            follow = 1;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            follow = 2;
            if (lead == 0xE0)
                low = 0xA0;
            else if (lead == 0xED)
                high = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            follow = 3;
            if (lead == 0xF0)
                low = 0x90;
            else if (lead == 0xF4)
                high = 0x8F;
        } else {
            // Reached by a continuation byte without a lead, by C0 and C1, and by F5 and above.
            return false;
        }
        // The last byte of the sequence is at i + follow, so that index must be below the size: a
        // two-byte lead as the final byte of the data is refused before reading on.
        if (i + follow >= size)
            return false;
        if (data[i + 1] < low || data[i + 1] > high)
            return false;
        for (int k = 2; k <= follow; ++k) {
            if (data[i + k] < 0x80 || data[i + k] > 0xBF)
                return false;
        }
        i += follow + 1;
    }
    return true;
}

QString fromWindows1252(const QByteArray &bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    QChar *out = text.data();
    // char may be signed, so a byte such as 0xFC would be a negative index without the cast.
    for (const char byte : bytes)
        *out++ = QChar(Windows1252[static_cast<unsigned char>(byte)]);
    return text;
}

// The byte order mark decides if there is one; otherwise valid UTF-8 is taken as such and the rest
// as Windows-1252. An "ü" saved in that code page is the byte FC, which no UTF-8 sequence begins
// with, so the check fails and the table is used. Pure ASCII reads the same either way.
QString decodeSpreadsheetText(const QByteArray &bytes)
{
    if (bytes.startsWith(ByteOrderMark))
        return QString::fromUtf8(bytes.constData() + 3, bytes.size() - 3);
    // Given its length, so a zero byte does not end the text.
    if (isValidUtf8(bytes))
        return QString::fromUtf8(bytes.constData(), bytes.size());
    return fromWindows1252(bytes);
}

SeriesFile readSeriesCsv(const QByteArray &bytes, const QString &fileName,
                         const LoggerSettings &templateRow)
{
    SeriesFile result;
    const QString text = decodeSpreadsheetText(bytes);
    Scanner scanner(text);
    CsvRecord record;

    // Clears what was read so far, so a refused file never hands back part of its rows. Line and
    // column count from 1.
    auto refuse = [&](int line, int column, const QString &name, const QString &reason) {
        result.rows.clear();
        result.corrections.clear();
        result.status.clear();
        result.error = refusal(fileName, line, column, name, reason);
        return result;
    };

    // The header: the first line that is not blank.
    Scanner::Result scanned;
    while ((scanned = scanner.next(&record)) == Scanner::Read && record.blank()) {
    }
    if (scanned == Scanner::OpenQuote)
        return refuse(record.fields.last().line, record.fields.size(), QString(),
                      tr("Anführungszeichen wird nicht geschlossen"));
    if (scanned == Scanner::End)
        return refuse(1, 1, seriesColumnTitle(SeriesColumn::Name), tr("die Datei ist leer"));

    const QVector<CsvField> header = record.fields;
    // For each table column its position in the file, -1 if it is missing. Titles the table does
    // not know are passed over, and the columns may come in any order.
    int fileIndex[SeriesColumnCount];
    std::fill(std::begin(fileIndex), std::end(fileIndex), -1);
    for (int index = 0; index < header.size(); ++index) {
        const QString title = header[index].text.trimmed();
        for (int column = 0; column < int(SeriesColumn::Status); ++column) {
            if (title.compare(seriesColumnTitle(SeriesColumn(column)), Qt::CaseInsensitive) != 0)
                continue;
            if (fileIndex[column] >= 0)
                return refuse(header[index].line, index + 1,
                              seriesColumnTitle(SeriesColumn(column)),
                              tr("steht zweimal in der Kopfzeile"));
            fileIndex[column] = index;
        }
    }
    int statusIndex = -1;
    // Runs backwards, so the leftmost of several status columns wins; unlike the other columns, a
    // repeated one is not refused.
    for (int index = header.size() - 1; index >= 0; --index) {
        if (header[index].text.trimmed().compare(seriesColumnTitle(SeriesColumn::Status),
                                                 Qt::CaseInsensitive) == 0)
            statusIndex = index;
    }
    // Where the program itself puts the column, as no other place is known.
    for (const SeriesColumn required : {SeriesColumn::Name, SeriesColumn::Place}) {
        if (fileIndex[int(required)] < 0)
            return refuse(header.first().line, int(required) + 1, seriesColumnTitle(required),
                          tr("fehlt in der Kopfzeile"));
    }
    // Cells are checked in the file's order, so the first fault named is
    // the leftmost, and set in the table's order.
    QVector<SeriesColumn> present;
    for (int column = 0; column < int(SeriesColumn::Status); ++column) {
        if (fileIndex[column] >= 0)
            present.append(SeriesColumn(column));
    }
    QVector<SeriesColumn> fileOrder = present;
    std::sort(fileOrder.begin(), fileOrder.end(), [&](SeriesColumn a, SeriesColumn b) {
        return fileIndex[int(a)] < fileIndex[int(b)];
    });
    // Prefers the table's own title, then the header's text. A record longer than the header has
    // neither at its end, and the empty name makes refusal() leave it out.
    auto columnName = [&](int index) {
        for (int column = 0; column < int(SeriesColumn::Status); ++column) {
            if (fileIndex[column] == index)
                return seriesColumnTitle(SeriesColumn(column));
        }
        return index < header.size() ? header[index].text.trimmed() : QString();
    };

    // Corrected once before the loop, so columns the file lacks take values that already fit.
    LoggerSettings base = templateRow;
    correctSeriesRow(base);
    for (;;) {
        scanned = scanner.next(&record);
        if (scanned == Scanner::End)
            break;
        if (scanned == Scanner::OpenQuote) {
            const int index = record.fields.size() - 1;
            return refuse(record.fields.last().line, index + 1, columnName(index),
                          tr("Anführungszeichen wird nicht geschlossen"));
        }
        if (record.blank())
            continue;
        // Only for columns the header has, as the index must not be -1. A record that ends early
        // gives an empty cell placed on its last line.
        auto cell = [&](SeriesColumn column) {
            const int index = fileIndex[int(column)];
            return index < record.fields.size() ? record.fields[index]
                                                : CsvField{QString(), record.lastLine};
        };
        QString reason;
        SeriesCorrections corrections;
        for (const SeriesColumn column : fileOrder) {
            // Each cell is tried on a fresh copy, so the verdict does not depend on the cells to
            // its left in the file.
            LoggerSettings scratch = base;
            const CsvField field = cell(column);
            if (!setSeriesCell(scratch, column, field.text, &corrections, &reason))
                return refuse(field.line, fileIndex[int(column)] + 1, seriesColumnTitle(column),
                              reason);
        }
        LoggerSettings row = base;
        // The trial round may have filled the list; only corrections made to the row that is kept
        // belong in it.
        corrections.clear();
        for (const SeriesColumn column : present)
            setSeriesCell(row, column, cell(column).text, &corrections, &reason);
        result.rows.append(row);
        result.corrections.append(corrections);
        result.status.append(statusIndex >= 0 && statusIndex < record.fields.size()
                                 ? record.fields[statusIndex].text
                                 : QString());
    }
    return result;
}

QByteArray writeSeriesCsv(const QVector<LoggerSettings> &rows, const QStringList &status)
{
    const QString lineEnd = QStringLiteral("\r\n");
    const QChar separator = QLatin1Char(Separator);
    QString text;
    for (int column = 0; column < SeriesColumnCount; ++column) {
        if (column > 0)
            text += separator;
        text += csvField(seriesColumnTitle(SeriesColumn(column)));
    }
    text += lineEnd;
    for (int index = 0; index < rows.size(); ++index) {
        // A separator follows each of these cells and the status comes last without one, so a row
        // has as many fields as the header.
        for (int column = 0; column < int(SeriesColumn::Status); ++column) {
            text += csvField(seriesCellText(rows[index], SeriesColumn(column)));
            text += separator;
        }
        // value() gives an empty text where the status list is shorter than the rows.
        text += csvField(status.value(index));
        text += lineEnd;
    }
    // The mark lets spreadsheets recognise UTF-8 and sends decodeSpreadsheetText down its first
    // branch.
    return QByteArray(ByteOrderMark) + text.toUtf8();
}

// `status` must not be null. A failed read is reported twice, in `status` and as the result's
// error with the full path, whereas refusals of the content name just the file.
SeriesFile readSeriesFile(const QString &path, const LoggerSettings &templateRow,
                          FileStatus *status)
{
    // A series is a small file; a spreadsheet of many thousand rows is not one.
    constexpr qint64 MaxSeriesFileSize = 16 * 1024 * 1024;
    const QByteArray bytes = readRegularFile(path, MaxSeriesFileSize, status);
    if (!status->ok()) {
        SeriesFile refused;
        refused.error =
            QDir::toNativeSeparators(path) + QStringLiteral(": ") + failureReason(*status);
        return refused;
    }
    return readSeriesCsv(bytes, QFileInfo(path).fileName(), templateRow);
}
