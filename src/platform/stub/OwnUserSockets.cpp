/*
 * Answers ownership questions about the runtime folder, a socket file and a connected peer by
 * comparing the user id the kernel reports for each with this process's effective user id. No
 * result is kept, so each answer holds only for the moment of the call. Checks that take a `why`
 * put the reason for a refusal there through tell(), and callers may pass null.
 */
#include "OwnUserSockets.h"

#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace ownusersockets {

namespace {

void tell(QString *why, const QString &text)
{
    if (why)
        *why = text;
}

QString systemError()
{
    // Reads errno, so it must run before another system call can overwrite the failed call's
    // value.
    return QString::fromLocal8Bit(std::strerror(errno));
}

} // namespace

std::optional<QString> privateRuntimeFolder(QString *why)
{
    // Qt answers $XDG_RUNTIME_DIR, else a per-user folder it makes, and nothing when neither is
    // the user's own. Checked again here: whatever it answers must be private now.
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty()) {
        tell(why, u"there is no runtime folder of this user"_s);
        return std::nullopt;
    }
    struct stat info {
    };
    // lstat looks at the entry itself, so a link to a folder fails the S_ISDIR test below.
    if (::lstat(QFile::encodeName(folder).constData(), &info) != 0) {
        tell(why, u"the runtime folder %1 cannot be read: %2"_s.arg(folder, systemError()));
        return std::nullopt;
    }
    if (!S_ISDIR(info.st_mode)) {
        tell(why, u"the runtime folder %1 is not a folder"_s.arg(folder));
        return std::nullopt;
    }
    if (info.st_uid != ::geteuid()) {
        tell(why, u"the runtime folder %1 belongs to user %2"_s.arg(folder).arg(info.st_uid));
        return std::nullopt;
    }
    // Only write bits count: mode 0755 passes, while 0775 is refused for its group write bit.
    if ((info.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
        tell(why,
            u"others may write the runtime folder %1 (mode %2)"_s.arg(folder).arg(
                info.st_mode & 07777, 4, 8, QChar(u'0')));
        return std::nullopt;
    }
    return folder;
}

bool isFree(const QString &path)
{
    struct stat info {
    };
    // Only ENOENT means free; a path that cannot be examined for another reason counts as
    // occupied.
    return ::lstat(QFile::encodeName(path).constData(), &info) != 0 && errno == ENOENT;
}

bool belongsToThisUser(const QString &path, QString *why)
{
    struct stat info {
    };
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0) {
        tell(why, u"%1 cannot be read: %2"_s.arg(path, systemError()));
        return false;
    }
    if (info.st_uid != ::geteuid()) {
        tell(why, u"%1 belongs to user %2"_s.arg(path).arg(info.st_uid));
        return false;
    }
    return true;
}

bool peerIsThisUser(qintptr descriptor, QString *why)
{
    struct ucred credentials {
    };
    socklen_t size = sizeof credentials;
    // The kernel supplies these ids, so they do not rest on anything the peer sends.
    if (::getsockopt(int(descriptor), SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0) {
        tell(why, u"the other end cannot be told: "_s + systemError());
        return false;
    }
    if (credentials.uid != ::geteuid()) {
        tell(why,
            u"the other end is process %1 of user %2"_s.arg(credentials.pid).arg(credentials.uid));
        return false;
    }
    return true;
}

} // namespace ownusersockets
