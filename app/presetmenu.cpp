/*
 * Keeps a menu in step with a PresetStore and moves records between the store and the form. The
 * form is reached only through two callbacks: form() reads it, apply() writes it. When the store
 * emits changed, fill() rebuilds the submenu whose entries lead to applyPreset().
 */
#include "app/presetmenu.h"

#include "app/messagebox.h"
#include "dialogs/presetsdialogclass.h"
#include "params/filequestions.h"
#include "params/filesession.h"
#include "params/presets.h"

#include <QFontMetrics>
#include <QInputDialog>

PresetMenu::PresetMenu(PresetStore *store, FileSession *session, std::function<ParameterSet()> form,
                       std::function<void(const ParameterSet &)> apply, QWidget *parent)
    : QMenu(tr("&Vorlagen"), parent), store(store), session(session), form(std::move(form)),
      apply(std::move(apply))
{
    setObjectName(QStringLiteral("menuPresets"));
    QAction *actionSave = addAction(tr("Als Vorlage &speichern…"), this, &PresetMenu::saveForm);
    actionSave->setObjectName(QStringLiteral("actionSavePreset"));
    menuApply = addMenu(tr("Vorlage &anwenden"));
    menuApply->setObjectName(QStringLiteral("menuApplyPreset"));
    // this->store is the member; a plain store would name the constructor's parameter, which the
    // lambda does not capture.
    actionManage = addAction(tr("Vorlagen &verwalten…"), this, [this] {
        PresetsDialogClass dialog(this->store, parentWidget());
        dialog.exec();
    });
    actionManage->setObjectName(QStringLiteral("actionManagePresets"));
    connect(store, &PresetStore::changed, this, &PresetMenu::fill);
    // The signal reports later changes only. fill() uses menuApply and actionManage, so both must
    // exist by now.
    fill();
}

void PresetMenu::fill()
{
    menuApply->clear();
    const QStringList names = store->names();
    for (const QString &name : names) {
        // A single & would become a mnemonic: "A & B" is shown from "A && B", while the lambda
        // keeps the unchanged name for the lookup.
        QString shown = name;
        shown.replace(QLatin1Char('&'), QLatin1String("&&"));
        menuApply->addAction(shown, this, [this, name] { applyPreset(name); });
    }
    menuApply->setEnabled(!names.isEmpty());
    actionManage->setEnabled(!names.isEmpty());
}

// A title 200 pixels wide in a font 20 high asks for at least 200 * 3 / 2 + 20 * 8 = 460 pixels.
void PresetMenu::saveForm()
{
    QInputDialog dialog(parentWidget());
    dialog.setWindowTitle(tr("Als Vorlage speichern"));
    dialog.setLabelText(tr("Name der Vorlage:"));
    // The title bar shows the title only as far as the dialog is wide; the
    // window manager's font is not known, so room is left for a bolder one
    // and the title bar's buttons.
    const QFontMetrics metrics(dialog.font());
    // (Its layout sets its minimum size, so the width is given as a size.)
    dialog.resize(
        qMax(dialog.sizeHint().width(),
             metrics.horizontalAdvance(dialog.windowTitle()) * 3 / 2 + metrics.height() * 8),
        dialog.sizeHint().height());
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Everything below uses the name as presetName returns it; an empty one ends the command
    // without a message.
    const QString name = presetName(dialog.textValue());
    if (name.isEmpty())
        return;
    if (store->contains(name) && !askYes(parentWidget(), tr("Vorlagen"),
                                         tr("Die Vorlage „%1“ gibt es schon. Ersetzen?").arg(name)))
        return;
    QString error;
    if (!store->save(name, form(), &error))
        showMessage(parentWidget(), QMessageBox::Warning, tr("Vorlagen"), error,
                    {standardButton(QMessageBox::Ok)}, 0, 0);
}

void PresetMenu::applyPreset(const QString &name)
{
    ParameterSet preset = zeroParameterSet();
    if (!store->find(name, &preset))
        return;
    // The same snapshot serves the question and the merge with the preset.
    const ParameterSet current = form();
    if (!confirmDiscardChanges(parentWidget(), *session, current,
                               tr("Verwerfen und die Vorlage „%1“ anwenden?").arg(name)))
        return;
    apply(withPreset(current, preset));
}
