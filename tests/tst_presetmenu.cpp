/*
 * Drives a real main window through the life of its named presets: saving the form's values,
 * replacing, applying, renaming and deleting them, and keeping them in the settings from one run
 * to the next. Small helpers start the window, find its widgets by object name and trigger its
 * actions. Dialogs and questions run modally inside those actions, so each test queues its answers
 * first and triggers afterwards. Both tests go through the same settings file, which is removed
 * before each of them.
 */
#include "app/mainwindow.h"
#include "dialogs/presetsdialogclass.h"
#include "modaldialogs.h"
#include "params/parameterfile.h"
#include "params/presets.h"
#include "questions.h"
#include "testsupport.h"

#include <QAction>
#include <QFontMetrics>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QSlider>

#include <memory>

namespace {

// Opens the settings that the test seeds and inspects directly, beside the window's own access.
// QSettings cannot be copied, so the return has to stay an unnamed temporary that is built in the
// caller's place.
QSettings store()
{
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Veltrix GmbH"),
                     QStringLiteral("Klimora"));
}

// Shows the window and then restores its settings, so presets meant to be found at the start must
// be written before this call.
std::unique_ptr<MainWindow> start()
{
    auto window = std::make_unique<MainWindow>();
    window->show();
    window->readSettings();
    return window;
}

// Answers the name dialog with `name`.
void typeName(ModalDialogs &dialogs, const QString &name)
{
    // This only queues the handler, so it has to come before the action that opens the dialog. The
    // name is captured by copy because the handler runs after this function has returned and the
    // caller's temporary string is gone.
    dialogs.next<QInputDialog>([name](QInputDialog *dialog) {
        dialog->setTextValue(name);
        dialog->accept();
    });
}

} // namespace

class TestPresetMenu : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void saveApplyManage();
    void keptBetweenRuns();

private:
    static QStringList applyEntries(const MainWindow &window);
    // The name must be the object name of an existing slider, as callers use the returned pointer
    // unchecked.
    static QSlider *slider(const MainWindow &window, const char *name)
    {
        return window.findChild<QSlider *>(QString::fromLatin1(name));
    }
    static QLineEdit *nameEdit(const MainWindow &window)
    {
        return window.findChild<QLineEdit *>(QStringLiteral("editName"));
    }
    static void trigger(const MainWindow &window, const char *name)
    {
        window.findChild<QAction *>(QString::fromLatin1(name))->trigger();
    }
};

// Runs before each test function, so presets stored by one test cannot appear in the menu of the
// next.
void TestPresetMenu::init()
{
    QFile::remove(TestSupport::settingsFile());
}

// Keeps the menu's order, so comparing the result checks the sequence of the presets as well as
// their names.
QStringList TestPresetMenu::applyEntries(const MainWindow &window)
{
    QStringList texts;
    const auto *menu = window.findChild<QMenu *>(QStringLiteral("menuApplyPreset"));
    for (const QAction *action : menu->actions())
        texts << action->text();
    return texts;
}

void TestPresetMenu::saveApplyManage()
{
    const auto window = start();
    // Without any stored preset there is nothing to apply, and the submenu is disabled.
    QVERIFY(!window->findChild<QMenu *>(QStringLiteral("menuApplyPreset"))->isEnabled());
    slider(*window, "slideMinTemp")->setValue(12);
    slider(*window, "slideMaxHumid")->setValue(70);
    {
        ModalDialogs dialogs;
        // Outer blanks are dropped and the inner tab becomes a space, giving "Bad OG". A tab
        // inside a name would clash with the one that separates name and data in a stored entry.
        typeName(dialogs, QStringLiteral("  Bad\tOG  "));
        trigger(*window, "actionSavePreset");
    }
    QCOMPARE(applyEntries(*window), QStringList{QStringLiteral("Bad OG")});

    // The same name again replaces only when the user says so.
    slider(*window, "slideMinTemp")->setValue(14);
    // "Nein" comes first so that the question has to appear a second time. After "Ja" the preset
    // holds 14 instead of 12, which the slider check after applying relies on.
    for (const char *answer : {"Nein", "Ja"}) {
        ModalDialogs dialogs;
        Questions questions;
        typeName(dialogs, QStringLiteral("Bad OG"));
        questions.answer(QString::fromLatin1(answer));
        trigger(*window, "actionSavePreset");
        QCOMPARE(questions.last().text,
                 QStringLiteral("Die Vorlage \u201eBad OG\u201c gibt es schon. Ersetzen?"));
    }

    // Applying to a form with edits asks as "Öffnen" does; name and place stay.
    slider(*window, "slideMinTemp")->setValue(3);
    // Both sliders now differ from the preset's 14 and 70, so finding those values later proves
    // that they came from the preset.
    slider(*window, "slideMaxHumid")->setValue(60);
    nameEdit(*window)->setText(QStringLiteral("Bad oben"));
    QAction *apply =
        window->findChild<QMenu *>(QStringLiteral("menuApplyPreset"))->actions().first();
    // Declining leaves the edits in place, so the second trigger must ask again. The same action
    // is used twice and therefore has to outlive the first attempt.
    for (const char *answer : {"Nein", "Ja"}) {
        Questions questions;
        questions.answer(QString::fromLatin1(answer));
        apply->trigger();
        QVERIFY(questions.allAnswered());
        QVERIFY(questions.last().text.endsWith(
            QStringLiteral("Verwerfen und die Vorlage \u201eBad OG\u201c anwenden?")));
    }
    QCOMPARE(slider(*window, "slideMinTemp")->value(), 14);
    QCOMPARE(slider(*window, "slideMaxHumid")->value(), 70);
    QCOMPARE(nameEdit(*window)->text(), QStringLiteral("Bad oben"));

    // Renamed, a second one deleted.
    {
        ModalDialogs dialogs;
        // Wide enough for its title beside the title bar's buttons.
        dialogs.next<QInputDialog>([](QInputDialog *dialog) {
            QCOMPARE(dialog->windowTitle(), QStringLiteral("Als Vorlage speichern"));
            const QFontMetrics metrics(dialog->font());
            // The allowance beyond the title text is six line heights, so it scales with the
            // dialog's font.
            QVERIFY(dialog->width() >=
                    metrics.horizontalAdvance(dialog->windowTitle()) + 6 * metrics.height());
            dialog->setTextValue(QStringLiteral("Keller"));
            dialog->accept();
        });
        trigger(*window, "actionSavePreset");
    }
    {
        ModalDialogs dialogs;
        Questions questions;
        questions.answer(QStringLiteral("Ja"));
        // The handlers are queued in the order the dialogs need them: the preset list, the name
        // dialog opened by renaming, then the list again to close it. The "Ja" above answers the
        // question raised by deleting.
        dialogs.next<PresetsDialogClass>([](PresetsDialogClass *dialog) {
            auto *list = dialog->findChild<QListWidget *>(QStringLiteral("listPresets"));
            auto *values = dialog->findChild<QLabel *>(QStringLiteral("labelPresetValues"));
            // Row 1 is "Keller", saved after "Bad OG" from a form that held 14. Deleting it first
            // leaves "Bad OG" alone in row 0 to be renamed "Bad".
            list->setCurrentRow(1);
            // The selected preset's values are shown with it.
            QVERIFY2(values->text().contains(QStringLiteral("min. Temp.: 14")) &&
                         values->text().contains(QStringLiteral("Intervall: ")),
                     qPrintable(values->text()));
            dialog->findChild<QPushButton *>(QStringLiteral("buttonDelete"))->click();
            list->setCurrentRow(0);
            dialog->findChild<QPushButton *>(QStringLiteral("buttonRename"))->click();
        });
        typeName(dialogs, QStringLiteral("Bad"));
        dialogs.next<PresetsDialogClass>([](PresetsDialogClass *dialog) { dialog->reject(); });
        trigger(*window, "actionManagePresets");
        QCOMPARE(questions.last().text,
                 QStringLiteral("Die Vorlage \u201eKeller\u201c l\u00f6schen?"));
    }
    QCOMPARE(applyEntries(*window), QStringList{QStringLiteral("Bad")});
}

// Stored at close, read at the next start; a broken entry is passed over
// and the rest kept.
void TestPresetMenu::keptBetweenRuns()
{
    ParameterSet keller = defaultParameterSet();
    keller.minTemp = 500;
    {
        // The inner block matters: destroying the QSettings object writes the entries out before
        // the window reads them. Each entry is a name, a tab and the Base64 text of the parameter
        // bytes.
        QSettings settings = store();
        settings.setValue(QStringLiteral("Presets"),
                          QStringList{QStringLiteral("kaputt\tAAAA"),
                                      QStringLiteral("Keller\t") +
                                          QString::fromLatin1(toBytes(keller).toBase64())});
    }
    {
        const auto window = start();
        QCOMPARE(applyEntries(*window), QStringList{QStringLiteral("Keller")});
        slider(*window, "slideMinTemp")->setValue(18);
        ModalDialogs dialogs;
        typeName(dialogs, QStringLiteral("Bad"));
        trigger(*window, "actionSavePreset");
        QVERIFY(window->close());
    }
    const QStringList stored = store().value(QStringLiteral("Presets")).toStringList();
    // Two entries remain because the unreadable one is not written back, and the new preset
    // follows the one already there. Including the tab in the comparison pins the whole name, not
    // just its beginning.
    QCOMPARE(stored.size(), 2);
    QVERIFY(stored.at(0).startsWith(QStringLiteral("Keller\t")));
    QVERIFY(stored.at(1).startsWith(QStringLiteral("Bad\t")));

    const auto window = start();
    QCOMPARE(applyEntries(*window), (QStringList{QStringLiteral("Keller"), QStringLiteral("Bad")}));
    // Moving the slider to 0 makes sure that the 18 checked below comes from applying "Bad", the
    // second entry, and not from values restored at the start.
    slider(*window, "slideMinTemp")->setValue(0);
    Questions questions;
    questions.answer(QStringLiteral("Ja"));
    window->findChild<QMenu *>(QStringLiteral("menuApplyPreset"))->actions().at(1)->trigger();
    QCOMPARE(slider(*window, "slideMinTemp")->value(), 18);
}

// The class with Q_OBJECT is defined in this source file, so its generated moc code has to be
// included here, after the definition.
KLIMORA_TEST_MAIN(TestPresetMenu)
#include "tst_presetmenu.moc"
