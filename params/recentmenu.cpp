/*
 * Shows the session's recent files as menu entries and answers a click with fileChosen, leaving
 * the opening to whoever listens.
 */
#include "params/recentmenu.h"

#include "params/currentfile.h"
#include "params/filesession.h"

#include <QDir>

RecentMenu::RecentMenu(FileSession *session, QWidget *parent)
    : QMenu(tr("Zuletzt &geöffnet"), parent), session(session)
{
    setObjectName(QStringLiteral("menuRecent"));
    setToolTipsVisible(true);
    connect(session, &FileSession::recentFilesChanged, this, &RecentMenu::fill);
    // The signal reports only later changes, so the first fill is made here.
    fill();
}

void RecentMenu::fill()
{
    clear();
    const QStringList &recentFiles = session->recentFiles();
    for (int index = 0; index < recentFiles.size(); ++index) {
        // Copied into the lambda, so an entry keeps its path whatever happens to the list.
        const QString path = recentFiles.at(index);
        QAction *action = addAction(RecentFiles::entryText(index + 1, path, recentFiles));
        action->setToolTip(QDir::toNativeSeparators(path));
        connect(action, &QAction::triggered, this, [this, path] { emit fileChosen(path); });
    }
    setEnabled(!recentFiles.isEmpty());
}
