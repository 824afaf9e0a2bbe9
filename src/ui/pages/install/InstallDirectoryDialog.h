/// The installer's own modal dialog about the installation folder, shown over the window
/// outside its dialog manager: "Warning" with "Cancel" and "Continue", or "Error" with "OK".
#pragma once

#include <QFuture>
#include <QString>

class QWidget;
struct DialogServices;

/// Shows the dialog over `overlay` with `message` as selectable text (it scrolls when long).
/// True only for "Continue"; "Cancel", "OK", Escape, a click beside the dialog and the end of
/// the overlay all answer false.
QFuture<bool> showInstallDirectoryDialog(
    QWidget *overlay, const DialogServices &services, const QString &message, bool isError);
