#include <QtCore/QString>
#include <QColor>
#include <QImage>
#include "params/parameterset.h"
