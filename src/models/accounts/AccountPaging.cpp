/*
 * Reads a paged list one request at a time. fetchPages puts the request and its outcome in a
 * shared PagingRun and starts askPage at page 1; askPage sends the request, hands the answer to
 * readPage and then either asks for the next page or ends in finish. readPage reports trouble by
 * throwing, and askPage turns that into the outcome's error text, so the promise gets a result on
 * failure too. Elements go to the caller's take as they arrive, so after a failure the caller has
 * already received the earlier ones.
 */
#include "AccountPaging.h"

#include <memory>

#include <QJsonArray>
#include <QPromise>

#include "common/Async.h"
#include "models/accounts/AccountAnswers.h"
#include "models/accounts/RecordFields.h"
#include "models/window/ModelContext.h"

using namespace Qt::StringLiterals;

namespace accountpaging {

namespace {

struct PagingRun {
    PagedFetch fetch;
    PagedOutcome outcome;
    qint64 total = 0;
    QPromise<PagedOutcome> promise;
};

// Only scheme, host, port and path are copied from the base, so a query or fragment in it is
// dropped. Page 2 with an empty accessible item and a status of 1 gives
// "current=2&pageSize=100&accessible=&status=1".
QUrl pageUrl(const PagedFetch &fetch, int page)
{
    QUrl url;
    url.setScheme(fetch.base.scheme());
    url.setHost(fetch.base.host());
    url.setPort(fetch.base.port());
    url.setPath(fetch.base.path());
    // Written out by hand: an item with an empty value keeps its "=" ("accessible=").
    QByteArray query
        = "current=" + QByteArray::number(page) + "&pageSize=" + QByteArray::number(kPageSize);
    for (const auto &[name, value] : fetch.query)
        query += '&' + QUrl::toPercentEncoding(name) + '=' + QUrl::toPercentEncoding(value);
    url.setQuery(QString::fromLatin1(query), QUrl::StrictMode);
    return url;
}

/// Reads one page into the caller; throws the failure text. Answers whether more pages follow.
bool readPage(PagingRun &run, const HttpResponse &response, int page)
{
    const QJsonObject answer = decodeAnswerObject(response);
    // Checked before "total", so a refused request reports the server's reason and not a missing
    // total.
    if (const QString failure = answerFailure(response.statusCode, answer, run.fetch.errorText);
        !failure.isEmpty())
        throw std::runtime_error(failure.toStdString());
    const std::optional<qint64> total = recordfields::integer(answer, "total");
    if (!total)
        throw std::runtime_error("the answer carries no \"total\"");
    // Later pages must carry a total too, but its value is ignored once a non-zero one is held.
    if (run.total == 0) {
        if (*total < 0 || *total > kMaxTotal)
            throw std::runtime_error(u"the total %1 is out of range"_s.arg(*total).toStdString());
        run.total = *total;
    }
    const QJsonArray data = recordfields::list(answer, "data");
    for (const QJsonValue &element : data) {
        if (!element.isObject())
            throw std::runtime_error("an element of \"data\" is not an object");
        run.fetch.take(element.toObject());
    }
    // With a total of 250, pages 1 and 2 give 100 and 200, both below it, and page 3 gives 300 and
    // ends the run.
    const bool more = qint64(page) * kPageSize < run.total;
    if (more && data.isEmpty())
        throw std::runtime_error(
            u"page %1 is empty before the total of %2"_s.arg(page).arg(run.total).toStdString());
    return more;
}

void finish(const std::shared_ptr<PagingRun> &run)
{
    run->promise.addResult(run->outcome);
    run->promise.finish();
}

void askPage(ModelContext &context, QObject *guard, std::shared_ptr<PagingRun> run, int page)
{
    QFuture<HttpResponse> answer = HttpHelper::of(context).sendRequest(
        pageUrl(run->fetch, page), run->fetch.method, run->fetch.headers);
    // The lambda's copy of run keeps the state alive between requests; context is held by
    // reference and must outlive them.
    async::onFinished(answer, guard, [&context, guard, run, page](QFuture<HttpResponse> done) {
        run->outcome.pages = page;
        if (std::exception_ptr error = async::errorOf(done)) {
            try {
                std::rethrow_exception(error);
            } catch (const std::exception &e) {
                run->outcome.error = QString::fromUtf8(e.what());
            } catch (...) {
                run->outcome.error = u"the request failed"_s;
            }
            return finish(run);
        }
        const HttpResponse &response = done.result();
        run->outcome.lastStatus = response.statusCode;
        if (response.statusCode == 404 && run->fetch.notFoundIsAnswer) {
            run->outcome.notFound = true;
            return finish(run);
        }
        bool more = false;
        try {
            more = readPage(*run, response, page);
        } catch (const std::exception &e) {
            run->outcome.error = QString::fromUtf8(e.what());
            return finish(run);
        }
        if (!more)
            return finish(run);
        askPage(context, guard, run, page + 1);
    });
}

} // namespace

QFuture<PagedOutcome> fetchPages(ModelContext &context, QObject *guard, PagedFetch fetch)
{
    auto run = std::make_shared<PagingRun>();
    run->fetch = std::move(fetch);
    run->promise.start();
    QFuture<PagedOutcome> result = run->promise.future();
    askPage(context, guard, run, 1);
    return result;
}

QString answerFailure(int status, const QJsonObject &answer,
    const std::function<QString(const QJsonValue &)> &errorText)
{
    // Looked at before the status, since an answer with status 200 can still carry an error.
    const QJsonValue error = answer.value("error"_L1);
    if (!error.isUndefined() && !error.isNull())
        return errorText ? errorText(error) : recordfields::anyText(error);
    if (status != 200)
        return u"HTTP %1"_s.arg(status);
    return {};
}

} // namespace accountpaging
