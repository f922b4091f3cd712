#ifndef KLIMORA_DATESTEPFILTER_H
#define KLIMORA_DATESTEPFILTER_H

#include <QDate>
#include <QObject>

class QDateEdit;

// The date editor steps within a day, month or year section and stops where
// a step would leave its range, so from its first real day nothing would
// lead to the day before it, "kein Datum", and back. This lets a step down
// from `firstDay` (key, wheel or arrow button) reach the editor's minimum
// and a step up from there return.
class DateStepFilter : public QObject
{
public:
    DateStepFilter(QDateEdit *editor, const QDate &firstDay);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QDateEdit *editor;
    QDate firstDay;
};

#endif
