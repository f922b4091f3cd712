#include "series/passguide.h"

#include "params/filesession.h"
#include "series/cardpass.h"

#include <QDir>
#include <QFontMetrics>
#include <QLabel>
#include <QStatusBar>

PassGuide::PassGuide(CardPass *pass, QLabel *guide, QLabel *note, QStatusBar *status,
                     QObject *parent)
    : QObject(parent), pass(pass), guide(guide), note(note), status(status)
{
    // Read from across the room, with the card in one hand.
    QFont large = guide->font();
    if (large.pointSizeF() > 0)
        large.setPointSizeF(large.pointSizeF() * 1.6);
    else
        large.setPixelSize(large.pixelSize() * 8 / 5);
    large.setBold(true);
    guide->setFont(large);
    // Room for two lines from the start, so a long room name that wraps
    // does not move the buttons under the installer's hand.
    guide->setMinimumHeight(2 * QFontMetrics(large).lineSpacing());
    guide->setWordWrap(true);
    guide->setTextFormat(Qt::PlainText);
    guide->hide();

    connect(pass, &CardPass::guidanceChanged, this, &PassGuide::showGuidance);
    connect(pass, &CardPass::messageChanged, this, &PassGuide::showMessage);
    connect(pass, &CardPass::cardFound, this, [this](const QString &folder, const QString &holds) {
        noteCard(folder, tr("Karte in %1: %2").arg(QDir::toNativeSeparators(folder), holds));
    });
    connect(pass, &CardPass::cardRemoved, this, [this](const QString &folder) {
        if (folder == cardNoteFolder)
            clearStatus(cardNote);
    });
    // Written, the card holds the row: what it held before is no longer true.
    connect(pass, &CardPass::rowWritten, this, [this] {
        clearStatus(cardNote);
        cardNoteFolder.clear();
    });
    connect(pass, &CardPass::cardGone, this, [this](const QString &cardFile) {
        cardNoteFolder.clear();
        cardNote = FileSession::cardMissingText(cardFile);
        this->status->showMessage(cardNote);
    });
    connect(pass, &CardPass::rowRefused, this, [this](int row, const QString &message) {
        refusal = message;
        refusedRow = row;
        this->status->showMessage(refusal);
    });
}

void PassGuide::showGuidance(const QString &text)
{
    guide->setText(text);
    guide->setVisible(!text.isEmpty());
    showMessage(pass->message());
}

void PassGuide::showMessage(const QString &text)
{
    // The guide says it in large type already.
    note->setText(text == pass->guidance() ? QString() : text);
}

void PassGuide::noteCard(const QString &folder, const QString &text)
{
    cardNoteFolder = folder;
    cardNote = text;
    // Stays while the card is in, however long its question is open.
    status->showMessage(text);
}

void PassGuide::clearStatus(const QString &shown)
{
    if (!shown.isEmpty() && status->currentMessage() == shown)
        status->clearMessage();
}

void PassGuide::tableChanged()
{
    if (!pass->isRunning())
        note->clear();
}

void PassGuide::rowEdited(int row)
{
    if (row == refusedRow)
        clearStatus(refusal);
}
