#include "app/lazyicon.h"

#include <QAtomicInt>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QPalette>
#include <QPixmapCache>

namespace {

QAtomicInt decodedCount;

int area(const QSize &size)
{
    return size.width() * size.height();
}

QString doubledName(const QString &fileName)
{
    const int dot = fileName.lastIndexOf(QLatin1Char('.'));
    if (dot <= fileName.lastIndexOf(QLatin1Char('/')))
        return fileName + QStringLiteral("@2x");
    return fileName.left(dot) + QStringLiteral("@2x") + fileName.mid(dot);
}

} // namespace

LazyIconEngine::LazyIconEngine(const QString &fileName) : fileName(fileName) {}

int LazyIconEngine::picturesDecoded()
{
    return decodedCount.loadAcquire();
}

void LazyIconEngine::findPictures() const
{
    if (found)
        return;
    found = true;
    for (const QString &name : {fileName, doubledName(fileName)}) {
        if (!QFile::exists(name))
            continue;
        const QSize size = QImageReader(name).size();
        if (size.isValid())
            pictures.append({name, size, QPixmap()});
    }
}

// As the toolkit's own icons choose: the smallest picture that covers the
// asked area, else the largest.
LazyIconEngine::Picture *LazyIconEngine::bestFor(const QSize &size) const
{
    findPictures();
    const int wanted = area(size);
    Picture *best = nullptr;
    for (Picture &picture : pictures) {
        if (!best) {
            best = &picture;
            continue;
        }
        const int current = area(best->size);
        const int other = area(picture.size);
        if ((other >= wanted && (current < wanted || other < current)) ||
            (current < wanted && other > current))
            best = &picture;
    }
    return best;
}

QSize LazyIconEngine::actualSize(const QSize &size, QIcon::Mode, QIcon::State)
{
    const Picture *picture = bestFor(size);
    if (!picture)
        return QSize();
    QSize shown = picture->size;
    if (shown.width() > size.width() || shown.height() > size.height())
        shown.scale(size, Qt::KeepAspectRatio);
    return shown;
}

QPixmap LazyIconEngine::pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state)
{
    Picture *picture = bestFor(size);
    if (!picture)
        return QPixmap();
    if (picture->pixmap.isNull()) {
        QImageReader reader(picture->fileName);
        const QImage image = reader.read();
        if (image.isNull())
            return QPixmap();
        picture->pixmap = QPixmap::fromImage(image);
        decodedCount.ref();
    }
    QSize shown = picture->pixmap.size();
    if (shown.width() > size.width() || shown.height() > size.height())
        shown.scale(size, Qt::KeepAspectRatio);
    const QString key = QStringLiteral("klimora_icon_%1_%2x%3_%4_%5")
                            .arg(picture->fileName)
                            .arg(shown.width())
                            .arg(shown.height())
                            .arg(int(mode))
                            .arg(QGuiApplication::palette().cacheKey());
    QPixmap result;
    if (QPixmapCache::find(key, &result))
        return result;
    result = picture->pixmap;
    if (result.size() != shown)
        result = result.scaled(shown, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (mode != QIcon::Normal) {
        // The style's disabled or selected look, as the toolkit's icons get
        // it; asked at the picture's own size, so nothing is scaled again.
        const QPixmap styled = QIcon(result).pixmap(result.size(), mode, state);
        if (!styled.isNull())
            result = styled;
        result.setDevicePixelRatio(1.0);
    }
    QPixmapCache::insert(key, result);
    return result;
}

void LazyIconEngine::paint(QPainter *painter, const QRect &rect, QIcon::Mode mode,
                           QIcon::State state)
{
    const qreal ratio = painter->device()->devicePixelRatioF();
    painter->drawPixmap(rect, pixmap(rect.size() * ratio, mode, state));
}

QList<QSize> LazyIconEngine::availableSizes(QIcon::Mode mode, QIcon::State state) ICON_ENGINE_CONST
{
    QList<QSize> sizes;
    if (mode != QIcon::Normal || state != QIcon::Off)
        return sizes;
    findPictures();
    for (const Picture &picture : pictures)
        sizes.append(picture.size);
    return sizes;
}

QString LazyIconEngine::key() const
{
    return QStringLiteral("LazyIconEngine");
}

QIconEngine *LazyIconEngine::clone() const
{
    return new LazyIconEngine(*this);
}

void LazyIconEngine::virtual_hook(int id, void *data)
{
    if (id == QIconEngine::IsNullHook) {
        findPictures();
        *static_cast<bool *>(data) = pictures.isEmpty();
        return;
    }
    QIconEngine::virtual_hook(id, data);
}

QIcon lazyIcon(const QString &fileName)
{
    return QIcon(new LazyIconEngine(fileName));
}
