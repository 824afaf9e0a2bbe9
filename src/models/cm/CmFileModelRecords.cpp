/*
 * Reads the JSON texts of the file log into records. A text is parsed, its object goes through a
 * CmRecordReader key by key, and the result is either the filled record or the reason of the first
 * key that failed. An absent key is no failure: apart from a job's `id`, the record keeps the
 * value it started with. A list of jobs gives one result per element, so a bad job does not cost
 * the others.
 */
#include "models/cm/CmFileModelRecords.h"

#include <cmath>
#include <limits>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace {

/// The largest byte count a JSON number carries exactly.
constexpr double kCmLargestSize = 9007199254740992.0; // 2^53

/// Reads the keys of one record; the first key that fails leaves its reason in `error`.
class CmRecordReader
{
public:
    explicit CmRecordReader(const QJsonObject &object)
        : m_object(object)
    {
    }

    void integer(const char *key, int &out)
    {
        number(key, out, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    }
    void size(const char *key, qint64 &out) { number(key, out, 0, kCmLargestSize); }
    void text(const char *key, QString &out)
    {
        if (const auto value = present(key, QJsonValue::String, "a text"))
            out = value->toString();
    }
    void truth(const char *key, bool &out)
    {
        if (const auto value = present(key, QJsonValue::Bool, "a boolean"))
            out = value->toBool();
    }
    /// Any JSON value; its text read as an integer, 0 when it is none.
    void anyAsInteger(const char *key, int &out)
    {
        // Does not go through present(): it records no error and always writes `out`, so a missing
        // key gives 0. The text "12" and the number 12 both give 12; 1.5, true and null give 0.
        const QJsonValue value = m_object.value(QLatin1StringView(key));
        QString shown;
        if (value.isString())
            shown = value.toString();
        else if (value.isDouble())
            shown = QString::number(value.toDouble(), 'g', 17);
        // The 17 digits above keep whole numbers in the int range free of an exponent: the default
        // of 6 would write 1234567 as 1.23457e+06, which toInt() refuses.
        bool ok = false;
        const int parsed = shown.toInt(&ok);
        out = ok ? parsed : 0;
    }

    const QString &error() const { return m_error; }

private:
    std::optional<QJsonValue> present(const char *key, QJsonValue::Type type, const char *what)
    {
        const QJsonValue value = m_object.value(QLatin1StringView(key));
        // The first error stops all later reads through here, so the reason names the first bad
        // key in call order. An absent key is skipped without an error, but a JSON null is present
        // and fails the type test below.
        if (!m_error.isEmpty() || value.isUndefined())
            return std::nullopt;
        if (value.type() != type) {
            m_error = u"\"%1\" is not %2"_s.arg(QLatin1StringView(key), QLatin1StringView(what));
            return std::nullopt;
        }
        return value;
    }
    template <typename T> void number(const char *key, T &out, double lowest, double highest)
    {
        const auto value = present(key, QJsonValue::Double, "a number");
        if (!value)
            return;
        const double n = value->toDouble();
        // Must come before the conversion: turning a double outside the range of T into T is
        // undefined behaviour. 3.0 passes; 3.5 and, for a size, -1 are refused.
        if (n != std::floor(n) || n < lowest || n > highest) {
            m_error = u"\"%1\" is not a whole number from %2 to %3"_s.arg(QLatin1StringView(key),
                QString::number(lowest, 'f', 0), QString::number(highest, 'f', 0));
            return;
        }
        out = T(n);
    }

    // A reference, so the object must outlive the reader; readTransferJob() keeps it in a local
    // variable for this.
    const QJsonObject &m_object;
    QString m_error;
};

template <typename Record>
CmRecordOr<Record> cmRecordOrError(const Record &record, const CmRecordReader &reader)
{
    // One failed key discards the whole record, including the keys read before it.
    if (!reader.error().isEmpty())
        return reader.error();
    return record;
}

/// The object a JSON text holds; none with `error` set otherwise.
std::optional<QJsonObject> cmObjectOfText(const QString &text, QString *error)
{
    QJsonParseError parse;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &parse);
    if (parse.error != QJsonParseError::NoError) {
        *error = parse.errorString();
        return std::nullopt;
    }
    if (!document.isObject()) {
        *error = u"not a JSON object"_s;
        return std::nullopt;
    }
    return document.object();
}

CmRecordOr<FileActionLog> cmReadFileAction(const QJsonObject &object)
{
    FileActionLog record;
    CmRecordReader reader(object);
    // Here `id` must be a JSON number: the text "7" rejects the record, while readTransferJob()
    // accepts it.
    reader.integer("id", record.id);
    reader.integer("connId", record.connId);
    reader.text("path", record.path);
    reader.truth("dir", record.dir);
    return cmRecordOrError(record, reader);
}

CmRecordOr<FileRenamenLog> cmReadRename(const QJsonObject &object)
{
    // No `id` is read for a rename; one in the text is ignored.
    FileRenamenLog record;
    CmRecordReader reader(object);
    reader.integer("connId", record.connId);
    reader.text("path", record.path);
    reader.text("newName", record.newName);
    return cmRecordOrError(record, reader);
}

/// The record a JSON text holds, read by `read`.
template <typename Record>
CmRecordOr<Record> cmReadText(const QString &text, CmRecordOr<Record> (*read)(const QJsonObject &))
{
    QString error;
    const auto object = cmObjectOfText(text, &error);
    if (!object)
        return error;
    return read(*object);
}

} // namespace

CmRecordOr<TransferJobSerdeData> readTransferJob(const QJsonValue &value)
{
    if (!value.isObject())
        return u"a job is not a JSON object"_s;
    const QJsonObject object = value.toObject();
    TransferJobSerdeData job;
    CmRecordReader reader(object);
    reader.integer("connId", job.connId);
    reader.anyAsInteger("id", job.id);
    reader.text("dataSource", job.dataSource);
    reader.truth("isRemote", job.isRemote);
    reader.size("totalSize", job.totalSize);
    reader.size("finishedSize", job.finishedSize);
    reader.size("transferred", job.transferred);
    reader.truth("done", job.done);
    reader.truth("cancel", job.cancel);
    reader.text("error", job.error);
    return cmRecordOrError(job, reader);
}

std::vector<CmRecordOr<TransferJobSerdeData>> readTransferJobs(const QString &text, QString *error)
{
    // The caller passes a non-null, empty `error`. It is written only on failure and is the one
    // sign that tells a bad text from `[]`, which gives no jobs and no error.
    QJsonParseError parse;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &parse);
    std::vector<CmRecordOr<TransferJobSerdeData>> jobs;
    if (parse.error != QJsonParseError::NoError) {
        *error = parse.errorString();
    } else if (document.isObject()) {
        jobs.push_back(readTransferJob(document.object()));
    } else if (document.isArray()) {
        const QJsonArray list = document.array();
        jobs.reserve(std::size_t(list.size()));
        for (const QJsonValue &element : list)
            jobs.push_back(readTransferJob(element));
    } else {
        *error = u"neither a job nor a list of jobs"_s;
    }
    return jobs;
}

CmRecordOr<FileActionLog> readFileActionLog(const QString &text)
{
    // A text holding a list is refused here, unlike in readTransferJobs(): one text carries one
    // removal or created folder.
    return cmReadText(text, &cmReadFileAction);
}

CmRecordOr<FileRenamenLog> readFileRenameLog(const QString &text)
{
    return cmReadText(text, &cmReadRename);
}
