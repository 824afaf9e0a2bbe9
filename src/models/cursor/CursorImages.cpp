// The cursor's shapes: receiving and checking them, the current shape, the bounded caches of
// decoded images and of raw pixels, fetching evicted shapes again, and native cursor keys.

#include "CursorModel.h"
#include "binding/CoreErrors.h"
#include "common/Async.h"
#include "common/Logging.h"
#include "common/PixelImage.h"
#include "models/cursor/BuiltinCursors.h"
#include "models/cursor/WindowCursors.h"

using namespace Qt::StringLiterals;

// Takes in a shape, whether sent by the peer or fetched again: checks it, decodes it and replaces
// the entries under its id in both caches. A shape that fails a step leaves the caches alone and
// is marked unavailable if it is the current one.
void CursorModel::updateCursorData(const QString &id, qint64 hotx, qint64 hoty, qint64 width,
    qint64 height, const QByteArray &colors)
{
    const int e = m_epoch;
    // New data deserves a new try, so an earlier failure for this id is forgotten first.
    if (m_unavailableId == id)
        m_unavailableId.reset();
    if (const auto why = CursorData::shapeRejection(width, height, colors.size())) {
        qCWarning(lcSession).noquote() << u"Cursor %1 rejected: %2"_s.arg(id, *why);
        markUnavailable(e, id);
        return;
    }
    const std::optional<QImage> decoded = decodeImageFromPixels(colors, int(width), int(height));
    if (!decoded) {
        markUnavailable(e, id);
        return;
    }
    // The decoded image also serves as the source for rescaling: both are the same pixels.
    auto data = std::make_shared<CursorData>(m_peerId, id, *decoded, hotx, hoty);
    m_cursorDataCache.insert(id, data);

    const std::optional<ImageEntry> old = takeImage(id);
    m_imageCache.push_back({id, *decoded, data->hotxOrigin(), data->hotyOrigin()});
    // m_image may still show the replaced picture. It moves to the new one, so that it keeps
    // matching a cache entry by its cacheKey(), which evictImages() compares.
    if (old && !m_image.isNull() && old->image.cacheKey() == m_image.cacheKey())
        m_image = *decoded;

    updateCurData();
    // This shape is not the one in use, so it joins the shapes whose pixels may be released.
    if (id != m_id) {
        if (const CursorDataPtr cached = m_cursorDataCache.value(id))
            switchedAway(cached);
    }
}

// Removes the entry and hands it over. Callers put it back, or its successor, at the end, which
// keeps m_imageCache ordered from least to most recently used.
std::optional<CursorModel::ImageEntry> CursorModel::takeImage(const QString &id)
{
    const auto it = std::find_if(m_imageCache.begin(), m_imageCache.end(),
        [&id](const ImageEntry &entry) { return entry.id == id; });
    if (it == m_imageCache.end())
        return std::nullopt;
    ImageEntry entry = std::move(*it);
    m_imageCache.erase(it);
    return entry;
}

// Brings the current data, image and hot spot in line with m_id, then evicts and notifies. Answers
// whether either cache had something for the id; it never starts a fetch itself.
bool CursorModel::updateCurData()
{
    const CursorDataPtr previous = m_currentCursorData;
    const CursorDataPtr data = m_cursorDataCache.value(m_id);
    // Until the new shape arrives the old one keeps showing, unless the new one is known to be
    // unobtainable.
    if (data || m_unavailableId == m_id)
        m_currentCursorData = data;
    if (previous && previous != m_currentCursorData)
        switchedAway(previous);

    std::optional<ImageEntry> entry = takeImage(m_id);
    if (!entry) {
        if (m_unavailableId == m_id)
            m_image = QImage();
    } else {
        m_image = entry->image;
        m_hotx = entry->hotx;
        m_hoty = entry->hoty;
        m_imageCache.push_back(std::move(*entry));
    }
    evictImages();
    notify();
    // `entry` was moved from, but the optional itself still counts as filled, so this test remains
    // correct.
    return entry || data;
}

void CursorModel::updateCursorId()
{
    if (!updateCurData())
        restorePixels(m_id);
}

// Reading the image can start a fetch: when the current shape's data is cached but its picture was
// evicted, the picture is requested again. The return value is what m_image holds at that moment,
// possibly the previous shape.
QImage CursorModel::image()
{
    if (m_cursorDataCache.contains(m_id)
        && std::none_of(m_imageCache.begin(), m_imageCache.end(),
            [this](const ImageEntry &entry) { return entry.id == m_id; })) {
        restorePixels(m_id);
    }
    return m_image;
}

QStringList CursorModel::cachedImageIds() const
{
    QStringList ids;
    for (const ImageEntry &entry : m_imageCache)
        ids.append(entry.id);
    return ids;
}

bool CursorModel::showsRemoteCursor() const
{
    return m_links->showsRemoteCursor();
}

int CursorModel::imageLimit() const
{
    return showsRemoteCursor() ? kImageLimit : 1;
}

void CursorModel::evictImages()
{
    // Goes from the oldest entry on and passes over those in use, so the cache can stay above its
    // limit. With limit 1 and a, b, c cached, c being current, a and b go.
    qsizetype excess = qsizetype(m_imageCache.size()) - imageLimit();
    for (auto it = m_imageCache.begin(); excess > 0 && it != m_imageCache.end();) {
        const bool inUse
            = it->id == m_id || (!m_image.isNull() && it->image.cacheKey() == m_image.cacheKey());
        if (inUse) {
            ++it;
            continue;
        }
        it = m_imageCache.erase(it);
        --excess;
    }
}

// Called for a shape that is not, or no longer, the current one. Shapes with a native cursor lose
// their pixels at once; the others wait in a list, newest last, and lose them when it grows past
// kSwitchedAwayLimit.
void CursorModel::switchedAway(const CursorDataPtr &data)
{
    m_switchedAwayIds.removeAll(data->id());
    if (m_registeredIds.contains(data->id())) {
        // Its native cursor holds the pixels.
        data->releasePixels();
        return;
    }
    m_switchedAwayIds.append(data->id());
    while (m_switchedAwayIds.size() > kSwitchedAwayLimit) {
        const QString oldest = m_switchedAwayIds.takeFirst();
        // The shape became current again after it was listed: it leaves the list but keeps its
        // pixels.
        if (oldest == m_id)
            continue;
        if (const CursorDataPtr stale = m_cursorDataCache.value(oldest))
            stale->releasePixels();
    }
}

// Requests a shape from the core, only for the current id, and not while a request for it is
// running or after it was found unavailable. Without these checks each read of image() could start
// another fetch.
void CursorModel::restorePixels(const QString &id)
{
    if (id != m_id || m_unavailableId == id || m_fetchingIds.contains(id))
        return;
    m_fetchingIds.insert(id);
    const int e = m_epoch;
    QFuture<std::optional<CursorShape>> fetch;
    try {
        fetch = m_links->fetchCursorShape(id);
    } catch (...) {
        // An exception thrown right away becomes a failed future, so onShapeFetched() handles both
        // kinds of failure and clears the id from m_fetchingIds.
        fetch = async::failedWith<std::optional<CursorShape>>(std::current_exception());
    }
    async::onFinished(fetch, this,
        [this, e, id](QFuture<std::optional<CursorShape>> done) { onShapeFetched(e, id, done); });
}

void CursorModel::onShapeFetched(
    int epoch, const QString &id, QFuture<std::optional<CursorShape>> fetch)
{
    // Comes before every return; an id left in the set would block later fetches of that shape.
    m_fetchingIds.remove(id);
    if (const std::exception_ptr error = async::errorOf(fetch)) {
        markUnavailable(epoch, id);
        qCDebug(lcSession).noquote()
            << u"Failed to fetch cursor "_s + id + u": "_s + coreErrorText(error);
        return;
    }
    // The model moved to another epoch while waiting, so this shape is dropped. markUnavailable()
    // makes the same check for the failure paths.
    if (epoch != m_epoch)
        return;
    const std::optional<CursorShape> shape = fetch.result();
    if (!shape) {
        markUnavailable(epoch, id);
        qCDebug(lcSession).noquote() << u"Cursor "_s + id + u" is not kept by the core"_s;
        return;
    }
    updateCursorData(id, shape->hotx, shape->hoty, shape->width, shape->height, shape->colors);
}

// Records that the current shape cannot be had and refreshes. updateCurData() then stops showing
// the previous shape if nothing is cached for the id. Late news about another id or epoch is
// ignored.
void CursorModel::markUnavailable(int epoch, const QString &id)
{
    if (epoch != m_epoch || id != m_id)
        return;
    m_unavailableId = id;
    updateCurData();
}

NativeCursors &CursorModel::nativeCursors()
{
    Q_ASSERT(m_windowCursors);
    return m_windowCursors->nativeCursors();
}

QString CursorModel::nativeKey(CursorData &data, double scale)
{
    // The instance number sets apart the keys of models with the same peer and cursor ids.
    // Building the key also applies the scale to `data`, so its bytes, if held, belong to this
    // key.
    return QString::number(m_instanceNumber) + u'_' + data.updateGetKey(scale);
}

void CursorModel::registered(const CursorDataPtr &data)
{
    m_registeredIds.insert(data->id());
    m_switchedAwayIds.removeAll(data->id());
    // The native cursor now has the pixels. The current shape keeps its own copy for rescaling,
    // and an object that was replaced in the cache is left alone.
    if (data->id() != m_id && m_cursorDataCache.value(data->id()) == data)
        data->releasePixels();
}

void CursorModel::shown(const CursorData &data, const QString &key)
{
    // The forbidden sign is not recorded, so the key of the cursor shown before it survives.
    if (data.id() != builtincursors::kForbiddenId)
        m_lastShownKey = key;
}
