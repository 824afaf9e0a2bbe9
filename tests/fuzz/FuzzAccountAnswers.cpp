// Answers of the account server as a broken or hostile server could send them, through every
// reader the account models use: the core's envelope, the answer object with its error text,
// the records (users, logins, devices, groups, books, tags, peers) and a peer list's text.
// Nothing may crash; refusing is fine, but only with the reader's own error. What is read must
// write back to itself, and what reaches a log line stays short and masked.
//
// Input: <status, 2 bytes> <answer body: every byte left>

#include <cstddef>
#include <cstdint>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "FuzzInput.h"
#include "models/accounts/AccountAnswers.h"
#include "models/accounts/AccountRecords.h"
#include "models/accounts/HttpEnvelope.h"
#include "models/accounts/OrderedJson.h"
#include "models/accounts/Peers.h"

using namespace Qt::StringLiterals;

namespace {

QJsonObject objectOf(const nlohmann::ordered_json &json)
{
    return QJsonDocument::fromJson(orderedJsonText(json).toUtf8()).object();
}

/// Every record reader over one object; a reader may refuse only with JsonFormatError.
void readRecords(const QJsonObject &json)
{
    try {
        const UserPayload user = UserPayload::fromJson(json);
        const UserPayload stored = UserPayload::fromJson(objectOf(user.toJson()));
        FUZZ_CHECK(stored.name == user.name && stored.status == user.status);
    } catch (const JsonFormatError &) {
    }
    try {
        (void)LoginResponse::fromJson(json);
    } catch (const JsonFormatError &) {
    }
    try {
        (void)PeerPayload::fromJson(json).toPeer();
    } catch (const JsonFormatError &) {
    }
    try {
        (void)DeviceGroupPayload::fromJson(json).toGroupCacheJson();
        (void)AbProfile::fromJson(json);
        (void)AbTag::fromJson(json);
    } catch (const JsonFormatError &) {
    }
    try {
        const Peer peer = Peer::fromJson(json);
        FUZZ_CHECK(Peer::fromJson(objectOf(peer.toJson())) == peer);
        (void)Peer::fromJson(objectOf(peer.toCustomJson(true)));
        (void)Peer::fromJson(objectOf(peer.toGroupCacheJson()));
    } catch (const JsonFormatError &) {
    }
}

/// A log line's excerpt: masked, and cut to the limit plus a short note of the size.
void checkLoggable(const QString &text)
{
    const QString shown = loggableAnswer(text);
    FUZZ_CHECK(shown.size() <= kShownAnswerChars + 32);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size)
{
    FuzzInput in(data, size);
    HttpResponse response;
    response.statusCode = in.number<int16_t>();
    response.body = QByteArray::fromStdString(in.rest());
    const QString text = response.text();
    checkLoggable(text);

    // The same bytes as the core's envelope of an answer.
    try {
        const HttpResponse enveloped = parseHttpResponse(text);
        (void)enveloped.text();
    } catch (const HttpError &error) {
        FUZZ_CHECK(QString::fromUtf8(error.what()).startsWith("Failed to parse response.\n"_L1));
    }

    // As an answer of the account server.
    QJsonObject answer;
    try {
        answer = decodeAnswerObject(response);
    } catch (const std::runtime_error &) {
        return 0;
    }
    (void)answerError(response, answer);
    readRecords(answer);
    if (answer.value("user"_L1).isObject())
        readRecords(answer.value("user"_L1).toObject());
    for (const QJsonValue &item : answer.value("data"_L1).toArray())
        readRecords(item.toObject());
    if (answer.value("peers"_L1).isString())
        (void)Peers::decodePeers(answer.value("peers"_L1).toString());
    return 0;
}
