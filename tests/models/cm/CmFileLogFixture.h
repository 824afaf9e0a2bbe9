/// The file log's tests: "cm_file_transfer_log" events as the core posts them, and a
/// connection-manager window with two clients (connection ids 1 and 2) and a file log.
#pragma once

#include <memory>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "CmFixture.h"
#include "models/cm/CmFileModel.h"

namespace cmfilelog {

// A value that is not an array goes through toObject(), which yields an empty object for a scalar,
// so 7 would come out as "{}". Tests that need a scalar payload pass its text to event() directly.
inline QString jsonText(const QJsonValue &value)
{
    const QJsonDocument document
        = value.isArray() ? QJsonDocument(value.toArray()) : QJsonDocument(value.toObject());
    return QString::fromUtf8(document.toJson(QJsonDocument::Compact));
}

// The payload is JSON text held in a string under the key `kind`, not a nested object, so a reader
// has to parse twice: first the event, then this text.
inline QJsonObject event(const char *kind, const QString &text)
{
    return {{QStringLiteral("name"), QStringLiteral("cm_file_transfer_log")},
        {QLatin1StringView(kind), text}};
}

/// A job (or a list of jobs) of connection `connId`; `fields` adds or overrides keys.
inline QJsonObject job(int connId, int id, const QJsonObject &fields = {})
{
    QJsonObject record {{QStringLiteral("connId"), connId}, {QStringLiteral("id"), id},
        {QStringLiteral("dataSource"), QString(QStringLiteral("/data/file") + QString::number(id))},
        {QStringLiteral("isRemote"), false}, {QStringLiteral("totalSize"), 1000},
        {QStringLiteral("finishedSize"), 0}, {QStringLiteral("transferred"), 0},
        {QStringLiteral("done"), false}, {QStringLiteral("cancel"), false},
        {QStringLiteral("error"), QString()}};
    // insert() replaces a key that is already there, so a test can also give a default key a value
    // of the wrong type.
    for (auto it = fields.begin(); it != fields.end(); ++it)
        record.insert(it.key(), it.value());
    return record;
}

// A single record and an array of records both convert to QJsonValue, and jsonText() keeps the
// difference in the text.
inline QJsonObject transfer(const QJsonValue &jobs)
{
    return event("transfer", jsonText(jobs));
}

inline QJsonObject removal(int connId, int id, const QString &path, bool dir)
{
    return event("remove",
        jsonText(QJsonObject {{QStringLiteral("id"), id}, {QStringLiteral("connId"), connId},
            {QStringLiteral("path"), path}, {QStringLiteral("dir"), dir}}));
}

// The payload has the same four keys as a removal. What tells the two apart is the key the text is
// stored under.
inline QJsonObject createDir(int connId, int id, const QString &path)
{
    return event("create_dir",
        jsonText(QJsonObject {{QStringLiteral("id"), id}, {QStringLiteral("connId"), connId},
            {QStringLiteral("path"), path}, {QStringLiteral("dir"), true}}));
}

// A rename carries no id, which is why the row made from it is expected to have id 0.
inline QJsonObject rename(int connId, const QString &path, const QString &newName)
{
    return event("rename",
        jsonText(QJsonObject {{QStringLiteral("connId"), connId}, {QStringLiteral("path"), path},
            {QStringLiteral("newName"), newName}}));
}

} // namespace cmfilelog

// The clients are added before the log is built, so records for connections 1 and 2 find a known
// client from the first event on.
class CmFileLogFixture : public CmFixture
{
protected:
    void SetUp() override
    {
        CmFixture::SetUp();
        add(client(1));
        add(client(2));
        m_log = std::make_unique<CmFileModel>(context(), server(), nullptr);
    }
    void TearDown() override
    {
        // The log was built on the context and the server model, which the base class releases, so
        // it has to go first.
        m_log.reset();
        CmFixture::TearDown();
    }

    // Valid between SetUp() and TearDown(); outside them the pointer is null.
    CmFileModel &log() { return *m_log; }

private:
    std::unique_ptr<CmFileModel> m_log;
};
