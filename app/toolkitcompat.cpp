#include "app/toolkitcompat.h"

#include <QApplication>
#include <QHash>
#include <QLabel>
#include <QLibraryInfo>
#include <QMouseEvent>
#include <QPixmap>
#include <QProxyStyle>
#include <QRawFont>
#include <QStyleFactory>
#include <QStyleOption>
#include <QtEndian>

#include <cmath>

void prepareScreenScaling()
{
#if QT_VERSION < QT_VERSION_CHECK(6, 0, 0)
    // Qt 6 always scales and always picks high-resolution pixmaps; Qt 5 must
    // be asked, or it draws the forms in device pixels.
    QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
    QCoreApplication::setAttribute(Qt::AA_UseHighDpiPixmaps);
#endif
#if QT_VERSION >= QT_VERSION_CHECK(5, 14, 0)
    // At 150 % the form would otherwise be drawn at twice its size and no
    // longer fit a full-HD screen.
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(
        Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
#endif
}

void prepareWindowSurfaces()
{
    QCoreApplication::setAttribute(Qt::AA_ForceRasterWidgets);
}

QPixmap labelPixmap(const QLabel *label)
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    return label->pixmap();
#elif QT_VERSION >= QT_VERSION_CHECK(5, 15, 0)
    return label->pixmap(Qt::ReturnByValue);
#else
    return label->pixmap() ? *label->pixmap() : QPixmap();
#endif
}

QPoint mousePosition(const QMouseEvent *event)
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    return event->position().toPoint();
#else
    return event->pos();
#endif
}

QString toolkitTranslationsPath()
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    return QLibraryInfo::path(QLibraryInfo::TranslationsPath);
#else
    return QLibraryInfo::location(QLibraryInfo::TranslationsPath);
#endif
}

#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
namespace {

qreal signedUnits(const QByteArray &table, int offset)
{
    return qFromBigEndian<qint16>(table.constData() + offset);
}

int missingLineHeightUncached(const QFont &font)
{
    const QRawFont raw = QRawFont::fromFont(font);
    const QByteArray hhea = raw.fontTable("hhea");
    // Other outlines (CFF) were measured differently by Qt 5 altogether.
    if (!raw.isValid() || raw.fontTable("glyf").isEmpty() || hhea.size() < 8 ||
        raw.unitsPerEm() <= 0)
        return 0;
    const qreal scale = raw.pixelSize() / raw.unitsPerEm();
    // Qt 5 took the rasteriser's grid-fitted size metrics: the horizontal
    // header's ascent and descent, each rounded up.
    const int qt5Height = int(std::ceil(signedUnits(hhea, 4) * scale - 1e-6)) +
                          int(std::ceil(-signedUnits(hhea, 6) * scale - 1e-6));
    return qMax(0, qt5Height - QFontMetrics(font).height());
}

QFont fontOf(const QWidget *widget)
{
    return widget ? widget->font() : QApplication::font();
}

class Qt5LineHeightStyle : public QProxyStyle
{
public:
    explicit Qt5LineHeightStyle(QStyle *base) : QProxyStyle(base) {}

    QSize sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &contents,
                           const QWidget *widget) const override
    {
        QSize size = QProxyStyle::sizeFromContents(type, option, contents, widget);
        if (type != CT_LineEdit && type != CT_MenuBarItem && type != CT_ComboBox &&
            type != CT_MenuItem && type != CT_PushButton)
            return size;
        const int missing = missingLineHeight(fontOf(widget));
        if (missing == 0)
            return size;
        const int line = option->fontMetrics.height();
        switch (type) {
        case CT_LineEdit:
            // The field is never lower than 14 pixels of text.
            size.rheight() += qMax(line + missing, 14) - qMax(line, 14);
            break;
        case CT_MenuBarItem:
        case CT_ComboBox:
            size.rheight() += missing;
            break;
        case CT_MenuItem:
            if (const auto *item = qstyleoption_cast<const QStyleOptionMenuItem *>(option))
                if (item->menuItemType != QStyleOptionMenuItem::Separator)
                    size.rheight() += missing;
            break;
        case CT_PushButton:
            if (const auto *button = qstyleoption_cast<const QStyleOptionButton *>(option)) {
                if (!button->text.isEmpty()) {
                    // The text and the icon share the row; the taller wins.
                    const int icon = button->icon.isNull() ? 0 : button->iconSize.height();
                    size.rheight() += qMax(line + missing, icon) - qMax(line, icon);
                }
            }
            break;
        default:
            break;
        }
        return size;
    }

    QRect subControlRect(ComplexControl control, const QStyleOptionComplex *option, SubControl sub,
                         const QWidget *widget) const override
    {
        QRect rect = QProxyStyle::subControlRect(control, option, sub, widget);
        if (control != CC_GroupBox)
            return rect;
        const auto *box = qstyleoption_cast<const QStyleOptionGroupBox *>(option);
        const int missing = box && !box->text.isEmpty() ? missingLineHeight(fontOf(widget)) : 0;
        if (missing == 0)
            return rect;
        // The title row grows at its top, so its text sits where Qt 5 drew it.
        if (sub == SC_GroupBoxContents)
            rect.setTop(rect.top() + missing);
        else if (sub == SC_GroupBoxLabel || sub == SC_GroupBoxCheckBox)
            rect.translate(0, missing);
        return rect;
    }

    void polish(QWidget *widget) override
    {
        QProxyStyle::polish(widget);
        auto *label = qobject_cast<QLabel *>(widget);
        // Empty labels and pictures are as high under both versions.
        if (!label || label->text().isEmpty() || !labelPixmap(label).isNull())
            return;
        const int added = label->property(addedProperty).toInt();
        const int missing = missingLineHeight(label->font());
        if (added == missing)
            return;
        // A label is measured by its font alone; a top margin gives it the
        // pixel and keeps its text's baseline where Qt 5 put it.
        QMargins margins = label->contentsMargins();
        margins.setTop(margins.top() - added + missing);
        label->setContentsMargins(margins);
        label->setProperty(addedProperty, missing);
    }

    void unpolish(QWidget *widget) override
    {
        if (auto *label = qobject_cast<QLabel *>(widget)) {
            const int added = label->property(addedProperty).toInt();
            if (added != 0) {
                QMargins margins = label->contentsMargins();
                margins.setTop(margins.top() - added);
                label->setContentsMargins(margins);
                label->setProperty(addedProperty, QVariant());
            }
        }
        QProxyStyle::unpolish(widget);
    }

    using QProxyStyle::polish;
    using QProxyStyle::unpolish;

private:
    static constexpr const char *addedProperty = "klimoraLineHeightAdded";
};

} // namespace
#endif

int missingLineHeight(const QFont &font)
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    static QHash<QString, int> known;
    const QString key = font.key();
    const auto it = known.constFind(key);
    if (it != known.cend())
        return *it;
    const int missing = missingLineHeightUncached(font);
    known.insert(key, missing);
    return missing;
#else
    Q_UNUSED(font);
    return 0;
#endif
}

void matchQt5LineHeights()
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    // Only where sizes are exact; scaled screens keep Qt 6's own rounding.
    if (qApp->devicePixelRatio() != 1.0 ||
        dynamic_cast<Qt5LineHeightStyle *>(QApplication::style()))
        return;
    QStyle *base = QStyleFactory::create(QApplication::style()->name());
    if (base)
        QApplication::setStyle(new Qt5LineHeightStyle(base));
#endif
}
