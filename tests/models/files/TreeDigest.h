/// What a folder tree holds, for comparing a copy with its source: relative path to "folder" or
/// the SHA-256 of a regular file's bytes. With `followLinks` a link to a file stands for that
/// file (as an upload sends it); links to folders, dangling links and, without `followLinks`,
/// every link are left out.
#pragma once

#include <QCryptographicHash>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QString>

inline QMap<QString, QString> treeDigest(const QString &root, bool followLinks)
{
    QMap<QString, QString> digest;
    const QDirIterator::IteratorFlags flags = QDirIterator::Subdirectories;
    QDirIterator it(
        root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, flags);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        if (info.isSymLink() && (!followLinks || !info.exists() || info.isDir()))
            continue;
        const QString relative = info.filePath().mid(root.size() + 1);
        if (info.isDir()) {
            digest.insert(relative, QStringLiteral("folder"));
            continue;
        }
        QFile file(info.filePath());
        if (!file.open(QIODevice::ReadOnly)) {
            digest.insert(relative, QStringLiteral("unreadable"));
            continue;
        }
        QCryptographicHash hash(QCryptographicHash::Sha256);
        hash.addData(&file);
        digest.insert(relative, QString::fromLatin1(hash.result().toHex()));
    }
    return digest;
}
