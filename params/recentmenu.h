#ifndef KLIMORA_RECENTMENU_H
#define KLIMORA_RECENTMENU_H

// "Zuletzt geöffnet": one numbered entry per file of a session's recent list,
// the whole path as its tool tip, refilled whenever the list changes.

#include <QMenu>

class FileSession;

class RecentMenu : public QMenu
{
    Q_OBJECT

public:
    RecentMenu(FileSession *session, QWidget *parent);

signals:
    void fileChosen(const QString &path);

private:
    void fill();

    FileSession *session;
};

#endif
