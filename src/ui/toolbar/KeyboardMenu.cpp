/*
 * Fills the keyboard menu in two passes. The first call of children() in an opening starts an
 * asynchronous read of the keyboard mode and returns the entries without it. When the answer
 * arrives it is stored, and rebuildMenu() brings children() round again, now with the mode known.
 * m_opening ties an answer to the pass that asked for it, and m_fillingInMode marks the second
 * pass.
 */
#include "KeyboardMenu.h"

#include <QAction>

#include "common/Async.h"
#include "common/Logging.h"
#include "models/keyboard/KeyboardSettings.h"
#include "models/session/FFI.h"
#include "models/session/FfiModel.h"
#include "models/toolbar/KeyboardMenuEntries.h"
#include "ui/toolbar/ToolbarItems.h"

using namespace Qt::StringLiterals;

KeyboardMenu::KeyboardMenu(const QString &peerId, FFI &ffi, QWidget *parent)
    : IconSubmenuButton(ffi,
        {.tooltip = u"Keyboard Settings"_s,
            .svg = u":/velthar/toolbar/keyboard_mouse.svg"_s,
            .menuChildrenGetter =
                [](IconSubmenuButton &button) {
                    // KeyboardMenu::children() hides QObject::children(), so the cast also selects
                    // which of the two runs.
                    return static_cast<KeyboardMenu &>(button).children();
                }},
        parent)
    , m_peerId(peerId)
{
    setObjectName(u"keyboardMenu"_s);
    connect(&ffi.ffiModel(), &FfiModel::changed, this, &KeyboardMenu::updateVisibility);
    updateVisibility();
}

void KeyboardMenu::updateVisibility()
{
    if (FFI *session = ffi())
        setVisible(session->ffiModel().peerPermissions().keyboard());
}

QList<QAction *> KeyboardMenu::children()
{
    // Skipped while the read's answer is being filled in: resetting here would discard the mode
    // just stored and start another read, whose answer would rebuild the menu again without end.
    if (!m_fillingInMode) {
        ++m_opening;
        m_keyboardMode.reset();
        readKeyboardMode();
    }
    FFI *session = ffi();
    if (!session)
        return {};
    return toolbaritems::fromEntries(
        *session, keyboardMenuEntries(*session, m_peerId, m_keyboardMode), *this);
}

void KeyboardMenu::readKeyboardMode()
{
    FFI *session = ffi();
    if (!session)
        return;
    const int opening = m_opening;
    async::onFinished(keyboardsettings::keyboardMode(*session), this,
        [this, opening](const QFuture<QString> &read) {
            if (std::exception_ptr error = async::errorOf(read)) {
                try {
                    std::rethrow_exception(error);
                } catch (const std::exception &e) {
                    qCWarning(lcInput).noquote()
                        << "[Keyboard] keyboard mode not read:" << e.what();
                } catch (...) {
                    qCWarning(lcInput) << "[Keyboard] keyboard mode not read";
                }
                // After a failed read m_keyboardMode stays empty, and the menu keeps the entries
                // it already has.
                return;
            }
            // The menu of that opening may be gone, or a newer opening reads for itself.
            if (opening != m_opening || !menu())
                return;
            m_keyboardMode = read.result();
            m_fillingInMode = true;
            rebuildMenu();
            m_fillingInMode = false;
        });
}
