/// The platform's folder picker, opened without blocking over a window.
#pragma once

#include <optional>

#include <QFuture>
#include <QString>

class QWidget;

/// Lets the user pick an existing folder, with `title` over the picker (none when empty);
/// none when they cancel.
QFuture<std::optional<QString>> pickFolder(QWidget *parent, const QString &title = {});
