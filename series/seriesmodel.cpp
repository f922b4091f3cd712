/*
 * Shows a SeriesDocument as a Qt table without keeping a copy of the rows. Reads go straight to
 * the document, edits go to its setCell(), and the document's signals come back as the model's own
 * notifications. The program's columns come first, followed by the file's unknown ones, which are
 * read-only.
 */
#include "series/seriesmodel.h"

#include "series/seriesdocument.h"

#include <QColor>

namespace {

// The file's columns the program doesn't know: shown, kept, not edited.
const QColor KeptColumnColour(Qt::gray);

} // namespace

QColor SeriesModel::correctedBackground()
{
    return QColor(250, 200, 60);
}

SeriesModel::SeriesModel(SeriesDocument *document, QObject *parent)
    : QAbstractTableModel(parent), document(document)
{
    // Qt needs each begin call before the data changes and the matching end call after it. That
    // holds only because the document emits its signals in pairs around the change.
    connect(document, &SeriesDocument::rowsAboutToBeInserted, this,
            [this](int first, int last) { beginInsertRows(QModelIndex(), first, last); });
    connect(document, &SeriesDocument::rowsInserted, this, [this] { endInsertRows(); });
    connect(document, &SeriesDocument::rowsAboutToBeRemoved, this,
            [this](int first, int last) { beginRemoveRows(QModelIndex(), first, last); });
    connect(document, &SeriesDocument::rowsRemoved, this, [this] { endRemoveRows(); });
    // The model names the row a moved one goes before; the document, where it ends.
    connect(document, &SeriesDocument::rowAboutToBeMoved, this, [this](int from, int to) {
        // Moving row 1 to 3 passes 4 here, since row 1 still counts while Qt looks for the place;
        // moving 3 to 1 passes 1.
        beginMoveRows(QModelIndex(), from, from, QModelIndex(), to > from ? to + 1 : to);
    });
    connect(document, &SeriesDocument::rowMoved, this, [this] { endMoveRows(); });
    // A full reset, because a replacement can change the number of unknown columns as well as the
    // rows.
    connect(document, &SeriesDocument::aboutToBeReplaced, this, [this] { beginResetModel(); });
    connect(document, &SeriesDocument::replaced, this, [this] { endResetModel(); });
    // The whole row is announced: one edit can push a partner limit, and the status text depends
    // on all the values.
    connect(document, &SeriesDocument::rowChanged, this,
            [this](int row) { emit dataChanged(index(row, 0), index(row, columnCount() - 1)); });
}

int SeriesModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : document->rowCount();
}

int SeriesModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : SeriesColumnCount + document->unknownColumns().size();
}

QVariant SeriesModel::data(const QModelIndex &index, int role) const
{
    // Stops invalid or outdated indexes here, as the document's row() does no range check of its
    // own.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return QVariant();
    const SeriesRow &line = document->row(index.row());
    if (index.column() >= SeriesColumnCount) {
        switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
            // The first unknown column follows directly on the program's, so its cell is at 0.
            // Inserted rows have no such cells, and value() gives them an empty text.
            return line.unknownCells.value(index.column() - SeriesColumnCount);
        case Qt::ForegroundRole:
            return KeptColumnColour;
        case Qt::ToolTipRole:
            return tr("Spalte aus der Datei: wird unverändert gespeichert");
        default:
            return QVariant();
        }
    }
    const auto column = SeriesColumn(index.column());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return column == SeriesColumn::Status ? document->statusText(index.row())
                                              : seriesCellText(line.settings, column);
    case Qt::AccessibleTextRole:
        return data(index, Qt::DisplayRole);
    case Qt::ToolTipRole:
    case Qt::AccessibleDescriptionRole: {
        const QString reason = document->correctionReason(index.row(), column);
        // An empty QVariant rather than an empty string tells the view there is no tool tip.
        return reason.isEmpty() ? QVariant() : reason;
    }
    case CorrectedRole:
        return !document->correctionReason(index.row(), column).isEmpty();
    case Qt::BackgroundRole:
        if (document->correctionReason(index.row(), column).isEmpty())
            return QVariant();
        return correctedBackground();
    case Qt::ForegroundRole:
        if (document->correctionReason(index.row(), column).isEmpty())
            return QVariant();
        // The corrected background is a fixed colour, so its text is fixed too and doesn't follow
        // the palette.
        return QColor(Qt::black);
    case Qt::TextAlignmentRole:
        if (column == SeriesColumn::Name || column == SeriesColumn::Place ||
            column == SeriesColumn::Status)
            return QVariant();
        return int(Qt::AlignRight | Qt::AlignVCenter);
    default:
        return QVariant();
    }
}

QVariant SeriesModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
        section < SeriesColumnCount)
        return seriesColumnTitle(SeriesColumn(section));
    const int kept = section - SeriesColumnCount;
    if (orientation == Qt::Horizontal && kept >= 0 && kept < document->unknownColumns().size()) {
        if (role == Qt::DisplayRole)
            return document->unknownColumns().at(kept);
        if (role == Qt::ForegroundRole)
            return KeptColumnColour;
    }
    // Row numbers and the remaining roles come from Qt's default.
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags SeriesModel::flags(const QModelIndex &index) const
{
    const Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    // Everything from Status on is read-only, the unknown columns included. The pass row is locked
    // here so that no editor opens on it; setCell() would refuse the text anyway.
    if (!index.isValid() || index.column() >= int(SeriesColumn::Status) ||
        index.row() == document->passRow())
        return flags;
    return flags | Qt::ItemIsEditable;
}

bool SeriesModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // Asking flags() also turns away invalid indexes and the pass row, for callers that don't come
    // through an editor.
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    const QString text = value.toString();
    // An editor closed on the text it opened with is no edit, and leaves the
    // cell's correction standing.
    if (text == data(index, Qt::EditRole).toString())
        return true;
    QString error;
    // No dataChanged here: the document's rowChanged() already brings it about. The error text is
    // dropped, as cellEdited() reports it to whoever listens.
    return document->setCell(index.row(), SeriesColumn(index.column()), text, &error);
}
