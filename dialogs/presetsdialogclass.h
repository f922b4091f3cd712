#ifndef KLIMORA_PRESETSDIALOGCLASS_H
#define KLIMORA_PRESETSDIALOGCLASS_H

#include "ui_PresetsDialog.h"

#include <QDialog>

class PresetStore;

// "Vorlagen verwalten": rename and delete the saved presets.
class PresetsDialogClass : public QDialog
{
    Q_OBJECT

public:
    PresetsDialogClass(PresetStore *store, QWidget *parent);

private:
    void fill();
    // The selected preset's values beside the list.
    void showValues();
    void renameSelected();
    void deleteSelected();
    QString selected() const;

    Ui_PresetsDialog ui;
    PresetStore *store;
};

#endif
