#ifndef KLIMORA_LAZYICON_H
#define KLIMORA_LAZYICON_H

#include "app/toolkitcompat.h"

#include <QIcon>
#include <QIconEngine>
#include <QPixmap>
#include <QString>
#include <QVector>

// An icon from a picture file that reads the file only when the icon is first
// drawn, and the twice as large "@2x" picture beside it only when a high-dpi
// screen asks for that size. Building a form with such icons decodes nothing;
// the pixels drawn are those of an icon made from the same files.
class LazyIconEngine : public QIconEngine
{
public:
    explicit LazyIconEngine(const QString &fileName);

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override;
    QSize actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state) override;
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override;
    QList<QSize> availableSizes(QIcon::Mode mode = QIcon::Normal,
                                QIcon::State state = QIcon::Off) ICON_ENGINE_CONST override;
    QString key() const override;
    QIconEngine *clone() const override;
    // Null, as the toolkit's icons are, when no picture can be read; from
    // the files' headers.
    void virtual_hook(int id, void *data) override;

    // Pictures decoded by all such icons so far.
    static int picturesDecoded();

private:
    struct Picture
    {
        QString fileName;
        QSize size;
        QPixmap pixmap;
    };

    // Sizes from the files' headers, without decoding them.
    void findPictures() const;
    Picture *bestFor(const QSize &size) const;

    QString fileName;
    mutable QVector<Picture> pictures;
    mutable bool found = false;
};

// The icon of the picture fileName, decoded when it is first drawn.
QIcon lazyIcon(const QString &fileName);

#endif
