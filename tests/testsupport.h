#ifndef KLIMORA_TESTSUPPORT_H
#define KLIMORA_TESTSUPPORT_H

#include "coretestsupport.h"

#include <QApplication>
#include <QDir>
#include <QGridLayout>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <functional>

#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

namespace TestSupport {

// The one object of that name below `root`; null when there is none or more.
template <typename T = QObject> T *uniqueChild(QObject *root, const QString &name)
{
    const QList<T *> found = root->findChildren<T *>(name);
    return found.size() == 1 ? found.first() : nullptr;
}

inline QString className(const QObject *object)
{
    return object ? QString::fromLatin1(object->metaObject()->className()) : QString();
}

// Where a widget sits in a grid layout below `root`: x = column, y = row,
// width = column span, height = row span; null when it is not in that grid.
inline QRect gridCell(QObject *root, const QString &layout, const QString &widget,
                      Qt::Alignment *alignment = nullptr)
{
    auto *grid = root->findChild<QGridLayout *>(layout);
    auto *w = root->findChild<QWidget *>(widget);
    const int index = grid && w ? grid->indexOf(w) : -1;
    if (index < 0)
        return QRect();
    int row, column, rowSpan, columnSpan;
    grid->getItemPosition(index, &row, &column, &rowSpan, &columnSpan);
    if (alignment)
        *alignment = grid->itemAt(index)->alignment();
    return QRect(column, row, columnSpan, rowSpan);
}

// Data rows (name, className) for checking the class of each named child.
template <std::size_t N> void addClassRows(const char *(&table)[N][2])
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("className");
    for (const auto &row : table)
        QTest::newRow(row[0]) << QString::fromLatin1(row[0]) << QString::fromLatin1(row[1]);
}

struct GridRow
{
    const char *layout, *widget;
    int row, column, rowSpan, columnSpan;
};

// Data rows (layout, widget, cell) in the form `gridCell` answers.
template <std::size_t N> void addGridCellRows(const GridRow (&table)[N])
{
    QTest::addColumn<QString>("layout");
    QTest::addColumn<QString>("widget");
    QTest::addColumn<QRect>("cell");
    for (const GridRow &r : table)
        QTest::newRow(r.widget) << QString::fromLatin1(r.layout) << QString::fromLatin1(r.widget)
                                << QRect(r.column, r.row, r.columnSpan, r.rowSpan);
}

} // namespace TestSupport

#define KLIMORA_TEST_MAIN(TestObject)                                                              \
    int main(int argc, char *argv[])                                                               \
    {                                                                                              \
        TestSupport::prepareEnvironment();                                                         \
        QApplication app(argc, argv);                                                              \
        TestSupport::pointSettingsToSandbox();                                                     \
        TestObject tc;                                                                             \
        QTEST_SET_MAIN_SOURCE_PATH                                                                 \
        return QTest::qExec(&tc, argc, argv);                                                      \
    }

#endif
