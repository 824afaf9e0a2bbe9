/// The platform's save-file dialog, opened without blocking over a window, and the way any file
/// dialog hands back its choice.
#pragma once

#include <optional>

#include <QFuture>
#include <QString>

#include "models/services/PeripheryDialogs.h"

class QFileDialog;
class QWidget;

/// Opens the dialog over `parent`'s window with the request's title, suggested name and
/// extensions (the first added when the user typed none); none when cancelled.
QFuture<std::optional<QString>> saveFileDialog(QWidget *parent, const SaveFileRequest &request);

/// Opens a prepared file dialog (deleted once it closes) without blocking: the first path
/// chosen, none when cancelled.
QFuture<std::optional<QString>> chosenPath(QFileDialog *dialog);
