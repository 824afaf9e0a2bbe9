/*
 * Sets up a directories-only file dialog on the parent's top-level window and leaves the result to
 * chosenPath.
 */
#include "FolderPicker.h"

#include <QFileDialog>

#include "ui/dialogs/SaveFileDialog.h"

QFuture<std::optional<QString>> pickFolder(QWidget *parent, const QString &title)
{
    auto *dialog = new QFileDialog(parent ? parent->window() : nullptr, title);
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setOption(QFileDialog::ShowDirsOnly);
    return chosenPath(dialog);
}
