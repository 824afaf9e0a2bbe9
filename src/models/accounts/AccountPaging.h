/// The one way the account models read a list the account server pages (address-book peers,
/// shared books, device groups, users, devices): pages from 1, 100 to a page, the first non-zero
/// "total" deciding how many pages follow, each element handed to the caller, which keeps it by
/// its key through a KeyedList (an index, never a scan per record). GUI thread.
#pragma once

#include <functional>
#include <utility>

#include <QFuture>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QUrl>

#include "models/accounts/HttpHelper.h"

class ModelContext;
class QObject;

namespace accountpaging {

inline constexpr int kPageSize = 100;
/// A total beyond this is no list a server can mean; the fetch fails instead of asking for
/// millions of pages.
inline constexpr qint64 kMaxTotal = 1'000'000;

struct PagedFetch {
    HttpMethod method = HttpMethod::get;
    /// Its scheme, host, port and path; the query is made here.
    QUrl base;
    /// Query items after "current" and "pageSize".
    QList<std::pair<QString, QString>> query;
    HttpHeaders headers;
    /// Takes one element of "data"; throws (JsonFormatError, …) to fail the fetch.
    std::function<void(const QJsonObject &element)> take;
    /// The failure text of an answer's non-null "error" value; its text form when unset.
    std::function<QString(const QJsonValue &error)> errorText;
    /// A 404 ends the fetch as "not offered" rather than as a failure.
    bool notFoundIsAnswer = false;
};

struct PagedOutcome {
    /// The status of the last answer; 0 when none came.
    int lastStatus = 0;
    /// Why the fetch failed; empty when every page arrived.
    QString error;
    /// The server answered 404 and the fetch asked to be told.
    bool notFound = false;
    int pages = 0;

    bool ok() const { return error.isEmpty() && !notFound; }
};

/// Asks the pages one after the other. Never fails: the outcome says what happened. An answer
/// without "total", a total out of range, an element that is no object and a page with fewer
/// elements than its place in the total promises are failures: the caller keeps what it had.
QFuture<PagedOutcome> fetchPages(ModelContext &context, QObject *guard, PagedFetch fetch);

/// The failure text of an answer object: its non-null "error" value by `errorText` (its text form
/// when unset), else "HTTP <status>" for a status other than 200; empty for success.
QString answerFailure(int status, const QJsonObject &answer,
    const std::function<QString(const QJsonValue &)> &errorText = {});

/// Records kept in arrival order, a later one with the same key replacing the earlier in place.
template <class T> class KeyedList
{
public:
    /// NB: `value` by reference, so that a key read from it is still whole here.
    void upsert(const QString &key, T &&value)
    {
        const auto found = m_index.constFind(key);
        if (found != m_index.constEnd()) {
            m_items[*found] = std::move(value);
            return;
        }
        m_index.insert(key, m_items.size());
        m_items.append(std::move(value));
    }
    const QList<T> &items() const { return m_items; }
    QList<T> takeItems()
    {
        m_index.clear();
        return std::exchange(m_items, {});
    }

private:
    QList<T> m_items;
    QHash<QString, qsizetype> m_index;
};

} // namespace accountpaging
