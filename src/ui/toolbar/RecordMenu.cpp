/*
 * Decides from the session's recording state, its permissions and a local option whether a record
 * button is shown, and which one. Both change signals lead to rebuild(), which compares the wanted
 * button with the present one and replaces it only when they differ. A press toggles the
 * recording, and the signal that follows brings the other button.
 */
#include "RecordMenu.h"

#include <QHBoxLayout>

#include "common/Async.h"
#include "models/frames/RecordingModel.h"
#include "models/session/FFI.h"
#include "models/session/FfiModel.h"
#include "models/window/AppOptions.h"
#include "models/window/ModelContext.h"
#include "ui/toolbar/IconMenuButton.h"
#include "ui/toolbar/ToolbarTheme.h"

using namespace Qt::StringLiterals;

RecordMenu::RecordMenu(FFI &ffi, QWidget *parent)
    : QWidget(parent)
    , m_ffi(&ffi)
    , m_row(new QHBoxLayout(this))
{
    setObjectName(u"recordMenu"_s);
    m_row->setContentsMargins(0, 0, 0, 0);
    connect(&ffi.ffiModel(), &FfiModel::changed, this, &RecordMenu::rebuild);
    connect(&ffi.recordingModel(), &RecordingModel::recordingChanged, this, &RecordMenu::rebuild);
    rebuild();
}

void RecordMenu::rebuild()
{
    if (!m_ffi)
        return;
    const bool recording = m_ffi->recordingModel().recording();
    // The local option hides the button even during a recording; the missing permission does so
    // only while nothing records, so that a running recording can still be stopped.
    const bool hidden = m_ffi->context().options().localOption(u"hide-recording-button"_s) == "Y"_L1
        || (!recording && !m_ffi->ffiModel().peerPermissions().has(u"recording"_s));
    if (hidden) {
        // The guarded pointer turns null with the deletion, so button() reports null and the next
        // visible state builds a new button.
        delete m_button;
        setVisible(false);
        return;
    }
    setVisible(true);
    // The session's model also signals changes that do not concern recording; keeping the button
    // then spares its hover and press state.
    if (m_button && m_buttonRecording == recording)
        return;
    delete m_button;
    m_buttonRecording = recording;
    m_button = new IconMenuButton(m_ffi->context(),
        {.assetName = u":/velthar/toolbar/rec.svg"_s,
            .tooltip = recording ? u"Stop session recording"_s : u"Start session recording"_s,
            .color = recording ? toolbartheme::kRedColor : toolbartheme::kActiveColor,
            .hoverColor
            = recording ? toolbartheme::kRedHoverColor : toolbartheme::kActiveHoverColor,
            .onPressed =
                [session = m_ffi] {
                    if (session)
                        (void)async::tolerant(session->recordingModel().toggle(), session.data(),
                            "[Recording] not toggled:");
                },
            .topLevel = true},
        this);
    m_button->setObjectName(u"recordButton"_s);
    m_row->addWidget(m_button);
}
