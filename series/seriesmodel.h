#ifndef KLIMORA_SERIESMODEL_H
#define KLIMORA_SERIESMODEL_H

// The series document as the window's table shows and edits it: one row
// per logger, the columns of the file. It holds nothing of its own; every
// change of the document arrives as the matching announcement. Plain code:
// the item model is QtCore.

#include <QAbstractTableModel>
#include <QColor>

class SeriesDocument;

class SeriesModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    // True for a cell the rules changed and the user has not edited since.
    static constexpr int CorrectedRole = Qt::UserRole + 1;
    // The background of such a cell: an amber that every kind of colour
    // vision tells from the table's white and alternate rows by the advice
    // map's measure, with black text readable on it. (The map's own yellow
    // comes too close to white for a missing blue cone.)
    static QColor correctedBackground();

    SeriesModel(SeriesDocument *document, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

private:
    SeriesDocument *document;
};

#endif
