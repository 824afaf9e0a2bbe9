/*
 * Opens file dialogs without a nested event loop and reports the outcome through a future.
 * `saveFileDialog` prepares a save dialog and passes it to `chosenPath`, which settles the future
 * once the dialog finishes.
 */
#include "SaveFileDialog.h"

#include <memory>

#include <QFileDialog>
#include <QPromise>
#include <QStringList>

using namespace Qt::StringLiterals;

QFuture<std::optional<QString>> saveFileDialog(QWidget *parent, const SaveFileRequest &request)
{
    auto *dialog = new QFileDialog(parent ? parent->window() : nullptr, request.title);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->selectFile(request.suggestedName);
    QStringList patterns;
    for (const QString &extension : request.extensions)
        patterns.append(u"*."_s + extension);
    if (!patterns.isEmpty()) {
        dialog->setNameFilter(patterns.join(u' '));
        // With the extensions png and jpg the filter is "*.png *.jpg", and a typed "shot" comes
        // back as "shot.png".
        dialog->setDefaultSuffix(request.extensions.constFirst());
    }
    return chosenPath(dialog);
}

QFuture<std::optional<QString>> chosenPath(QFileDialog *dialog)
{
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // QPromise cannot be copied; the slot's shared pointer keeps it alive after this function
    // returns.
    auto promise = std::make_shared<QPromise<std::optional<QString>>>();
    promise->start();
    QObject::connect(dialog, &QFileDialog::finished, dialog, [dialog, promise](int result) {
        const QStringList chosen = dialog->selectedFiles();
        promise->addResult(result == QDialog::Accepted && !chosen.isEmpty()
                ? std::optional<QString>(chosen.constFirst())
                : std::nullopt);
        promise->finish();
    });
    dialog->open();
    return promise->future();
}
