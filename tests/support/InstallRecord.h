/// What the stand-in recorded of the last installation it carried out, instead of installing.
#pragma once

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPair>
#include <QString>

namespace testcore {

/// The options text and the folder of the last installation recorded in the stores in
/// `dataDir`; both empty when there was none.
inline QPair<QString, QString> installRecord(const QString &dataDir)
{
    QFile file(QDir(dataDir).filePath(QStringLiteral("install.json")));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QJsonObject record = QJsonDocument::fromJson(file.readAll()).object();
    return {record.value(QStringLiteral("options")).toString(),
        record.value(QStringLiteral("path")).toString()};
}

} // namespace testcore
