#include "report/reportlayout.h"

#include "params/filewrite.h"
#include "programversion.h"

#include <QCoreApplication>

#include <algorithm>

namespace Report {

namespace {

// The page's texts belong to the main window's translation context.
QString tr(const char *text)
{
    return QCoreApplication::translate("MainWindow", text);
}

// Column and row positions in page units.
constexpr qreal LeftLabel = -880;
constexpr qreal LeftValue = -400;
constexpr qreal RightLabel = 100;
constexpr qreal RightValue = 580;
constexpr qreal RuleEnd = 880;

Item text(Item::Kind kind, qreal x, qreal y, const QString &content)
{
    return Item{kind, QPointF(x, y), QPointF(), content, 0};
}

// The user's own texts: the longest legal one, of the widest letters, must
// still fit up to the end of the rules.
Item field(qreal y, const QString &content)
{
    return Item{Item::Body, QPointF(LeftValue, y), QPointF(), content, RuleEnd - LeftValue};
}

Item rule(qreal y)
{
    return Item{Item::Rule, QPointF(LeftLabel, y), QPointF(RuleEnd, y), QString(), 0};
}

} // namespace

Transform pageTransform(const QSize &paperPixels, const QPoint &printableOffset)
{
    const int width = paperPixels.width();
    const int height = paperPixels.height();
    // The painter starts at the printable area's corner, not the paper's, so
    // the centre of the paper lies the offset further up and left.
    const QPointF origin(width / 2 - printableOffset.x(), height / 2 - printableOffset.y());
    const qreal scale = std::min(width * (1.0 / PageWidth), height / qreal(PageHeight));
    return Transform{origin, scale};
}

Page pageOf(const LoggerSettings &settings, const QDateTime &start, int timeCorrection)
{
    return Page{settings, start.date().toString(QStringLiteral("dd.MM.yyyy")),
                start.time().toString(QStringLiteral("HH:mm")), timeCorrection};
}

QVector<Item> pageItems(const Page &page)
{
    const LoggerSettings &v = page.settings;
    const QString celsius = tr(" °C");
    const QString percent = tr(" %");
    return {
        Item{Item::Title, QPointF(-1024, -1250), QPointF(1024, -1050), tr("Klimora Einstellungen"),
             0},
        text(Item::Heading, LeftLabel, -880, tr("Datenaufzeichnung")),
        text(Item::Body, LeftLabel, -752, tr("Gerätename:")),
        field(-752, v.name),
        text(Item::Body, LeftLabel, -688, tr("Installationsort:")),
        field(-688, v.place),
        text(Item::Body, LeftLabel, -624, tr("Datum/Uhrzeit:")),
        text(Item::Body, LeftValue, -624, page.date + QStringLiteral(" / ") + page.time),
        text(Item::Body, RightLabel, -624, tr("Zeitkorrektur:")),
        text(Item::Body, RightValue, -624, QString::number(page.timeCorrection) + tr(" Min/Tag")),
        text(Item::Body, LeftLabel, -560, tr("Intervall:")),
        text(Item::Body, LeftValue, -560, interval(v.hours, v.minutes, v.seconds)),
        rule(-468),
        text(Item::Heading, LeftLabel, -340, tr("Grenzwerte")),
        text(Item::Body, LeftLabel, -212, tr("min. Raumtemperatur:")),
        text(Item::Body, LeftValue, -212, QString::number(v.minTemp) + celsius),
        text(Item::Body, RightLabel, -212, tr("min. Luftfeuchte:")),
        text(Item::Body, RightValue, -212, QString::number(v.minHumid) + percent),
        text(Item::Body, LeftLabel, -148, tr("max. Raumtemperatur:")),
        text(Item::Body, LeftValue, -148, QString::number(v.maxTemp) + celsius),
        text(Item::Body, RightLabel, -148, tr("max. Luftfeuchte:")),
        text(Item::Body, RightValue, -148, QString::number(v.maxHumid) + percent),
        text(Item::Body, LeftLabel, -84, tr("Frostschutztemperatur:")),
        text(Item::Body, LeftValue, -84, QString::number(v.iceTemp) + celsius),
        rule(8),
        text(Item::Heading, LeftLabel, 136, tr("Hysterese")),
        text(Item::Body, LeftLabel, 264, tr("Hysterese Temperatur:")),
        text(Item::Body, LeftValue, 264, tr("%1 K").arg(hysteresis(v.hystTemp / 10.0))),
        text(Item::Body, RightLabel, 264, tr("Hysterese Feuchte:")),
        text(Item::Body, RightValue, 264, tr("%1 g/kg").arg(hysteresis(v.hystHumid / 10.0))),
        text(Item::Body, LeftLabel, 1400, footer()),
    };
}

QString interval(int hours, int minutes, int seconds)
{
    const QChar zero(QLatin1Char('0'));
    return QStringLiteral("%1:%2:%3")
        .arg(hours, 2, 10, zero)
        .arg(minutes, 2, 10, zero)
        .arg(seconds, 2, 10, zero);
}

QString hysteresis(double value)
{
    // QString::number ignores the default locale, so "." stays.
    return QString::number(value, 'f', 1);
}

QString footer()
{
    return tr("%1 - Klimora Parameter Tool - Copyright © 2015-2026 Veltrix GmbH")
        .arg(QString::fromLatin1(Program::Title));
}

bool isCompletePdf(const QByteArray &bytes)
{
    return bytes.startsWith("%PDF-") && bytes.trimmed().endsWith("%%EOF");
}

FileStatus writePdfFile(const QString &target, const QByteArray &bytes)
{
    if (!isCompletePdf(bytes))
        return fileFailed(FileFailure::Mismatch);
    return writeWholeFile(target, bytes, InPlace::Never);
}

} // namespace Report
