/*
 * Decides which buttons a client's card in the connection manager offers, and carries them out.
 * rows() looks the client up in the server model and builds the rows for its form; the server's
 * changed signal is passed on so that a view knows to ask again. A pressed button enters through
 * trigger(), where the click guard decides whether run() follows, and run() turns the action into
 * core calls, window hooks or a menu request. Only the client's id is kept, so each use finds the
 * client's present state or that it is gone.
 */
#include "CmControlPanelModel.h"

#include "QuorvaneCmOps.h"
#include "binding/PlatformFFI.h"
#include "common/Async.h"
#include "models/chat/AudioInput.h"
#include "models/cm/CmCall.h"
#include "models/cm/CmClickGuard.h"
#include "models/cm/ServerModel.h"
#include "models/window/AppOptions.h"
#include "models/window/ModelContext.h"

using namespace Qt::StringLiterals;

namespace {

// Text is white unless the caller changes it afterwards, as Cancel does.
CmButton cmButton(CmAction action, const QString &text, QColor fill, const QString &icon)
{
    CmButton button;
    button.action = action;
    button.text = text;
    button.fill = fill;
    button.textColor = Qt::white;
    button.icon = icon;
    return button;
}

} // namespace

CmControlPanelModel::CmControlPanelModel(ModelContext &context, ServerModel &server,
    CmClickGuard &guard, int clientId, Hooks hooks, QObject *parent)
    : QObject(parent)
    , m_context(context)
    , m_server(server)
    , m_guard(guard)
    , m_clientId(clientId)
    , m_hooks(std::move(hooks))
{
    // Nothing of the client is cached here, so any change of the server model may change the rows.
    connect(&server, &ServerModel::changed, this, &CmControlPanelModel::changed);
}

CmControlPanelModel::Form CmControlPanelModel::form() const
{
    const Client *client = m_server.client(m_clientId);
    // An unknown client counts as pending, so the other two forms guarantee that the client
    // exists. Authorization is tested first: a client that disconnects before it was accepted
    // stays pending.
    if (!client || !client->authorized)
        return Form::pending;
    return client->disconnected ? Form::disconnected : Form::connected;
}

bool CmControlPanelModel::canElevate() const
{
    const Client *client = m_server.client(m_clientId);
    // The local tests come first, so the core is asked only for a remote desktop client while the
    // server model still offers elevation. elevate() ends that offer, which takes the button away.
    if (!client || !m_server.showElevation() || client->type_() != ClientType::remote)
        return false;
    ModelContext &context = m_context;
    return cmcall::syncOr([&context] { return context.platformFFI().cmOps().cmCanElevate(); },
        false, "whether elevation is possible is unknown:");
}

QList<QList<CmButton>> CmControlPanelModel::rows() const
{
    switch (form()) {
    case Form::pending:
        return pendingRows();
    case Form::connected:
        return connectedRows();
    case Form::disconnected:
        return {{cmButton(CmAction::close, u"Close"_s, kBlue, {})}};
    }
    return {};
}

QList<QList<CmButton>> CmControlPanelModel::pendingRows() const
{
    ModelContext &context = m_context;
    // When the option cannot be read, elevation counts as not hidden, and canElevate() still has
    // to agree.
    const bool elevationHidden = cmcall::syncOr(
        [&context] {
            return context.options().buildinOption(u"hide-elevate-button-in-accept-window"_s)
                == "Y"_L1;
        },
        false, "whether to hide elevation is unknown:");
    const bool offerElevation = !elevationHidden && canElevate();
    // In "password" mode nothing can be accepted by a click, so both accepting buttons go and
    // Cancel stands alone.
    const bool offerAccept = m_server.approveMode() != "password"_L1;
    QList<QList<CmButton>> rows;
    if (offerElevation && offerAccept) {
        CmButton both = cmButton(
            CmAction::acceptAndElevate, u"Accept and Elevate"_s, kGreen, u"security.svg"_s);
        both.tooltip = u"accept_and_elevate_btn_tooltip"_s;
        rows.append({both});
    }
    QList<CmButton> answer;
    if (offerAccept)
        answer.append(cmButton(CmAction::accept, u"Accept"_s, kBlue, {}));
    CmButton cancel = cmButton(CmAction::cancel, u"Cancel"_s, Qt::transparent, {});
    cancel.textColor = QColor(); // the theme's
    cancel.bordered = true;
    answer.append(cancel);
    rows.append(answer);
    return rows;
}

QList<QList<CmButton>> CmControlPanelModel::connectedRows() const
{
    // Used without a null check: rows() comes here only when form() has just found the client. A
    // call from elsewhere would need that check first.
    const Client *client = m_server.client(m_clientId);
    QList<QList<CmButton>> rows;
    // The tests are independent and their rows add up. A client in a voice call with fromSwitch
    // set, and no elevation possible, gets three rows: the two call buttons, Switch Sides, and
    // Disconnect.
    if (client->inVoiceCall) {
        CmButton input = cmButton(CmAction::audioInput, u"Audio input"_s, kBlue, u"call.svg"_s);
        input.onPress = true;
        rows.append({input,
            cmButton(CmAction::stopVoiceCall, u"Stop voice call"_s, kRed, u"call_end.svg"_s)});
    }
    if (client->incomingVoiceCall) {
        rows.append({cmButton(CmAction::acceptVoiceCall, u"Accept"_s, kBlue, u"call.svg"_s),
            cmButton(CmAction::dismissVoiceCall, u"Dismiss"_s, kRed, u"phone_disabled.svg"_s)});
    }
    if (client->fromSwitch) {
        CmButton sides
            = cmButton(CmAction::switchSides, u"Switch Sides"_s, kPurple, u"reply.svg"_s);
        sides.iconSize = 24;
        rows.append({sides});
    }
    if (canElevate())
        rows.append({cmButton(CmAction::elevate, u"Elevate"_s, kBlue, u"security.svg"_s)});
    rows.append({cmButton(CmAction::disconnect, u"Disconnect"_s, kRed, u"link_off.svg"_s)});
    return rows;
}

void CmControlPanelModel::trigger(CmAction action, QPoint at)
{
    // The action may run well after this returns, so the position is copied along with it.
    m_guard.check(m_clientId, [this, action, at] { run(action, at); });
}

void CmControlPanelModel::run(CmAction action, QPoint at)
{
    QuorvaneCmOps &cm = m_context.platformFFI().cmOps();
    const int id = m_clientId;
    // The core's calls below are not awaited; a failure is logged.
    const auto send = [this](const char *what, auto call) {
        async::tolerant(cmcall::attempt<void>(std::move(call)), this, what);
    };
    switch (action) {
    case CmAction::acceptAndElevate:
        return accept(true);
    case CmAction::accept:
        return accept(false);
    // Refusing a pending client and ending a connected one are the same core call.
    case CmAction::cancel:
    case CmAction::disconnect:
        return send(
            "[CM] closing the connection failed:", [&cm, id] { return cm.cmCloseConnection(id); });
    case CmAction::audioInput:
        return openAudioInputMenu(at);
    case CmAction::stopVoiceCall:
        return send(
            "[CM] ending the voice call failed:", [&cm, id] { return cm.cmCloseVoiceCall(id); });
    case CmAction::acceptVoiceCall:
    // One core call carries both answers; they differ only in the flag.
    case CmAction::dismissVoiceCall: {
        const bool accepted = action == CmAction::acceptVoiceCall;
        return send("[CM] answering the voice call failed:",
            [&cm, id, accepted] { return cm.cmHandleIncomingVoiceCall(id, accepted); });
    }
    case CmAction::switchSides:
        return send("[CM] switching sides failed:", [&cm, id] { return cm.cmSwitchBack(id); });
    // The window is minimized without waiting for the elevation's outcome, unlike with
    // acceptAndElevate, which first waits for the acceptance.
    case CmAction::elevate:
        elevate();
        return minimize();
    case CmAction::close:
        return closeDisconnected();
    }
}

void CmControlPanelModel::accept(bool thenElevate)
{
    // Only an acceptance the core took goes on: a refused one leaves the window up, pending.
    async::onFinished(m_server.sendLoginResponse(m_clientId, true), this,
        [this, thenElevate](const QFuture<void> &done) {
            // Stopping here also keeps elevation from starting for a client that was not accepted.
            if (async::errorOf(done))
                return;
            if (thenElevate)
                elevate();
            minimize();
        });
}

void CmControlPanelModel::elevate()
{
    // Cleared before the core is asked and not restored here on failure. The flag belongs to the
    // server model, so the other clients' cards lose their elevation buttons too.
    m_server.setShowElevation(false);
    QuorvaneCmOps &cm = m_context.platformFFI().cmOps();
    const int id = m_clientId;
    async::tolerant(cmcall::attempt<void>([&cm, id] { return cm.cmElevatePortable(id); }), this,
        "[CM] elevation failed:");
}

void CmControlPanelModel::closeDisconnected()
{
    QuorvaneCmOps &cm = m_context.platformFFI().cmOps();
    const int id = m_clientId;
    // The remaining clients are counted only after the removal; counted earlier, the ended
    // connection could still be included and the window would stay open.
    const QFuture<quint64> left = async::then(
        cmcall::attempt<void>([&cm, id] { return cm.cmRemoveDisconnectedConnection(id); }), this,
        [&cm] { return cm.cmGetClientsLength(); });
    async::onFinished(left, this, [this](const QFuture<quint64> &done) {
        if (const auto error = async::errorOf(done)) {
            qCWarning(lcCm).noquote()
                << "[CM] closing the ended connection failed:" << cmcall::failureText(error);
            return;
        }
        // With one client or more left the window stays for them.
        if (done.result() == 0 && m_hooks.closeWindow)
            m_hooks.closeWindow();
    });
}

void CmControlPanelModel::openAudioInputMenu(QPoint at)
{
    // Shared so that the continuation below, which captures it, keeps it alive until the load has
    // finished.
    auto input = std::make_shared<AudioInput>(m_context, true, true);
    async::onFinished(
        input->load(), this, [this, at, input](const QFuture<AudioInputState> &loaded) {
            // A failed load goes on with a default state instead of an error, and then meets the
            // same device test as a successful one.
            const AudioInputState state
                = async::errorOf(loaded) ? AudioInputState {} : loaded.result();
            if (!state.devices.isEmpty()) {
                Q_EMIT audioInputMenuRequested(at, state.devices, state.current);
                return;
            }
            // Without this hook the missing device goes unannounced.
            if (m_hooks.msgBox) {
                MsgBoxRequest request;
                request.type = u"custom-nocancel-info"_s;
                request.title = u"Prompt"_s;
                request.text = u"no_audio_input_device_tip"_s;
                m_hooks.msgBox(request);
            }
        });
}

void CmControlPanelModel::chooseAudioInput(const QString &device)
{
    // The two flags match those in openAudioInputMenu(); keep them alike, so that the list offered
    // and the choice stored concern the same input.
    async::tolerant(AudioInput(m_context, true, true).set(device), this,
        "[CM] the sound input could not be stored:");
}

void CmControlPanelModel::minimize() const
{
    // The window hooks are optional; a panel without this one leaves the window as it is.
    if (m_hooks.minimizeWindow)
        m_hooks.minimizeWindow();
}
