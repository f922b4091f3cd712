/*
 * Ties a slider to the number display and unit label beside it, so that assistive tools read the
 * shown value instead of the raw integer. tieDisplay stores the links as dynamic properties on the
 * two widgets, and the factory tiedInterface later recognises tied widgets by those properties.
 * The interfaces it returns keep no copy of the value: each query follows the links and builds its
 * text through shownValue. The properties must be set before an interface is requested, or the
 * factory passes the widget over.
 */
#include "app/accessibility.h"

#include <QAbstractSlider>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QLCDNumber>
#include <QLabel>
#include <QPointer>

#include <cmath>

namespace {

const char DisplayProperty[] = "klimoraDisplay";
const char SliderProperty[] = "klimoraSlider";
const char UnitProperty[] = "klimoraUnit";
const char ScaleProperty[] = "klimoraScale";

// The links are plain QObject pointers and own nothing. A missing property, a stored null and an
// object of another type all give null, so callers test the result.
template <typename T> T *linked(const QObject *object, const char *property)
{
    return qobject_cast<T *>(object->property(property).value<QObject *>());
}

QString explanation(const QWidget *widget)
{
    return widget->accessibleDescription().isEmpty() ? widget->toolTip()
                                                     : widget->accessibleDescription();
}

class SliderInterface : public QAccessibleWidget, public QAccessibleValueInterface
{
public:
    explicit SliderInterface(QAbstractSlider *slider)
        : QAccessibleWidget(slider, QAccessible::Slider)
    {
        // The base class looks up the receivers of this signal when it lists what the slider
        // controls.
        addControllingSignal(QStringLiteral("valueChanged(int)"));
    }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        // The value interface is a second base class at its own address, so the pointer must be
        // converted before it becomes void.
        if (type == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text type) const override
    {
        if (type == QAccessible::Value)
            return value();
        if (type == QAccessible::Description) {
            // The value first; the tool tip's explanation stays after it.
            const QString more = explanation(widget());
            return more.isEmpty() ? value() : value() + QLatin1Char('\n') + more;
        }
        return QAccessibleWidget::text(type);
    }

    QVector<QPair<QAccessibleInterface *, QAccessible::Relation>>
    relations(QAccessible::Relation match) const override
    {
        auto found = QAccessibleWidget::relations(match);
        QLCDNumber *shown = display();
        // `match` is a bit mask, so a query for several relations at once still gets the display
        // added.
        if (!(match & QAccessible::Controlled) || !shown)
            return found;
        // The toolkit may have found it already among the slider's receivers.
        QAccessibleInterface *other = QAccessible::queryAccessibleInterface(shown);
        for (const auto &relation : found)
            if (relation.first == other && relation.second == QAccessible::Controlled)
                return found;
        found.append({other, QAccessible::Controlled});
        return found;
    }

    QVariant currentValue() const override { return slider()->value() / scale(); }
    void setCurrentValue(const QVariant &value) override
    {
        // Rounds to the nearest slider step: at scale 10, 0.78 gives 7.8 and so 8, where plain
        // truncation would give 7. The slider itself holds the result within its range.
        slider()->setValue(int(std::lround(value.toDouble() * scale())));
    }
    QVariant maximumValue() const override { return slider()->maximum() / scale(); }
    QVariant minimumValue() const override { return slider()->minimum() / scale(); }
    QVariant minimumStepSize() const override { return 1.0 / scale(); }

private:
    QAbstractSlider *slider() const { return static_cast<QAbstractSlider *>(widget()); }
    QLCDNumber *display() const { return linked<QLCDNumber>(object(), DisplayProperty); }
    // Read as a double so that the divisions above keep their fraction: slider value 7 at scale 10
    // is 0.7, with a step of 0.1. The scale must not be zero.
    double scale() const { return object()->property(ScaleProperty).toDouble(); }
    QString value() const
    {
        const QLCDNumber *shown = display();
        return shown ? shownValue(shown, linked<QLabel>(object(), UnitProperty)) : QString();
    }
};

class DisplayInterface : public QAccessibleWidget
{
public:
    explicit DisplayInterface(QLCDNumber *display)
        : QAccessibleWidget(display, QAccessible::StaticText)
    {
    }

    QString text(QAccessible::Text type) const override
    {
        if (type == QAccessible::Value)
            return value();
        // A name set on the display itself wins. Otherwise the name is composed at each query from
        // the slider's name and the current value, so it changes whenever the number does.
        if (type == QAccessible::Name && widget()->accessibleName().isEmpty()) {
            const QWidget *control = slider();
            return control ? control->accessibleName() + QStringLiteral(": ") + value() : value();
        }
        return QAccessibleWidget::text(type);
    }

    QVector<QPair<QAccessibleInterface *, QAccessible::Relation>>
    relations(QAccessible::Relation match) const override
    {
        auto found = QAccessibleWidget::relations(match);
        // The counterpart of the slider's Controlled relation, so a client can go from either
        // widget to the other.
        if (match & QAccessible::Controller)
            if (QAbstractSlider *control = slider())
                found.append(
                    {QAccessible::queryAccessibleInterface(control), QAccessible::Controller});
        return found;
    }

private:
    QAbstractSlider *slider() const { return linked<QAbstractSlider>(object(), SliderProperty); }
    QString value() const
    {
        const QAbstractSlider *control = slider();
        // The unit is stored on the slider only, so the display reaches it through its own link;
        // without a slider the bare number is reported.
        return shownValue(static_cast<QLCDNumber *>(widget()),
                          control ? linked<QLabel>(control, UnitProperty) : nullptr);
    }
};

// Once installed, this is asked about objects throughout the program, not just the tied ones. Null
// for an untied widget leaves it to the toolkit's own interfaces. The test is whether the property
// exists, not whether its pointer is set.
QAccessibleInterface *tiedInterface(const QString &, QObject *object)
{
    if (auto *slider = qobject_cast<QAbstractSlider *>(object))
        if (slider->property(DisplayProperty).isValid())
            return new SliderInterface(slider);
    if (auto *display = qobject_cast<QLCDNumber *>(object))
        if (display->property(SliderProperty).isValid())
            return new DisplayInterface(display);
    return nullptr;
}

} // namespace

QString labelName(const QLabel *label)
{
    // Trimming comes first so that a colon followed by spaces is still found; just one colon is
    // removed.
    QString text = label->text().trimmed();
    if (text.endsWith(QLatin1Char(':')))
        text.chop(1);
    return text;
}

void nameControl(QWidget *control, const QString &name, QLabel *label)
{
    if (label)
        label->setBuddy(control);
    setAccessibleNameIfChanged(control, name);
}

void setAccessibleNameIfChanged(QWidget *widget, const QString &name)
{
    if (widget->accessibleName() != name)
        widget->setAccessibleName(name);
}

QString shownValue(const QLCDNumber *display, const QLabel *unit)
{
    // The default format has up to six significant digits, no trailing zeros and a decimal point
    // in every locale: 0.7 gives "0.7" and 20 gives "20".
    const QString number = QString::number(display->value());
    return unit ? number + QLatin1Char(' ') + unit->text() : number;
}

void tieDisplay(QAbstractSlider *slider, QLCDNumber *display, const QLabel *unit, int scale)
{
    // A static initialiser runs once, at the first call, however many pairs are tied.
    static const bool installed = [] {
        QAccessible::installFactory(tiedInterface);
        return true;
    }();
    Q_UNUSED(installed);
    slider->setProperty(DisplayProperty, QVariant::fromValue<QObject *>(display));
    // The property type carries no const; the label is only read through this link. A null unit is
    // stored as null and simply left out of the text.
    slider->setProperty(UnitProperty, QVariant::fromValue<QObject *>(const_cast<QLabel *>(unit)));
    slider->setProperty(ScaleProperty, scale);
    display->setProperty(SliderProperty, QVariant::fromValue<QObject *>(slider));
    // Building the form already made the toolkit's own descriptions of
    // sliders whose value it moved into their range; drop them.
    if (!dynamic_cast<SliderInterface *>(QAccessible::queryAccessibleInterface(slider)))
        QAccessible::deleteAccessibleInterface(
            QAccessible::uniqueId(QAccessible::queryAccessibleInterface(slider)));
    // Interfaces are cached per object, so one made before the properties were set would stay in
    // use. After the deletion the next query goes through tiedInterface.
    if (!dynamic_cast<DisplayInterface *>(QAccessible::queryAccessibleInterface(display)))
        QAccessible::deleteAccessibleInterface(
            QAccessible::uniqueId(QAccessible::queryAccessibleInterface(display)));
    // The display shows the new value only in the slot that reacts to the
    // slider, which runs before this one.
    QObject::connect(slider, &QAbstractSlider::valueChanged, display, [display] {
        if (!QAccessible::isActive())
            return;
        // The number is part of the name that DisplayInterface composes, hence a name change
        // rather than a value change.
        QAccessibleEvent event(display, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&event);
    });
}
