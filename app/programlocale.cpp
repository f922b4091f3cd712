/*
 * Replaces Qt's process-wide default locale, which default-constructed QLocale objects take up.
 */
#include "app/programlocale.h"

#include <QLocale>

void setProgramLocale()
{
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
}
