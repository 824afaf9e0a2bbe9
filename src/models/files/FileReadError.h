/// How a folder read fails: with one of the reader's own texts or the error text the core
/// reported (FileReadError), or because the session reconnected while it was pending
/// (SessionChangedError).
#pragma once

#include <stdexcept>

#include <QString>

class FileReadError : public std::runtime_error
{
public:
    explicit FileReadError(const QString &text)
        : std::runtime_error(text.toStdString())
    {
    }
};

class SessionChangedError : public FileReadError
{
public:
    SessionChangedError()
        : FileReadError(
            QStringLiteral("Remote directory read cancelled because the session changed"))
    {
    }
};
