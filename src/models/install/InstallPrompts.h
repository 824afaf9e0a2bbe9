/// What the installer's model asks of its page: the platform's folder picker and the page's own
/// modal dialog about the installation folder. The page implements it; tests hand in a double.
#pragma once

#include <optional>

#include <QFuture>
#include <QString>

class InstallPrompts
{
public:
    virtual ~InstallPrompts() = default;

    /// The folder the user picked; none when they cancelled.
    virtual QFuture<std::optional<QString>> pickFolder() = 0;
    /// "Warning" with "Cancel" and "Continue", or with `isError` "Error" with "OK", over
    /// `message`. True only when the user pressed "Continue"; any other way out is false.
    virtual QFuture<bool> showDirectoryDialog(const QString &message, bool isError) = 0;
};
