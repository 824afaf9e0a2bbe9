/*
 * Turns a connection's JSON record into a Client and back, and derives the client's kind and login
 * dialog tag. Reading goes through one RecordReader, which checks a value's type before storing it
 * and keeps the first failure, so fromJson() can run through all keys and test for an error once
 * at the end. A record with a bad key therefore yields no client at all, never a half-filled one.
 * Writing lists the same keys in the same order, so its output can be read in again.
 */
#include "Client.h"

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include <QJsonDocument>

using namespace Qt::StringLiterals;

namespace {

/// Reads one record, remembering the first key that fails.
class RecordReader
{
public:
    explicit RecordReader(const QJsonObject &record)
        : m_record(record)
    {
    }

    // False means `out` was left as it was. fromJson() ignores these results and asks error() at
    // the end.
    bool required(const char *key, bool &out) { return read(key, out, false); }
    bool required(const char *key, QString &out) { return read(key, out, false); }
    /// A key that may be missing or null: then `out` keeps its default.
    bool optional(const char *key, bool &out) { return read(key, out, true); }
    bool optional(const char *key, QString &out) { return read(key, out, true); }

    bool requiredInt(const char *key, int &out)
    {
        const QJsonValue value = m_record.value(QLatin1StringView(key));
        // JSON numbers arrive as doubles, so whole value and range are tested before the cast,
        // which would be undefined for a number outside int. 7.0 reads as 7, while 7.5 and
        // 3000000000 are refused as a wrong type. A missing key converts to 0 and would pass the
        // number tests; isDouble() catches it.
        const double number = value.toDouble();
        if (!value.isDouble() || std::floor(number) != number
            || number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max())
            return fail(key, value.isUndefined());
        out = int(number);
        return true;
    }

    const QString &error() const { return m_error; }

private:
    template <class T> bool read(const char *key, T &out, bool mayBeAbsent)
    {
        const QJsonValue value = m_record.value(QLatin1StringView(key));
        // A null passes only for an optional key; in a required one it is reported as a wrong
        // type, not as missing.
        if (mayBeAbsent && (value.isUndefined() || value.isNull()))
            return true;
        if constexpr (std::is_same_v<T, bool>) {
            if (!value.isBool())
                return fail(key, value.isUndefined());
            out = value.toBool();
        } else {
            if (!value.isString())
                return fail(key, value.isUndefined());
            out = value.toString();
        }
        return true;
    }

    bool fail(const char *key, bool missing)
    {
        // Later failures leave the text alone. It is never empty after a failure, which is what
        // lets fromJson() use emptiness as its success test.
        if (m_error.isEmpty())
            m_error = (missing ? u"missing key \""_s : u"wrong type of \""_s)
                + QLatin1StringView(key) + u'"';
        return false;
    }

    // Held by reference, so the record must outlive the reader.
    const QJsonObject &m_record;
    QString m_error;
};

} // namespace

std::optional<Client> Client::fromJson(const QJsonObject &record, QString *error)
{
    Client c;
    RecordReader r(record);
    // Every key is read in the record's order, so the error names the first bad one.
    r.requiredInt("id", c.id);
    r.required("authorized", c.authorized);
    r.required("is_file_transfer", c.isFileTransfer);
    r.required("is_view_camera", c.isViewCamera);
    r.optional("is_terminal", c.isTerminal);
    r.required("port_forward", c.portForward);
    r.required("name", c.name);
    r.optional("avatar", c.avatar);
    r.required("peer_id", c.peerId);
    r.required("keyboard", c.keyboard);
    r.required("clipboard", c.clipboard);
    r.required("audio", c.audio);
    r.required("file", c.file);
    r.required("restart", c.restart);
    r.required("recording", c.recording);
    r.required("block_input", c.blockInput);
    r.optional("privacy_mode", c.privacyMode);
    r.required("disconnected", c.disconnected);
    r.required("from_switch", c.fromSwitch);
    r.required("in_voice_call", c.inVoiceCall);
    r.required("incoming_voice_call", c.incomingVoiceCall);
    const bool ok = r.error().isEmpty();
    if (!ok) {
        if (error)
            *error = r.error();
        return std::nullopt;
    }
    // The unread count was not read, so a client fresh from a record starts at 0.
    return c;
}

std::optional<Client> Client::fromJsonText(const QString &text, QString *error)
{
    QJsonParseError parse;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &parse);
    // Also false for valid JSON of another shape: "[1]" parses without an error, so it needs the
    // text of its own below.
    if (!document.isObject()) {
        if (error)
            *error = parse.error != QJsonParseError::NoError ? parse.errorString()
                                                             : u"not a JSON object"_s;
        return std::nullopt;
    }
    return fromJson(document.object(), error);
}

QString Client::toJson() const
{
    // The ordered type keeps the keys as listed here, where the library's plain one would sort
    // them by name. Strings go in as UTF-8, which dump() requires. The keys that reading treats as
    // optional are written too, whatever their value.
    const nlohmann::ordered_json record = {
        {"id", id},
        {"authorized", authorized},
        {"is_file_transfer", isFileTransfer},
        {"is_view_camera", isViewCamera},
        {"is_terminal", isTerminal},
        {"port_forward", portForward.toStdString()},
        {"name", name.toStdString()},
        {"avatar", avatar.toStdString()},
        {"peer_id", peerId.toStdString()},
        {"keyboard", keyboard},
        {"clipboard", clipboard},
        {"audio", audio},
        {"file", file},
        {"restart", restart},
        {"recording", recording},
        {"block_input", blockInput},
        {"privacy_mode", privacyMode},
        {"disconnected", disconnected},
        {"from_switch", fromSwitch},
        {"in_voice_call", inVoiceCall},
        {"incoming_voice_call", incomingVoiceCall},
    };
    return QString::fromStdString(record.dump());
}

// Several marks can be set at once and the first test wins: a file transfer that also has a port
// forward text is a file client.
ClientType Client::type_() const
{
    if (isFileTransfer)
        return ClientType::file;
    if (isViewCamera)
        return ClientType::camera;
    if (isTerminal)
        return ClientType::terminal;
    if (!portForward.isEmpty())
        return ClientType::portForward;
    return ClientType::remote;
}

QString getLoginDialogTag(int id)
{
    return u"LOGIN"_s + QString::number(id);
}
