/*
 * Reads the stored image quality and builds four radios around it, all sharing that value as their
 * group. The three presets only store their value; "Custom" stores and then opens a dialog.
 * Handlers hold the session weakly, because a menu entry or shortcut may outlive it.
 */
#include "ImageQualityMenu.h"

#include <QPointer>

#include "QuorvaneSessionOps.h"
#include "models/services/SessionDialogs.h"
#include "models/session/CoreCall.h"
#include "models/session/FFI.h"
#include "models/toolbar/ToolbarBuilderSupport.h"
#include "models/toolbar/ToolbarShortcuts.h"

using namespace Qt::StringLiterals;
using namespace toolbarbuilders;

namespace {

QFuture<void> storeImageQuality(FFI &session, const QString &quality)
{
    return session.sessionOps().sessionSetImageQuality(session.sessionId(), quality);
}

} // namespace

QFuture<QList<TRadioMenu>> toolbarImageQuality(FFI &session, const QString &peerId)
{
    return corecall::attempt([&] {
        FFI *s = &session;
        return async::then(session.sessionOps().sessionGetImageQuality(session.sessionId()), s,
            [s, peerId](const std::optional<QString> &current) {
                // A missing quality becomes an empty text, which equals none of the four values,
                // so no radio matches the group.
                const QString group = current.value_or(QString());
                const QPointer<FFI> weak(s);
                const auto store = [weak](const QString &quality) {
                    if (weak)
                        corecall::sendLogged(*weak, "[Toolbar] the image quality was not stored:",
                            [&] { return storeImageQuality(*weak, quality); });
                };
                QList<TRadioMenu> radios {
                    {text(*s, u"Good image quality"_s), u"best"_s, group, store,
                        u"image_quality_best"_s},
                    {text(*s, u"Balanced"_s), u"balanced"_s, group, store,
                        u"image_quality_balanced"_s},
                    {text(*s, u"Optimize reaction time"_s), u"low"_s, group, store,
                        u"image_quality_low"_s},
                };
                // Stored first, so the dialog starts from the custom quality.
                radios.append({text(*s, u"Custom"_s), u"custom"_s, group,
                    [weak, peerId](const QString &quality) {
                        if (!weak)
                            return;
                        // The dialog waits for the store to finish but not for it to succeed: the
                        // handler below ignores the future's outcome, so a failed store still
                        // leads to the dialog.
                        const QFuture<void> stored = async::tolerant(
                            corecall::attempt([&] { return storeImageQuality(*weak, quality); }),
                            weak, "[Toolbar] the image quality was not stored:");
                        async::onFinished(stored, weak, [weak, peerId](const QFuture<void> &) {
                            weak->dialogManager().customImageQualityDialog(*weak, peerId);
                        });
                    },
                    {}});
                // Runs on the complete list. "Custom" has an empty last field where the presets
                // carry an id such as "image_quality_low".
                registerRadioMenuShortcuts(
                    s->shortcutModel(), radios, toolbarshortcuts::imageQualityIds());
                return radios;
            });
    });
}
