/*
 * Reads the series table from a CSV file and writes it back. Bytes are decoded to text, Scanner
 * cuts the text into records, the header's titles decide which column each cell belongs to, and
 * setSeriesCell checks every cell of the program's own columns except the status. The first fault
 * in the file discards all rows read so far and leaves only an error text. Columns the program
 * doesn't know are carried along with the column order in `extra`, which the writer uses to put
 * everything back in its place. The clipboard shares the same Scanner through
 * splitSpreadsheetText.
 */
#include "series/seriescsv.h"

#include "params/filewrite.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <array>

namespace {

// Free functions have no class to take a translation context from, so it is named here;
// translations are looked up under exactly this name.
QString tr(const char *text)
{
    return QCoreApplication::translate("SeriesTable", text);
}

// Used for every file written, and for reading unless a "sep=" line names another.
constexpr char Separator = ';';
const char ByteOrderMark[] = "\xEF\xBB\xBF";

constexpr std::array<char16_t, 256> windows1252Table()
{
    // 0x80..0x9F; where the code page defines nothing, the C1 control stays.
    constexpr char16_t high[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                   0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                   0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                   0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    std::array<char16_t, 256> table{};
    // Outside 0x80..0x9F a byte is its own code point, as in Latin-1. Byte 0x85, for one, takes
    // high[0x85 - 0x80] = high[5], which is 0x2026.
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
    // The file line on which the last field ends. It stands in as the place of cells that a short
    // record doesn't have.
    int lastLine = 1;
    bool blank() const
    {
        // A line of separators only is blank too, as is a record without fields.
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
    // End means that nothing was left to read and `record` has no fields; with OpenQuote the
    // record holds what was read up to the end of the text.
    enum Result
    {
        Read,
        End,
        OpenQuote // the last field of `record` begins with a quote never closed
    };

    // From `start`, which is on line `line` of the file.
    Scanner(const QString &text, QChar separator, int start, int line)
        : text(text), separator(separator), pos(start), line(line)
    {
    }

    // Reads one record and leaves `pos` at the start of the next. With ';' as separator, the line
    // a;"b;c"x gives the two fields a and b;cx.
    Result next(CsvRecord *record)
    {
        record->fields.clear();
        // A line break at the very end of the text therefore starts no further record: "a" with a
        // line break is one record, not two.
        if (pos >= text.size())
            return End;
        for (;;) {
            // The line is taken before the field is read, since a quoted field can move `line` on.
            CsvField field{QString(), line};
            if (pos < text.size() && text[pos] == QLatin1Char('"')) {
                ++pos;
                if (!readQuoted(&field.text)) {
                    // readQuoted has run to the end of the text by now, so the call after this one
                    // returns End and a loop that goes on regardless still stops.
                    record->fields.append(field);
                    return OpenQuote;
                }
            }
            // Unquoted, or what follows a closing quote: taken as it stands.
            const int start = pos;
            while (pos < text.size() && text[pos] != separator && text[pos] != QLatin1Char('\n') &&
                   text[pos] != QLatin1Char('\r'))
                ++pos;
            field.text.append(text.constData() + start, pos - start);
            record->fields.append(field);
            record->lastLine = line;
            // After a separator another field follows even at the end of the text, so "a;" has two
            // fields, the second empty.
            if (pos < text.size() && text[pos] == separator) {
                ++pos;
                continue;
            }
            if (pos < text.size())
                skipLineBreak();
            return Read;
        }
    }

private:
    // Starts behind the opening quote and stops behind the closing one; false if the text ends
    // first. The text is appended in runs between quotes, so a""b" comes out as a"b.
    bool readQuoted(QString *out)
    {
        for (;;) {
            const int start = pos;
            while (pos < text.size() && text[pos] != QLatin1Char('"')) {
                // A CR directly before an LF isn't counted, as the LF then counts for both;
                // otherwise CRLF inside a cell would put later line numbers off by one.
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
            if (pos < text.size() && text[pos] == QLatin1Char('"')) {
                *out += QLatin1Char('"');
                ++pos;
                continue;
            }
            return true;
        }
    }

    // Must only be called with `pos` on a CR or LF. CRLF is passed as one break and counts as one
    // line.
    void skipLineBreak()
    {
        if (text[pos] == QLatin1Char('\r') && pos + 1 < text.size() &&
            text[pos + 1] == QLatin1Char('\n'))
            ++pos;
        ++pos;
        ++line;
    }

    // Only a reference is kept, so the text has to outlive the scanner.
    const QString &text;
    const QChar separator;
    int pos;
    int line;
};

// "Zeile 3 (Dateizeile 5), Spalte 4 („min. Temp.“)": the record as a
// spreadsheet numbers it, the file's line where a line break in a cell
// makes the two differ; no column where `column` is 0.
QString place(const QString &fileName, int record, int line, int column, const QString &name)
{
    // Both values go in with one arg call, so a file name that contains "%2" stays as it is.
    QString text = tr("%1: Zeile %2").arg(fileName, QString::number(record));
    if (line != record)
        text += tr(" (Dateizeile %1)").arg(line);
    if (column > 0)
        text += tr(", Spalte %1").arg(column);
    if (!name.isEmpty())
        text += QStringLiteral(" („%1“)").arg(name);
    return text;
}

QString refusal(const QString &fileName, int record, int line, int column, const QString &name,
                const QString &reason)
{
    return place(fileName, record, line, column, name) + QStringLiteral(": ") + reason;
}

QString csvField(const QString &text)
{
    // Commas and tabs lead to quotes too, although the file is separated by semicolons, so 2,5 is
    // written as "2,5". Inner quotes are doubled: a"b becomes "a""b".
    for (const QChar c : text) {
        if (c == QLatin1Char(Separator) || c == QLatin1Char(',') || c == QLatin1Char('"') ||
            c == QLatin1Char('\t') || c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            QString quoted = text;
            quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
            return QLatin1Char('"') + quoted + QLatin1Char('"');
        }
    }
    return text;
}

// A header cell as it is matched: composed, blanks and case aside, without
// a unit in parentheses or brackets after it and without a final period.
QString titleKey(const QString &title)
{
    // "Min.  Temp. (°C)" loses its double blank, then the unit, then the last period, and ends as
    // "min. temp". File titles and the program's own titles both pass through here, so the two are
    // compared in the same form.
    QString key = title.normalized(QString::NormalizationForm_C).simplified();
    for (const auto &brackets : {qMakePair(QLatin1Char('('), QLatin1Char(')')),
                                 qMakePair(QLatin1Char('['), QLatin1Char(']'))}) {
        if (!key.endsWith(brackets.second))
            continue;
        const int open = key.lastIndexOf(brackets.first);
        // A title that is nothing but a bracketed text is kept, as cutting it would leave an empty
        // key.
        if (open > 0) {
            key = key.left(open).trimmed();
            break;
        }
    }
    if (key.endsWith(QLatin1Char('.')))
        key.chop(1);
    return key.trimmed().toCaseFolded();
}

// A cell's text as a line of the protocol command quotes it.
QString oneLine(const QString &text)
{
    QString shown = text.trimmed();
    // Each control character becomes one blank, so a line break inside a cell can't split the
    // message.
    for (QChar &c : shown) {
        if (c.category() == QChar::Other_Control)
            c = QLatin1Char(' ');
    }
    return shown;
}

// A first line "sep=;" as spreadsheets write it: the separator, and where
// the records begin.
bool separatorLine(const QString &text, QChar *separator, int *next)
{
    // The output parameters are written only on success, so the caller's defaults hold when this
    // returns false.
    if (!text.startsWith(QLatin1String("sep="), Qt::CaseInsensitive) || text.size() < 5)
        return false;
    const QChar c = text[4];
    if (c == QLatin1Char('"') || c == QLatin1Char('\r') || c == QLatin1Char('\n'))
        return false;
    int pos = 5;
    while (pos < text.size() && (text[pos] == QLatin1Char(' ') || text[pos] == QLatin1Char('\t')))
        ++pos;
    if (pos < text.size() && text[pos] == QLatin1Char('\r'))
        ++pos;
    // Anything but blanks and a line break after the separator makes the line an ordinary one:
    // "sep=;x" is left for the header. For "sep=;" with CRLF, `pos` goes from 5 to 7.
    if (pos < text.size() && text[pos] == QLatin1Char('\n'))
        ++pos;
    else if (pos < text.size() && text[pos - 1] != QLatin1Char('\r'))
        return false;
    *separator = c;
    *next = pos;
    return true;
}

// UTF-16 after its mark, in the byte order the mark gives; false on an odd
// length or a lone surrogate, with `at` the byte offset of the fault.
bool fromUtf16(const QByteArray &bytes, bool bigEndian, QString *text, int *at)
{
    // Each unit takes two bytes, so the pair reads below stay in range only with an even length.
    if (bytes.size() % 2 != 0) {
        *at = bytes.size() - 1;
        return false;
    }
    const auto *data = reinterpret_cast<const unsigned char *>(bytes.constData());
    QString result(bytes.size() / 2, Qt::Uninitialized);
    QChar *out = result.data();
    // Set while the unit before was a high surrogate, which a low one has to follow at once.
    bool highPending = false;
    for (int i = 0; i < bytes.size(); i += 2) {
        const char16_t unit =
            bigEndian ? char16_t(data[i] << 8 | data[i + 1]) : char16_t(data[i + 1] << 8 | data[i]);
        const bool high = unit >= 0xD800 && unit < 0xDC00;
        const bool low = unit >= 0xDC00 && unit < 0xE000;
        // For a high surrogate without its partner, `at` names the unit after it, where the pair
        // breaks.
        if ((low && !highPending) || (highPending && !low)) {
            *at = i;
            return false;
        }
        highPending = high;
        *out++ = QChar(unit);
    }
    // The text ended in the middle of a pair; here `at` is the high surrogate itself.
    if (highPending) {
        *at = bytes.size() - 2;
        return false;
    }
    *text = result;
    return true;
}

} // namespace

// The offset of the first byte that is no part of valid UTF-8, -1 for none.
static int utf8FaultAt(const QByteArray &bytes)
{
    // Plain char may be signed, and bytes from 0x80 on would then compare as negative.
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
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        // 0xC0 and 0xC1 could only begin overlong forms, and leads from 0xF5 on lie past U+10FFFF.
        // They end in the last branch, as does a continuation byte without a lead.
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
            return i;
        }
        // A sequence cut off by the end is a fault. With 3 bytes in all, a three-byte lead at
        // offset 1 needs offset 3, which doesn't exist. As in the checks below, the offset
        // returned is that of the lead.
        if (i + follow >= size)
            return i;
        if (data[i + 1] < low || data[i + 1] > high)
            return i;
        // Only the second byte has a narrowed range; later ones take the full 0x80..0xBF.
        for (int k = 2; k <= follow; ++k) {
            if (data[i + k] < 0x80 || data[i + k] > 0xBF)
                return i;
        }
        i += follow + 1;
    }
    return -1;
}

bool isValidUtf8(const QByteArray &bytes)
{
    return utf8FaultAt(bytes) < 0;
}

QString fromWindows1252(const QByteArray &bytes)
{
    // One byte gives exactly one character, so the length is known beforehand. No byte is refused,
    // which is why this decoding can only come last.
    QString text(bytes.size(), Qt::Uninitialized);
    QChar *out = text.data();
    for (const char byte : bytes)
        *out++ = QChar(Windows1252[static_cast<unsigned char>(byte)]);
    return text;
}

// Tries the marks first, then looks for zero bytes, then takes UTF-8 and at last Windows-1252. A
// failure shows only in `problem`, as an empty file also returns an empty text. `problem` may be
// null.
QString decodeSpreadsheetText(const QByteArray &bytes, QString *problem)
{
    QString ignored;
    QString &why = problem ? *problem : ignored;
    why.clear();
    if (bytes.startsWith(ByteOrderMark)) {
        const QByteArray rest = bytes.mid(3);
        const int fault = utf8FaultAt(rest);
        if (fault >= 0) {
            // Counted from 1 and from the start of the file: 3 bytes of mark plus 1. A fault right
            // after the mark is byte 4.
            why = tr("die Datei beginnt mit der Kennung für UTF-8, ist aber kein gültiges UTF-8 "
                     "(Byte %1)")
                      .arg(fault + 4);
            return QString();
        }
        // Given its length, so a zero byte does not end the text.
        return QString::fromUtf8(rest.constData(), rest.size());
    }
    const bool littleEndian = bytes.startsWith("\xFF\xFE");
    if (littleEndian || bytes.startsWith("\xFE\xFF")) {
        // The UTF-32 mark begins with the one for UTF-16, so without this check such a file would
        // be read as UTF-16 full of zero characters. The length is given because the mark itself
        // holds zero bytes.
        if (littleEndian && bytes.startsWith(QByteArray("\xFF\xFE\0\0", 4))) {
            why = tr("die Datei ist UTF-32, bitte als UTF-8 oder UTF-16 speichern");
            return QString();
        }
        QString text;
        int fault = 0;
        if (!fromUtf16(bytes.mid(2), !littleEndian, &text, &fault)) {
            // The offset counts from behind the two-byte mark, hence 2 plus 1 to number bytes from
            // 1.
            why = tr("die Datei beginnt mit der Kennung für UTF-16, ist aber kein gültiges "
                     "UTF-16 (Byte %1)")
                      .arg(fault + 3);
            return QString();
        }
        return text;
    }
    // Text a spreadsheet writes holds no zero byte; UTF-16 without its mark does.
    const int zero = bytes.indexOf('\0');
    if (zero >= 0) {
        why = tr("die Datei enthält Nullbytes (Byte %1) – UTF-16 ohne Kennung? Bitte als UTF-8 "
                 "speichern")
                  .arg(zero + 1);
        return QString();
    }
    // UTF-8 goes first because its check can fail, while Windows-1252 accepts anything. Plain
    // ASCII reads the same either way.
    if (isValidUtf8(bytes))
        return QString::fromUtf8(bytes.constData(), bytes.size());
    return fromWindows1252(bytes);
}

QString missingColumnsNote(const QStringList &missingColumns)
{
    if (missingColumns.isEmpty())
        return QString();
    return tr("Nicht in der Datei, aus der Vorlage: %1")
        .arg(missingColumns.join(QStringLiteral(", ")));
}

QString oneLineFileName(const QString &fileName)
{
    QString shown = fileName;
    // Line breaks in a name are shown as \r and \n, which keeps each message on one line.
    shown.replace(QLatin1Char('\r'), QLatin1String("\\r"));
    shown.replace(QLatin1Char('\n'), QLatin1String("\\n"));
    return shown;
}

QVector<QStringList> splitSpreadsheetText(const QString &text, QChar separator)
{
    QVector<QStringList> records;
    Scanner scanner(text, separator, 0, 1);
    CsvRecord record;
    // A record with an unclosed quote is kept here with what it holds, whereas readSeriesCsv
    // refuses the file.
    while (scanner.next(&record) != Scanner::End) {
        QStringList fields;
        for (const CsvField &field : qAsConst(record.fields))
            fields.append(field.text);
        records.append(fields);
    }
    return records;
}

SeriesFile readSeriesCsv(const QByteArray &bytes, const QString &fileName,
                         const LoggerSettings &templateRow)
{
    SeriesFile result;
    const QString shownName = oneLineFileName(fileName);
    QString problem;
    const QString text = decodeSpreadsheetText(bytes, &problem);
    if (!problem.isEmpty()) {
        result.error = shownName + QStringLiteral(": ") + problem;
        return result;
    }
    QChar separator = QLatin1Char(Separator);
    int start = 0;
    int firstLine = 1;
    if (separatorLine(text, &separator, &start))
        firstLine = 2;
    Scanner scanner(text, separator, start, firstLine);
    CsvRecord record;
    int recordNumber = 0; // as a spreadsheet numbers its rows

    // Builds the text before `result` is reset, so no row or change read earlier reaches the
    // caller along with an error. It names the record that `recordNumber` stands at when it is
    // called.
    auto refuse = [&](int line, int column, const QString &name, const QString &reason) {
        const QString error = refusal(shownName, recordNumber, line, column, name, reason);
        result = SeriesFile();
        result.error = error;
        return result;
    };

    // The header: the first line that is not blank.
    Scanner::Result scanned;
    // Blank lines before the header are passed over but still counted, so the numbers match the
    // rows a spreadsheet shows.
    while ((scanned = scanner.next(&record)) != Scanner::End) {
        ++recordNumber;
        if (scanned == Scanner::OpenQuote || !record.blank())
            break;
    }
    if (scanned == Scanner::OpenQuote)
        return refuse(record.fields.last().line, record.fields.size(), QString(),
                      tr("Anführungszeichen wird nicht geschlossen"));
    if (scanned == Scanner::End) {
        // Set back to 1, as the count may be 0 for an empty file or higher after blank lines.
        recordNumber = 1;
        return refuse(firstLine, 1, seriesColumnTitle(SeriesColumn::Name),
                      tr("die Datei ist leer"));
    }

    const QVector<CsvField> header = record.fields;
    // For each column of the program its position in the file, -1 where the file lacks it.
    int fileIndex[SeriesColumnCount];
    std::fill(std::begin(fileIndex), std::end(fileIndex), -1);
    QVector<int> unknownIndex; // header positions of the columns the program doesn't know
    for (int index = 0; index < header.size(); ++index) {
        const QString key = titleKey(header[index].text);
        int matched = -1;
        for (int column = 0; column < SeriesColumnCount; ++column) {
            if (key == titleKey(seriesColumnTitle(SeriesColumn(column))))
                matched = column;
        }
        // A second status column is no fault: it falls through to the unknown columns and is
        // carried along as one of them.
        if (matched >= 0 && fileIndex[matched] >= 0 && matched != int(SeriesColumn::Status))
            return refuse(header[index].line, index + 1, seriesColumnTitle(SeriesColumn(matched)),
                          tr("steht zweimal in der Kopfzeile"));
        if (matched >= 0 && fileIndex[matched] < 0)
            fileIndex[matched] = index;
        else
            unknownIndex.append(index);
    }
    const int statusIndex = fileIndex[int(SeriesColumn::Status)];
    // Where the program itself puts the column, as no other place is known.
    for (const SeriesColumn required : {SeriesColumn::Name, SeriesColumn::Place}) {
        if (fileIndex[int(required)] < 0)
            return refuse(header.first().line, int(required) + 1, seriesColumnTitle(required),
                          tr("fehlt in der Kopfzeile"));
    }
    // Cells are checked in the file's order, so the first fault named is
    // the leftmost, and set in the table's order.
    QVector<SeriesColumn> present;
    // Status is left out here, because its text is taken over as it stands and isn't checked as a
    // cell.
    for (int column = 0; column < int(SeriesColumn::Status); ++column) {
        if (fileIndex[column] >= 0)
            present.append(SeriesColumn(column));
        else
            result.missingColumns.append(seriesColumnTitle(SeriesColumn(column)));
    }
    QVector<SeriesColumn> fileOrder = present;
    std::sort(fileOrder.begin(), fileOrder.end(), [&](SeriesColumn a, SeriesColumn b) {
        return fileIndex[int(a)] < fileIndex[int(b)];
    });
    // The title for a message about an unclosed quote. Unknown columns and the status go by the
    // file's own header text; a cell beyond the header has no name.
    auto columnName = [&](int index) {
        for (int column = 0; column < int(SeriesColumn::Status); ++column) {
            if (fileIndex[column] == index)
                return seriesColumnTitle(SeriesColumn(column));
        }
        return index < header.size() ? header[index].text.trimmed() : QString();
    };

    // Every row starts as a copy of this, which is where columns the file lacks get their values.
    // The template is corrected once up front, and what that alters isn't listed among the
    // changes.
    LoggerSettings base = templateRow;
    correctSeriesRow(base);
    QVector<QStringList> unknownCells;
    for (;;) {
        scanned = scanner.next(&record);
        if (scanned == Scanner::End)
            break;
        ++recordNumber;
        if (scanned == Scanner::OpenQuote) {
            const int index = record.fields.size() - 1;
            return refuse(record.fields.last().line, index + 1, columnName(index),
                          tr("Anführungszeichen wird nicht geschlossen"));
        }
        if (record.blank())
            continue;
        // Checked after blank records are skipped, so these don't count towards the limit.
        if (!seriesRowsFit(result.rows.size(), 1)) {
            result = SeriesFile();
            result.error = tooManyRowsText(shownName);
            return result;
        }
        // A record shorter than the header is no fault in itself; its absent cells are handled as
        // empty.
        auto cell = [&](int index) {
            return index < record.fields.size() ? record.fields[index]
                                                : CsvField{QString(), record.lastLine};
        };
        // Composed, so a name written decomposed keeps its umlauts.
        auto cellText = [&](SeriesColumn column) {
            return cell(fileIndex[int(column)]).text.normalized(QString::NormalizationForm_C);
        };
        QString reason;
        SeriesCorrections corrections;
        // First pass: each cell is tried alone on a fresh copy of the template, so a refusal
        // depends on no other cell of the row.
        for (const SeriesColumn column : fileOrder) {
            LoggerSettings scratch = base;
            if (!setSeriesCell(scratch, column, cellText(column), &corrections, &reason))
                return refuse(cell(fileIndex[int(column)]).line, fileIndex[int(column)] + 1,
                              seriesColumnTitle(column), reason);
        }
        LoggerSettings row = base;
        // The first pass has filled `corrections` as well; without clearing, its entries would be
        // reported along with those of the real row.
        corrections.clear();
        for (const SeriesColumn column : present)
            setSeriesCell(row, column, cellText(column), &corrections, &reason);
        // A correction can also fall on a column the file lacks. The index is then -1, so the
        // value before is the template's, and the place names neither a column nor a separate file
        // line.
        for (const SeriesCorrection &correction : corrections) {
            const int index = fileIndex[int(correction.column)];
            const QString before =
                index >= 0 ? oneLine(cell(index).text) : seriesCellText(base, correction.column);
            result.changes.append(
                place(shownName, recordNumber, index >= 0 ? cell(index).line : recordNumber,
                      index + 1, seriesColumnTitle(correction.column)) +
                QStringLiteral(": %1 → %2: %3")
                    .arg(before, seriesCellText(row, correction.column), correction.rule));
        }
        result.rows.append(row);
        result.corrections.append(corrections);
        result.status.append(statusIndex >= 0 ? cell(statusIndex).text : QString());
        // One entry for each position in `unknownIndex`, empty where the record is short, so all
        // rows of `unknownCells` have the same width and can be indexed without a check below.
        QStringList unknown;
        for (const int index : unknownIndex)
            unknown.append(cell(index).text);
        unknownCells.append(unknown);
    }

    // What the file holds, in its order; a column without title or cells
    // (a separator at the header's end) is none.
    QVector<int> layout;
    // Numbers below SeriesColumnCount in `layout` are the program's columns; SeriesColumnCount + n
    // stands for the extra column n. The writer decodes them in the same way.
    for (int index = 0; index < header.size(); ++index) {
        const int unknown = unknownIndex.indexOf(index);
        if (unknown < 0) {
            for (int column = 0; column < SeriesColumnCount; ++column) {
                if (fileIndex[column] == index)
                    layout.append(column);
            }
            continue;
        }
        // An untitled column is kept as soon as one row has something in it, so no cell text is
        // lost when the file is written again.
        bool empty = header[index].text.trimmed().isEmpty();
        for (int row = 0; empty && row < unknownCells.size(); ++row)
            empty = unknownCells[row][unknown].trimmed().isEmpty();
        if (empty)
            continue;
        layout.append(SeriesColumnCount + result.extra.titles.size());
        result.extra.titles.append(header[index].text);
        for (int row = 0; row < unknownCells.size(); ++row) {
            if (result.extra.cells.size() <= row)
                result.extra.cells.append(QStringList());
            result.extra.cells[row].append(unknownCells[row][unknown]);
        }
    }
    // Gives each row an entry even when there are no extra columns, so `cells` stays in step with
    // `rows`.
    result.extra.cells.resize(unknownCells.size());
    // A column the file lacks goes after its left neighbour of the program's.
    for (int column = 1; column < int(SeriesColumn::Status); ++column) {
        if (fileIndex[column] >= 0)
            continue;
        int at = 0;
        // Going upwards through the columns, one inserted earlier can serve as left neighbour of
        // the next, so several lacking in a row end up in the table's order.
        for (int left = column - 1; left >= 0; --left) {
            at = layout.indexOf(left);
            if (at >= 0)
                break;
        }
        layout.insert(at + 1, column);
    }
    if (statusIndex < 0)
        layout.append(int(SeriesColumn::Status));
    result.extra.layout = layout;
    return result;
}

QByteArray writeSeriesCsv(const QVector<LoggerSettings> &rows, const QStringList &status,
                          const SeriesExtraColumns &extra)
{
    QVector<int> layout = extra.layout;
    // Without a layout from a file, all columns are written in the table's order, status included.
    if (layout.isEmpty()) {
        for (int column = 0; column < SeriesColumnCount; ++column)
            layout.append(column);
    }
    const QString lineEnd = QStringLiteral("\r\n");
    const QChar separator = QLatin1Char(Separator);
    QString text;
    for (int at = 0; at < layout.size(); ++at) {
        if (at > 0)
            text += separator;
        // From SeriesColumnCount on, the number less SeriesColumnCount is the index into the extra
        // titles and cells.
        const int column = layout[at];
        text +=
            csvField(column < SeriesColumnCount ? seriesColumnTitle(SeriesColumn(column))
                                                : extra.titles.value(column - SeriesColumnCount));
    }
    text += lineEnd;
    for (int index = 0; index < rows.size(); ++index) {
        for (int at = 0; at < layout.size(); ++at) {
            if (at > 0)
                text += separator;
            const int column = layout[at];
            // The lists are read with value(), which gives an empty text past their end, so rows
            // without a status or extra cells still get all their separators.
            if (column == int(SeriesColumn::Status))
                text += csvField(status.value(index));
            else if (column < SeriesColumnCount)
                text += csvField(seriesCellText(rows[index], SeriesColumn(column)));
            else
                text += csvField(extra.cells.value(index).value(column - SeriesColumnCount));
        }
        text += lineEnd;
    }
    // The mark makes decodeSpreadsheetText take the file as UTF-8 at once when it is read again.
    return QByteArray(ByteOrderMark) + text.toUtf8();
}

SeriesFile readSeriesFile(const QString &path, const LoggerSettings &templateRow,
                          FileStatus *status)
{
    const QString name = QFileInfo(path).fileName();
    // `status` must not be null, as it is read right after this call.
    const QByteArray bytes = readRegularFile(path, MaxSeriesFileSize, status);
    // A limit of the program, not of the disk.
    if (status->failure == FileFailure::TooLarge) {
        *status = FileStatus();
        SeriesFile refused;
        // The size is spelled out in the text, so a change of MaxSeriesFileSize has to be made
        // here too. The refusal is reported through `error` alone, as `status` has just been
        // reset.
        refused.error = tr("%1: größer als 16 MB – wird nicht geöffnet").arg(oneLineFileName(name));
        return refused;
    }
    if (!status->ok()) {
        SeriesFile refused;
        // A failed read names the whole path and leaves `status` as it was set, while faults in
        // the content name only the file.
        refused.error = oneLineFileName(QDir::toNativeSeparators(path)) + QStringLiteral(": ") +
                        failureReason(*status);
        return refused;
    }
    return readSeriesCsv(bytes, name, templateRow);
}
