#ifndef KLIMORA_ABOUTDIALOGCLASS_H
#define KLIMORA_ABOUTDIALOGCLASS_H

#include <QDialog>

class AboutDialogClass : public QDialog
{
    Q_OBJECT

public:
    explicit AboutDialogClass(QWidget *parent);
};

#endif
