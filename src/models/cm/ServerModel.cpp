/*
 * Mirrors the core's state for the window by polling. A tick asks for the connection status and
 * the password options and, in the connection-manager window, whether the number of clients still
 * agrees. Status and password answers are compared with the stored values, and a difference emits
 * changed(). The client count drives the window through its hooks: shown while there are clients,
 * hidden without them, closed after a run of empty ticks. Answers arrive through futures that have
 * the model as their context, so a tick does not block on the core.
 */
#include "ServerModel.h"

#include <QJsonDocument>

#include "QuorvaneCmOps.h"
#include "QuorvaneGeneralOps.h"
#include "QuorvaneMainOps.h"
#include "binding/PlatformFFI.h"
#include "common/Async.h"
#include "common/Clock.h"
#include "common/IdFormat.h"
#include "common/Logging.h"
#include "models/session/FfiModel.h"
#include "models/window/DesktopTabController.h"
#include "models/window/ModelContext.h"
#include "models/window/Translate.h"

using namespace Qt::StringLiterals;

namespace {

/// What the model shows before the core answered.
QString generatingText(ModelContext &context)
{
    // This runs while the model is being constructed, so an exception from the translation is
    // caught here and the untranslated text is used instead.
    try {
        return translate(context, u"Generating ..."_s);
    } catch (const std::exception &) {
        return u"Generating ..."_s;
    }
}

} // namespace

/// One reading of everything the shown password depends on.
struct ServerModel::PasswordState {
    QString temporaryPassword;
    QString verificationMethod;
    QString temporaryPasswordLength;
    QString approveMode;
    bool allowNumeric = false;
    bool serviceStopped = false;
};

// The password starts out as a copy of the ID's placeholder text. This relies on m_serverId being
// declared before m_serverPasswd, since members are initialized in declaration order.
ServerModel::ServerModel(ModelContext &context, QObject *parent)
    : QObject(parent)
    , m_context(context)
    , m_serverId(new IdTextController(generatingText(context), this))
    , m_serverPasswd(m_serverId->text())
    , m_tabController(new DesktopTabController(DesktopTabType::cm, context.clock(), false, this))
    , m_tickTimer(new Timer(context.clock(), this))
{
    // Once the core's options are in, the first tick need not wait for the timer.
    later([this] {
        async::then(m_context.platformFFI().generalOps().optionSynced(), this, [this](bool synced) {
            if (synced)
                tick();
        });
    });
    // A tick never waits for the previous one; the timer goes with the model.
    connect(m_tickTimer, &Timer::timeout, this, [this] { tick(); });
    m_tickTimer->start(kTickPeriod);
}

ServerModel::~ServerModel() = default;

bool ServerModel::isCmWindow() const
{
    return m_context.desktopType() == DesktopType::cm;
}

void ServerModel::later(std::function<void()> step)
{
    // The queued call runs from the event loop, never inside the caller, and Qt drops it if the
    // model is destroyed first.
    QMetaObject::invokeMethod(this, std::move(step), Qt::QueuedConnection);
}

void ServerModel::call(const std::function<void()> &hook) const
{
    if (hook)
        hook();
}

void ServerModel::setShowElevation(bool show)
{
    if (show == m_showElevation)
        return;
    m_showElevation = show;
    Q_EMIT changed();
}

QFuture<void> ServerModel::tick()
{
    QuorvaneMainOps &core = m_context.platformFFI().mainOps();
    auto status = async::then(core.mainGetConnectStatus(), this, [this](const QString &text) {
        const QJsonValue number
            = QJsonDocument::fromJson(text.toUtf8()).object().value("status_num"_L1);
        // Text that is not JSON, or lacks the field, yields an undefined value and ends up here
        // too. The last known status then stays.
        if (!number.isDouble()) {
            qCDebug(lcCm).noquote() << "connection status without a number:" << text.left(64);
            return;
        }
        if (number.toInt() != m_connectStatus) {
            m_connectStatus = number.toInt();
            Q_EMIT changed();
        }
    });
    // Each step is wrapped separately, with its own label, before they are joined into the future
    // that tick() returns.
    QList<QFuture<void>> steps {async::tolerant(status, this, "connection status:")};
    if (isCmWindow()) {
        auto check
            = m_context.platformFFI().cmOps().cmCheckClientsLength(quint64(m_clients.size()));
        // The core is given the model's own count. No answer text means that the counts agree,
        // hence the negation; any text, even an empty one, counts as a mismatch.
        steps.append(async::tolerant(
            async::then(check, this,
                [this](const std::optional<QString> &answer) { onClientsLengthChecked(!answer); }),
            this, "clients' count:"));
    }
    steps.append(async::tolerant(updatePasswordModel(), this, "password model:"));
    return async::whenAll(this, steps);
}

void ServerModel::onClientsLengthChecked(bool matches)
{
    // A mismatch reloads the clients and leaves the window and the empty-tick counter alone; the
    // next check that agrees decides about them.
    if (!matches) {
        qCDebug(lcCm) << "clients not match!";
        updateClientState();
        return;
    }
    if (!m_clients.isEmpty()) {
        m_zeroClientLengthCounter = 0;
        // A window set to stay hidden is not shown, but its counter is still reset above, so it
        // does not close while it has clients.
        if (!m_hideCm)
            call(m_hooks.showCmWindow);
        return;
    }
    call(m_hooks.hideCmWindow);
    // The comparison uses the value before the increment: with a limit of 13, the 13th empty tick
    // finds 12 and closes, about 6.5 seconds after the first at 500 ms a tick. Later empty ticks
    // find 13 or more, so the hook is called once per run of empty ticks.
    if (m_zeroClientLengthCounter++ == kEmptyTicksToClose - 1) {
        qCDebug(lcCm) << "no client for" << kEmptyTicksToClose << "ticks: closing the window";
        call(m_hooks.closeWindow);
    }
}

QFuture<void> ServerModel::fetchID()
{
    return async::then(
        m_context.platformFFI().mainOps().mainGetMyId(), this, [this](const QString &id) {
            if (id == m_serverId->id())
                return;
            m_serverId->setId(id);
            Q_EMIT changed();
        });
}

QFuture<void> ServerModel::updateMainError()
{
    return async::then(
        m_context.platformFFI().mainOps().mainGetError(), this, [this](const QString &text) {
            if (text == m_mainError)
                return;
            m_mainError = text;
            Q_EMIT changed();
        });
}

QFuture<void> ServerModel::startService()
{
    Q_EMIT changed();
    // The steps are given as functions, not as started futures, so the reload can begin after the
    // service start instead of alongside it.
    return async::inSequence(this,
        {
            [this] { return m_context.platformFFI().mainOps().mainStartService(); },
            [this] { return updateClientState(); },
        });
}

QFuture<void> ServerModel::updatePasswordModel()
{
    QuorvaneMainOps &core = m_context.platformFFI().mainOps();
    AppOptions &options = m_context.options();
    // All six reads are started before any is waited for, and their values are applied together,
    // so the display is not worked out from a half-read set of options.
    const QFuture<QString> password = core.mainGetTemporaryPassword();
    const QFuture<QString> method = core.mainGetOption(u"verification-method"_s);
    const QFuture<QString> length = core.mainGetOption(u"temporary-password-length"_s);
    const QFuture<QString> approve = core.mainGetOption(u"approve-mode"_s);
    const QFuture<bool> numeric = options.mainGetBoolOption(u"allow-numeric-one-time-password"_s);
    const QFuture<bool> stopped = options.mainGetBoolOption(u"stop-service"_s);
    const auto all = async::whenAll(this,
        {async::discardValue(password, this), async::discardValue(method, this),
            async::discardValue(length, this), async::discardValue(approve, this),
            async::discardValue(numeric, this), async::discardValue(stopped, this)});
    // The futures are captured by copy because this function returns before the step runs. By then
    // they have finished, so result() does not block.
    return async::then(all, this, [=, this] {
        applyPasswordState({password.result(), method.result(), length.result(), approve.result(),
            numeric.result(), stopped.result()});
    });
}

void ServerModel::applyPasswordState(const PasswordState &state)
{
    bool update = false;
    // Has to come first: the choice of the shown password below reads m_approveMode and would
    // otherwise follow the previous mode for one more tick.
    if (state.approveMode != m_approveMode) {
        m_approveMode = state.approveMode;
        update = true;
    }
    const QString shown = m_serverPasswd;
    // Any one of the three conditions hides the password. With approve mode "click", for example,
    // a password from the core is ignored and "-" is shown.
    if (state.serviceStopped || state.verificationMethod == "use-permanent-password"_L1
        || m_approveMode == "click"_L1) {
        m_serverPasswd = u"-"_s;
    } else if (!state.temporaryPassword.isEmpty()) {
        // An empty answer keeps what is shown, so the start text stays until a password exists.
        m_serverPasswd = state.temporaryPassword;
    }
    update |= m_serverPasswd != shown;
    if (state.verificationMethod != m_verificationMethod) {
        m_verificationMethod = state.verificationMethod;
        update = true;
    }
    // The old length must still be stored when the change is tested. The password requested here
    // is not waited for; a later reading brings it in.
    if (state.temporaryPasswordLength != m_temporaryPasswordLength) {
        // The first reading after start only learns the length; a later change asks for a
        // password of the new length.
        if (!m_temporaryPasswordLength.isEmpty())
            m_context.platformFFI().mainOps().mainUpdateTemporaryPassword();
        m_temporaryPasswordLength = state.temporaryPasswordLength;
        update = true;
    }
    if (state.allowNumeric != m_allowNumericOneTimePassword) {
        m_allowNumericOneTimePassword = state.allowNumeric;
        update = true;
    }
    if (state.serviceStopped != m_serviceStopped) {
        m_serviceStopped = state.serviceStopped;
        update = true;
    }
    // However many values differ, views get one signal, sent after the last one is stored, so they
    // read a consistent state.
    if (update)
        Q_EMIT changed();
}
