/*
 * Holds the pin, collapse and hide values of one session toolbar and signals each change. The pin
 * comes from a local UI option while the object is being constructed; collapse and hide come from
 * the core when `init` runs, which sets the initialised flag whether or not the reads succeed. A
 * user's switch changes the shown value first and then writes it back, while `setCollapse` changes
 * only what is shown. The shown and the stored collapse can therefore differ, and `storeToggle`
 * compares against the core before it toggles.
 */
#include "ToolbarState.h"

#include <memory>

#include <QJsonDocument>
#include <QJsonObject>
#include <QPromise>

#include "QuorvaneSessionOps.h"
#include "common/Async.h"
#include "common/Logging.h"
#include "models/session/FFI.h"
#include "models/window/AppOptions.h"
#include "models/window/ModelContext.h"

using namespace Qt::StringLiterals;

ToolbarState::ToolbarState(ModelContext &context, QObject *parent)
    : QObject(parent)
    , m_context(context)
{
    loadPin();
}

ToolbarState &ToolbarState::of(ModelContext &context, QObject &sessionHome)
{
    // Searches by type among direct children only, so a state that sits deeper in the object tree
    // is not mistaken for this tab's own. `context` matters only when a new state is made.
    if (auto *made = sessionHome.findChild<ToolbarState *>(QString(), Qt::FindDirectChildrenOnly))
        return *made;
    return *new ToolbarState(context, &sessionHome);
}

// A missing or null "pin" reads as false without a log line, while text that is no JSON object, or
// a pin such as 1, is logged and leaves `m_pin` at its default false.
void ToolbarState::loadPin()
{
    const QString text = m_context.options().localUiOption(QString::fromLatin1(kStateOption));
    if (text.isEmpty())
        return;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    QString failure;
    if (error.error != QJsonParseError::NoError)
        failure = error.errorString();
    else if (!document.isObject())
        failure = u"not an object"_s;
    else if (const QJsonValue pin = document.object().value("pin"_L1);
             !pin.isBool() && !pin.isNull() && !pin.isUndefined())
        failure = u"\"pin\" is no bool"_s;
    else
        m_pin = pin.toBool(false);
    if (!failure.isEmpty())
        qCDebug(lcSession).noquote() << u"Failed to decode toolbar state "_s + failure;
}

QFuture<void> ToolbarState::init(FFI &session)
{
    // A second call gets a finished future at once, even while the first call's reads are still
    // running, so it does not tell that caller that the values have arrived.
    if (m_initialized || m_initializing)
        return async::done();
    m_initializing = true;
    QFuture<std::optional<bool>> collapse;
    QFuture<std::optional<bool>> hide;
    try {
        QuorvaneSessionOps &core = session.sessionOps();
        const QUuid sessionId = session.sessionId();
        collapse = core.sessionGetToggleOption(sessionId, QString::fromLatin1(kCollapseOption));
        hide = core.sessionGetToggleOption(sessionId, QString::fromLatin1(kHideOption));
    } catch (...) {
        // A throw before the reads are under way must still end the initialising state, or the
        // toolbar would stay undrawn.
        setInitialized();
        return async::failed(std::current_exception());
    }
    QFuture<void> both = async::whenAll(
        this, {async::discardValue(collapse, this), async::discardValue(hide, this)});
    // Runs after both reads, so taking their results here does not block the GUI thread. An option
    // without a stored value counts as false.
    QFuture<void> read = async::then(both, this, [this, collapse, hide] {
        const bool collapsed = collapse.result().value_or(false);
        if (collapsed != m_collapse) {
            m_collapse = collapsed;
            Q_EMIT collapseChanged(m_collapse);
        }
        setHide(hide.result().value_or(false));
    });
    // Finishes once the state is initialised, failed reads included.
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    async::onFinished(read, this, [this, promise](const QFuture<void> &finished) {
        // Comes before the promise finishes, so whoever waits on the returned future already finds
        // `initialized()` true.
        setInitialized();
        if (const std::exception_ptr error = async::errorOf(finished))
            promise->setException(error);
        promise->finish();
    });
    return promise->future();
}

void ToolbarState::setInitialized()
{
    m_initializing = false;
    // Keeps `initializedChanged` to a single emission in the object's life.
    if (m_initialized)
        return;
    m_initialized = true;
    Q_EMIT initializedChanged(true);
}

QFuture<void> ToolbarState::switchHide(FFI &session)
{
    setHide(!m_hide);
    return storeToggle(session, kHideOption, m_hide);
}

QFuture<void> ToolbarState::switchCollapse(FFI &session)
{
    setCollapse(!m_collapse);
    return storeToggle(session, kCollapseOption, m_collapse);
}

void ToolbarState::setHide(bool hide)
{
    if (hide == m_hide)
        return;
    m_hide = hide;
    Q_EMIT hideChanged(m_hide);
}

void ToolbarState::setCollapse(bool collapse)
{
    if (collapse == m_collapse)
        return;
    m_collapse = collapse;
    Q_EMIT collapseChanged(m_collapse);
}

QFuture<void> ToolbarState::storeToggle(FFI &session, const char *option, bool value)
{
    // A plain toggle would drift from what is shown after the toolbar collapsed by itself.
    try {
        QuorvaneSessionOps &core = session.sessionOps();
        const QString key = QString::fromLatin1(option);
        // Say the core holds false and the toolbar then collapsed by itself, so true is shown.
        // When the user expands it, false is to be stored, which the core already has, and nothing
        // is sent; a blind toggle would have stored true.
        if (core.sessionGetToggleOptionSync(session.sessionId(), key) == value)
            return async::done();
        return core.sessionToggleOption(session.sessionId(), key);
    } catch (...) {
        return async::failed(std::current_exception());
    }
}

QFuture<void> ToolbarState::switchPin()
{
    m_pin = !m_pin;
    Q_EMIT pinChanged(m_pin);
    // Written in the shape `loadPin` expects, for example {"pin":true}, and replaces the option's
    // whole text.
    const QJsonObject state {{u"pin"_s, m_pin}};
    return m_context.options().setLocalUiOption(QString::fromLatin1(kStateOption),
        QString::fromUtf8(QJsonDocument(state).toJson(QJsonDocument::Compact)));
}
