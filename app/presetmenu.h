#ifndef KLIMORA_PRESETMENU_H
#define KLIMORA_PRESETMENU_H

// "Vorlagen": the form's settings for a kind of room saved under a name,
// applied to the form, renamed and deleted.

#include "params/parameterset.h"

#include <QMenu>

#include <functional>

class FileSession;
class PresetStore;

class PresetMenu : public QMenu
{
    Q_OBJECT

public:
    // `form` collects the form as a record; `apply` puts a record into it.
    PresetMenu(PresetStore *store, FileSession *session, std::function<ParameterSet()> form,
               std::function<void(const ParameterSet &)> apply, QWidget *parent);

    // Applies `name` to the form, asking first when the form holds edits.
    void applyPreset(const QString &name);

private:
    void saveForm();
    void fill();

    PresetStore *store;
    FileSession *session;
    std::function<ParameterSet()> form;
    std::function<void(const ParameterSet &)> apply;
    QMenu *menuApply;
    QAction *actionManage;
};

#endif
