/*
 * A status change of the chat model runs rebuild, which swaps the one button in the row for the
 * one the status calls for. The connected button's getter returns the stop entry at once and
 * starts reading the sound inputs, whose radios are put in above it when the answer comes.
 * Handlers hold the session weakly, since it may end before they run.
 */
#include "VoiceCallMenu.h"

#include <QAction>
#include <QFontMetrics>
#include <QHBoxLayout>

#include "common/Async.h"
#include "models/chat/AudioInput.h"
#include "models/session/FFI.h"
#include "models/session/SessionRequests.h"
#include "models/window/Translate.h"
#include "ui/toolbar/IconMenuButton.h"
#include "ui/toolbar/IconSubmenuButton.h"
#include "ui/toolbar/ToolbarItems.h"
#include "ui/toolbar/ToolbarTheme.h"

using namespace Qt::StringLiterals;

namespace {

using Status = SessionChat::VoiceCallStatus;

} // namespace

VoiceCallMenu::VoiceCallMenu(FFI &ffi, QWidget *parent)
    : QWidget(parent)
    , m_ffi(&ffi)
    , m_chat(ffi.chatModel())
    , m_row(new QHBoxLayout(this))
{
    setObjectName(u"voiceCallMenu"_s);
    m_row->setContentsMargins(0, 0, 0, 0);
    if (m_chat)
        connect(m_chat, &SessionChat::voiceCallStatusChanged, this, &VoiceCallMenu::rebuild);
    rebuild();
}

void VoiceCallMenu::rebuild()
{
    // Without a chat model the call counts as not started, so the item stays hidden.
    const Status status = m_chat ? m_chat->voiceCallStatus() : Status::notStarted;
    const bool shows
        = m_ffi && (status == Status::waitingForResponse || status == Status::connected);
    // A repeated status keeps the present button, and with it a menu that may be open. The first
    // call gets through when a button is due, as m_button is still null.
    if (m_shown == status && (m_button || !shows))
        return;
    m_shown = status;
    // Deleting the button also takes it out of the layout and clears the guarded pointer, so
    // button() returns null when no new one follows.
    delete m_button;
    if (shows) {
        m_button = status == Status::connected ? callMenu() : waitingButton();
        m_row->addWidget(m_button);
    }
    setVisible(shows);
}

QWidget *VoiceCallMenu::waitingButton()
{
    auto *button = new IconMenuButton(m_ffi->context(),
        {.assetName = u":/velthar/toolbar/call_wait.svg"_s,
            .tooltip = u"Waiting"_s,
            .color = toolbartheme::kRedColor,
            .hoverColor = toolbartheme::kRedHoverColor,
            .onPressed =
                [session = m_ffi] {
                    if (session)
                        sessionrequests::closeVoiceCall(*session);
                },
            .topLevel = true},
        this);
    button->setObjectName(u"voiceCallWaiting"_s);
    return button;
}

QWidget *VoiceCallMenu::callMenu()
{
    auto *button = new IconSubmenuButton(*m_ffi,
        {.tooltip = u"Voice call"_s,
            .svg = u":/velthar/toolbar/voice_call.svg"_s,
            .menuChildrenGetter =
                [this](IconSubmenuButton &) {
                    // The sound inputs come in once read; until then only the stop entry.
                    loadAudioInputs();
                    // The divider comes first because the radios are later inserted before the
                    // first entry, which leaves it between them and the stop entry.
                    return QList<QAction *> {toolbaritems::divider(),
                        toolbaritems::menuButton(*m_ffi,
                            translate(m_ffi->context(), u"Stop voice call"_s), [session = m_ffi] {
                                if (session)
                                    sessionrequests::closeVoiceCall(*session);
                            })};
                }},
        this);
    button->setObjectName(u"voiceCallSubmenu"_s);
    return button;
}

void VoiceCallMenu::loadAudioInputs()
{
    // The cast gives null for the waiting button and for no button at all.
    auto *button = qobject_cast<IconSubmenuButton *>(m_button.data());
    if (!button || !m_ffi)
        return;
    // The reader is shared by the answer's handler and each radio's handler, so it lives as long
    // as one of them can still use it.
    auto input = std::make_shared<AudioInput>(m_ffi->context(), false, true);
    async::onFinished(input->load(), button,
        [button, input, session = m_ffi](const QFuture<AudioInputState> &loaded) {
            ToolbarMenu *menu = button->menu();
            // If the read failed, the menu simply keeps the entries it has.
            if (!menu || !session || async::errorOf(loaded))
                return;
            const AudioInputState state = loaded.result();
            if (state.devices.isEmpty())
                return;
            const QFontMetrics metrics(menu->font());
            QList<QAction *> radios;
            for (const QString &device : state.devices) {
                // Only the shown text is shortened; the radio's value is the full device name, so
                // two long names that look alike once cut still choose the right device.
                QAction *radio = toolbaritems::rdoMenuButton(
                    *session, metrics.elidedText(device, Qt::ElideRight, kDeviceNameWidth), device,
                    state.current,
                    [input, session](const QString &chosen) {
                        if (session)
                            (void)async::tolerant(input->set(chosen), session.data(),
                                "[Audio] the sound input was not stored:");
                    },
                    true);
                radio->setObjectName(u"audioInput:"_s + device);
                radios.append(radio);
            }
            const QList<QAction *> before = menu->actions();
            // Inserting each radio before the same entry keeps the device order: A and B give A,
            // B, divider, stop. With a null entry insertAction appends.
            QAction *first = before.isEmpty() ? nullptr : before.first();
            for (QAction *radio : toolbaritems::radioGroup(radios)) {
                // As children of the menu, the radios are deleted with the others when setEntries
                // replaces its entries.
                radio->setParent(menu);
                menu->insertAction(first, radio);
            }
            menu->adjustSize();
        });
}
