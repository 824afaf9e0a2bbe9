/*
 * Turns a JSON text into routes on a FakeAccountServer. loadAccountScenario walks the routes,
 * answerOf builds each scripted answer, and numbered fills in the items of a paged list when a
 * page is asked for. Every field read through member is checked for its type, and whatever does
 * not fit ends in malformed, which throws.
 */
#include "AccountScenario.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

#include "FakeAccountServer.h"

namespace {

using Json = nlohmann::ordered_json;

[[noreturn]] void malformed(const std::string &what)
{
    throw std::invalid_argument("scenario: " + what);
}

// Returns the field, or the fallback when it is missing. A field that is present with another type
// is an error, so a typing mistake is not silently replaced by the default.
Json member(const Json &object, const char *key, Json::value_t type, Json fallback)
{
    const auto found = object.find(key);
    if (found == object.end())
        return fallback;
    // The parser stores a number without a sign, such as 200, as unsigned, which is not equal to
    // number_integer. The second test lets those through as well as negative ones.
    if (found->type() != type
        && !(type == Json::value_t::number_integer && found->is_number_integer()))
        malformed(std::string("\"") + key + "\" has the wrong type");
    return *found;
}

QByteArray utf8(const std::string &text)
{
    return QByteArray::fromStdString(text);
}

FakeAccountServer::Answer answerOf(const Json &json)
{
    if (!json.is_object())
        malformed("an answer is not an object");
    FakeAccountServer::Answer answer;
    answer.status
        = int(member(json, "status", Json::value_t::number_integer, Json(200)).get<int>());
    answer.reason
        = utf8(member(json, "reason", Json::value_t::string, Json("")).get<std::string>());
    const Json headers = member(json, "headers", Json::value_t::object, Json::object());
    for (const auto &[name, value] : headers.items()) {
        if (!value.is_string())
            malformed("a header value is not a text");
        answer.headers.append({utf8(name), utf8(value.get<std::string>())});
    }
    // "json" wins over "body", and may be any value, even null.
    if (json.contains("json"))
        answer.body = utf8(json["json"].dump());
    else
        answer.body
            = utf8(member(json, "body", Json::value_t::string, Json("")).get<std::string>());
    answer.delay = std::chrono::milliseconds(
        member(json, "delayMs", Json::value_t::number_integer, Json(0)).get<qint64>());
    answer.silent = member(json, "silent", Json::value_t::boolean, Json(false)).get<bool>();
    // Null marks the field as missing, as no number could. A null written in the scenario does not
    // get this far: it has the wrong type.
    const Json declared = member(json, "declaredLength", Json::value_t::number_integer, nullptr);
    if (!declared.is_null())
        answer.declaredLength = declared.get<qint64>();
    return answer;
}

/// `item` with "{n}" replaced by `number` in every text.
Json numbered(const Json &item, qint64 number)
{
    if (item.is_string()) {
        std::string text = item.get<std::string>();
        const std::string n = std::to_string(number);
        // The search goes on behind the inserted number. For "p{n}-{n}" and 12 the first step
        // gives "p12-{n}" and looks on from position 3.
        for (std::size_t at = text.find("{n}"); at != std::string::npos;
             at = text.find("{n}", at + n.size()))
            text.replace(at, 3, n);
        return text;
    }
    Json copy = item;
    if (item.is_structured()) {
        // Goes through arrays and the values of objects; the keys stay as they are, and so do
        // numbers and booleans.
        for (auto &element : copy)
            element = numbered(element, number);
    }
    return copy;
}

} // namespace

void loadAccountScenario(FakeAccountServer &server, const QByteArray &scenario)
{
    // With exceptions turned off, broken JSON gives a discarded value, which is not an object, so
    // it is reported by the check below like any other wrong document.
    const Json json = Json::parse(scenario.toStdString(), nullptr, false);
    if (!json.is_object())
        malformed("not a JSON object");
    const Json routes = member(json, "routes", Json::value_t::array, Json::array());
    // Routes are added as they are read, so those before a malformed one are already on the server
    // when the exception is thrown.
    for (const Json &route : routes) {
        if (!route.is_object() || !route.contains("method") || !route.contains("path")
            || !route["method"].is_string() || !route["path"].is_string())
            malformed("a route needs a \"method\" and a \"path\"");
        const QByteArray method = utf8(route["method"].get<std::string>());
        const QByteArray path = utf8(route["path"].get<std::string>());
        if (route.contains("pages")) {
            const Json &pages = route["pages"];
            if (!pages.is_object())
                malformed("\"pages\" is not an object");
            const qint64 total
                = member(pages, "total", Json::value_t::number_integer, Json(0)).get<qint64>();
            const Json item = pages.value("item", Json::object());
            // The server counts items from 0 and the texts from 1, so index 0 of "p{n}" is "p1".
            // The item is captured by value because the parsed document is gone by the time a page
            // is asked for.
            server.routePages(method, path, total,
                [item](qint64 index) { return utf8(numbered(item, index + 1).dump()); });
            continue;
        }
        // A single "answer" comes before the listed "answers" when a route has both. With neither,
        // the list stays empty and the server puts in its default answer.
        QList<FakeAccountServer::Answer> answers;
        if (route.contains("answer"))
            answers.append(answerOf(route["answer"]));
        const Json listed = member(route, "answers", Json::value_t::array, Json::array());
        for (const Json &answer : listed)
            answers.append(answerOf(answer));
        server.route(method, path, answers);
    }
}
