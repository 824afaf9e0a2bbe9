/*
 * Ties one window to the core: init opens it, builds QuorvaneImpl over it, starts the app-wide
 * event stream and then makes the start-up calls in order. Each event text goes through onAppEvent
 * to the handlers registered for its name, or to m_eventCallback if there are none. The accessors
 * such as generalOps() go through ffiBind(), which throws until init has built the binding. A
 * failed start-up step is logged and kept in m_initFailure while the future from init still
 * finishes normally; only a failure to open the core fails that future.
 */
#include "PlatformFFI.h"

#include <QJsonDocument>
#include <QLocale>
#include <QPromise>
#include <QTimer>

#include "binding/CoreLibrary.h"
#include "binding/CoreStream.h"
#include "binding/Logging.h"
#include "binding/QuorvaneImpl.h"
#include "common/Async.h"
#include "platform/PlatformFacts.h"

using namespace Qt::StringLiterals;

PlatformFFI::PlatformFFI(CoreOpener openCore, PlatformFacts &facts, QObject *parent)
    : QObject(parent)
    , m_openCore(std::move(openCore))
    , m_facts(facts)
{
}

PlatformFFI::~PlatformFFI() = default;

QuorvaneImpl &PlatformFFI::ffiBind()
{
    if (!m_ffiBind)
        throw BindingError(u"the core binding of this window is not initialized"_s);
    return *m_ffiBind;
}

QuorvaneGeneralOps &PlatformFFI::generalOps()
{
    // The accessors return the same object under different interfaces, so the reference holds only
    // as long as m_ffiBind keeps that object.
    return ffiBind();
}

QuorvaneFlagOps &PlatformFFI::flagOps()
{
    return ffiBind();
}

QuorvaneInstallOps &PlatformFFI::installOps()
{
    return ffiBind();
}

QuorvaneMainOps &PlatformFFI::mainOps()
{
    return ffiBind();
}

QuorvaneSessionOps &PlatformFFI::sessionOps()
{
    return ffiBind();
}

QuorvaneCmOps &PlatformFFI::cmOps()
{
    return ffiBind();
}

QString PlatformFFI::localeName() const
{
    // Worked out on the first call and then kept, so a later change of the system locale is not
    // seen. A system name of "en_US" becomes "en-US".
    if (m_localeName.isEmpty())
        m_localeName = QLocale::system().name().replace(u'_', u'-');
    return m_localeName;
}

// The core sees, from each window and in this order: the post function, the start of the
// app-wide event stream, cm_init (connection manager only), main_device_id, main_device_name,
// main_set_home_dir and main_init, each asynchronous call answered before the next is made.
QFuture<void> PlatformFFI::init(const QString &appType, const WindowFacts &window)
{
    m_appType = appType;
    try {
        m_core = &m_openCore(); // not guarded: a window without its core cannot go on
    } catch (...) {
        // This path leaves m_initFailure alone; the caller learns of the error from the future.
        return async::failed(std::current_exception());
    }
    qCDebug(lcBinding).noquote() << "initializing FFI" << appType;

    // Shared because QPromise can't be copied, while both fail and the callback at the end of the
    // steps need it.
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    QFuture<void> result = promise->future();
    auto fail = [this, promise](const QString &error) {
        qCWarning(lcBinding).noquote() << "initialize failed:" << error;
        m_initFailure = error;
        // Finishes without an exception, so code waiting on the future goes on and has to look at
        // m_initFailure to learn of the error.
        promise->finish();
    };
    try {
        m_sessionGetRgba = reinterpret_cast<SessionGetRgbaFn>(m_core->resolve("session_get_rgba"));
        try {
            m_dir = m_facts.documentsDirectory();
        } catch (const std::exception &error) {
            // Most machines run fine without one; only a feature that needs it says so.
            qCDebug(lcBinding) << "Failed to get documents directory:" << error.what();
            m_dir.clear();
        }
        m_ffiBind = std::make_unique<QuorvaneImpl>(*m_core, m_bindingTypes);
        // Comes before the start-up calls, so events the core posts while answering them already
        // have a listener.
        startListenEvent(window);

        QString computerName;
        try {
            // If this throws, the computer name is not asked for and m_osBuildNumber keeps its old
            // value; if only the name fails, the build number is already stored. Either way the
            // core is given "unknown".
            m_osBuildNumber = m_facts.windowsBuildNumber();
            computerName = m_facts.computerName();
        } catch (const std::exception &error) {
            qCWarning(lcBinding) << "get windows device info failed:" << error.what();
            computerName = u"unknown"_s;
        }
        qCDebug(lcBinding).noquote()
            << u"_appType:%1,info1-id:%2,info2-name:%2,dir:%3"_s.arg(appType, computerName, m_dir);

        QList<async::Step> steps;
        // The steps can run after init has returned, so they hold the name and the directory by
        // value. core refers to the object m_ffiBind owns, which must stay in place until the last
        // step is done.
        QuorvaneImpl &core = *m_ffiBind;
        if (window.isConnectionManager)
            steps.append([&core] { return core.cmInit(); });
        steps.append([&core, computerName] { return core.mainDeviceId(computerName); });
        steps.append([&core, computerName] { return core.mainDeviceName(computerName); });
        steps.append([&core] { return core.mainSetHomeDir(); });
        steps.append([&core, dir = m_dir] { return core.mainInit(dir); });
        async::onFinished(
            async::inSequence(this, steps), this, [promise, fail](QFuture<void> done) {
                if (std::exception_ptr error = async::errorOf(done))
                    fail(coreErrorText(error));
                else
                    promise->finish();
            });
    } catch (...) {
        fail(coreErrorText(std::current_exception()));
    }
    return result;
}

void PlatformFFI::startListenEvent(const WindowFacts &window)
{
    QString streamType = m_appType;
    // A "remote" window with id 3 listens as "remote,3"; without an id, or with another app type,
    // the plain app type is used.
    if (m_appType == "remote"_L1 && window.windowId)
        streamType += u","_s + QString::number(*window.windowId);
    m_eventStream = m_ffiBind->startGlobalEventStream(streamType);
    // The stream is never reopened; its end is only worth a line in the log.
    connect(m_eventStream.get(), &CoreStreamBase::failed, this, [](const CoreFailure &failure) {
        qCWarning(lcBinding).noquote() << "the app-wide event stream failed:" << failure.text();
    });
    m_eventStream->listen([this](const QString &text) { onAppEvent(text); });
}

void PlatformFFI::onAppEvent(const QString &text)
{
    // Each event is handled on its own, without waiting for the handling of earlier ones.
    QJsonParseError parseError {};
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        logEventFailure(parseError.errorString());
        return;
    }
    // An array is also a valid JSON document, so parsing without an error does not yet mean there
    // is an object with a name.
    if (!document.isObject()) {
        logEventFailure(u"the event is not a JSON object"_s);
        return;
    }
    const QJsonObject event = document.object();
    async::onFinished(tryHandle(event), this, [this, event](QFuture<bool> handled) {
        if (std::exception_ptr error = async::errorOf(handled)) {
            logEventFailure(coreErrorText(error));
            return;
        }
        // An event counts as handled once a handler was registered for its name and none failed. A
        // failing handler was logged above and does not lead to the callback.
        if (handled.result() || !m_eventCallback)
            return;
        QFuture<void> fallback;
        try {
            fallback = m_eventCallback(event);
        } catch (...) {
            // The callback may throw before it returns a future; making that a failed future lets
            // one place log both kinds of error.
            fallback = async::failed(std::current_exception());
        }
        async::onFinished(fallback, this, [this](QFuture<void> done) {
            if (std::exception_ptr error = async::errorOf(done))
                logEventFailure(coreErrorText(error));
        });
    });
}

void PlatformFFI::logEventFailure(const QString &what)
{
    // The event itself stays out of the log: events may carry texts a user typed.
    qCWarning(lcBinding).noquote() << "json.decode fail():" << what;
}

// Returns whether the handler was stored: false only if the event already has one under this name
// and replace is not set. Handlers keep the order in which they were registered, which is the
// order tryHandle lists them in, and a replacement takes over the old one's place.
bool PlatformFFI::registerEventHandler(
    const QString &eventName, const QString &handlerName, EventHandler handler, bool replace)
{
    qCDebug(lcBinding).noquote() << "registerEventHandler" << eventName << handlerName;
    auto byEvent = std::find_if(m_eventHandlers.begin(), m_eventHandlers.end(),
        [&](const auto &entry) { return entry.first == eventName; });
    if (byEvent == m_eventHandlers.end()) {
        m_eventHandlers.push_back({eventName, {{handlerName, std::move(handler)}}});
        return true;
    }
    auto &handlers = byEvent->second;
    auto byName = std::find_if(handlers.begin(), handlers.end(),
        [&](const auto &entry) { return entry.first == handlerName; });
    if (byName == handlers.end()) {
        handlers.push_back({handlerName, std::move(handler)});
        return true;
    }
    if (!replace)
        return false;
    byName->second = std::move(handler);
    return true;
}

QFuture<bool> PlatformFFI::tryHandle(const QJsonObject &event)
{
    const QJsonValue name = event.value("name"_L1);
    auto byEvent = std::find_if(m_eventHandlers.begin(), m_eventHandlers.end(),
        [&](const auto &entry) { return name.isString() && entry.first == name.toString(); });
    if (byEvent == m_eventHandlers.end() || byEvent->second.empty())
        return QtFuture::makeReadyFuture(false);
    QList<async::Step> steps;
    for (const auto &entry : byEvent->second)
        steps.append([handler = entry.second, event] { return handler(event); });
    // If a step failed, the lambda is skipped and the error passes into the returned future, where
    // onAppEvent finds it.
    return async::inSequence(this, steps).then(QtFuture::Launch::Sync, [] { return true; });
}

void PlatformFFI::setEventCallback(EventHandler callback)
{
    // An empty callback turns the fallback off, as onAppEvent tests it before the call.
    m_eventCallback = std::move(callback);
}

QString PlatformFFI::translate(const QString &name, const QString &locale)
{
    return ffiBind().translate(name, locale);
}

QFuture<bool> PlatformFFI::invokeMethod(const QString &, const QVariant &)
{
    auto promise = std::make_shared<QPromise<bool>>();
    promise->start();
    // Answers false to every method, a turn later. If this object goes first, the timer's lambda
    // is dropped with the last hold on the promise, which cancels the future.
    QTimer::singleShot(0, this, [promise] {
        promise->addResult(false);
        promise->finish();
    });
    return promise->future();
}

std::optional<QByteArray> PlatformFFI::getRgba(const QUuid &sessionId, int display, quint64 size)
{
    // Null until init has resolved the function.
    if (!m_sessionGetRgba)
        return std::nullopt;
    // A NUL-terminated copy of the id that lives until this call returns.
    const QByteArray id = sessionId.toString(QUuid::WithoutBraces).toUtf8();
    const uint8_t *frame = m_sessionGetRgba(id.constData(), display);
    if (!frame)
        return std::nullopt;
    // fromRawData does not copy: the array points at the core's frame and is good only while the
    // core leaves it in place. size is taken on trust from the caller, so it must not exceed the
    // frame's real length.
    return QByteArray::fromRawData(reinterpret_cast<const char *>(frame), qsizetype(size));
}

void PlatformFFI::nextRgba(const QUuid &sessionId, int display)
{
    // display must not be negative, since the cast would turn -1 into 18446744073709551615.
    ffiBind().sessionNextRgba(sessionId, quint64(display));
}

quint64 PlatformFFI::getRgbaSize(const QUuid &sessionId, int display)
{
    return ffiBind().sessionGetRgbaSize(sessionId, quint64(display));
}

void PlatformFFI::registerGpuTexture(const QUuid &sessionId, int display, quint64 ptr)
{
    ffiBind().sessionRegisterGpuTexture(sessionId, quint64(display), ptr);
}

void PlatformFFI::registerPixelbufferTexture(const QUuid &sessionId, int display, quint64 ptr)
{
    ffiBind().sessionRegisterPixelbufferTexture(sessionId, quint64(display), ptr);
}
