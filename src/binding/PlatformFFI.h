/// The one object of a window through which everything reaches the core: it opens the core,
/// makes and keeps the window's binding, hands the core this machine's facts at start, runs the
/// window's app-wide event stream and routes its named events to registered handlers (or one
/// fallback), reads frame buffers in place and forwards translations. Owned by the window's
/// context; lives on the window's thread.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include <QByteArray>
#include <QFuture>
#include <QJsonObject>
#include <QObject>
#include <QUuid>

#include "QuorvaneAbi.h"
#include "binding/BindingTypeSet.h"

class CoreSymbolSource;
class PlatformFacts;
class QuorvaneCmOps;
class QuorvaneFlagOps;
class QuorvaneGeneralOps;
class QuorvaneImpl;
class QuorvaneInstallOps;
class QuorvaneMainOps;
class QuorvaneSessionOps;
template <class T> class CoreStream;

class PlatformFFI : public QObject
{
    Q_OBJECT

public:
    /// A handler of app-wide events: takes the decoded event, answers when it is done.
    using EventHandler = std::function<QFuture<void>(const QJsonObject &event)>;
    /// Opens the process's core library (throws when it cannot be opened).
    using CoreOpener = std::function<CoreSymbolSource &()>;

    /// What `init` needs to know about its window.
    struct WindowFacts {
        bool isConnectionManager = false;
        std::optional<int> windowId; ///< sub-windows only
    };

    PlatformFFI(CoreOpener openCore, PlatformFacts &facts, QObject *parent = nullptr);
    ~PlatformFFI() override;

    /// Opens the core and makes the start calls in their fixed order (see the .cpp). Fails only
    /// when the core cannot be opened; a failure after that is logged, kept in initFailure(),
    /// and the result completes normally.
    QFuture<void> init(const QString &appType, const WindowFacts &window);

    bool isInitialized() const { return m_ffiBind != nullptr; }
    /// The binding; throws BindingError before init made it.
    QuorvaneImpl &ffiBind();
    /// One family of the binding; include that family's header to call it. A caller that needs
    /// one family does not recompile when another family's operations change.
    QuorvaneGeneralOps &generalOps();
    QuorvaneFlagOps &flagOps();
    QuorvaneInstallOps &installOps();
    QuorvaneMainOps &mainOps();
    QuorvaneSessionOps &sessionOps();
    QuorvaneCmOps &cmOps();
    /// Why init stopped early, if it did.
    const std::optional<QString> &initFailure() const { return m_initFailure; }

    const QString &appType() const { return m_appType; }
    /// The user's documents folder; "" until init and when there is none.
    const QString &dir() const { return m_dir; }
    /// The Windows build number read by init, if it could be read.
    std::optional<qint64> osBuildNumber() const { return m_osBuildNumber; }
    /// The operating system's locale name, passed to every translation.
    QString localeName() const;

    /// Registers `handler` under `handlerName` for the app-wide event `eventName`. Without
    /// `replace`, a name already registered for that event keeps its handler (answers false);
    /// a replaced handler keeps its place in the order.
    bool registerEventHandler(const QString &eventName, const QString &handlerName,
        EventHandler handler, bool replace = false);
    /// Runs the handlers of the event's "name" one after the other; false when it has none.
    QFuture<bool> tryHandle(const QJsonObject &event);
    /// The fallback for events no handler takes; the latest call wins.
    void setEventCallback(EventHandler callback);

    QString translate(const QString &name, const QString &locale);
    /// A platform method call: nothing to do on this platform; false on the next turn.
    QFuture<bool> invokeMethod(const QString &method, const QVariant &arguments = {});

    /// The display's current frame, viewed in the core's memory without a copy; valid only
    /// until nextRgba for the same session and display. Nothing when the core has none.
    std::optional<QByteArray> getRgba(const QUuid &sessionId, int display, quint64 size);
    void nextRgba(const QUuid &sessionId, int display);
    quint64 getRgbaSize(const QUuid &sessionId, int display);
    void registerGpuTexture(const QUuid &sessionId, int display, quint64 ptr);
    void registerPixelbufferTexture(const QUuid &sessionId, int display, quint64 ptr);

private:
    void runStartCalls(const WindowFacts &window);
    void startListenEvent(const WindowFacts &window);
    void onAppEvent(const QString &text);
    void logEventFailure(const QString &what);

    CoreOpener m_openCore;
    PlatformFacts &m_facts;
    BindingTypeSet m_bindingTypes;
    CoreSymbolSource *m_core = nullptr;
    std::unique_ptr<QuorvaneImpl> m_ffiBind;
    std::unique_ptr<CoreStream<QString>> m_eventStream;
    SessionGetRgbaFn m_sessionGetRgba = nullptr;

    QString m_appType;
    QString m_dir;
    std::optional<qint64> m_osBuildNumber;
    std::optional<QString> m_initFailure;
    mutable QString m_localeName;

    std::vector<std::pair<QString, std::vector<std::pair<QString, EventHandler>>>> m_eventHandlers;
    EventHandler m_eventCallback;
};
