/*
 * Decides whether the user has to be asked about the local keyboard and, if so, builds a
 * two-button session dialog. The conditions sit in the first chooser function; the second asks
 * without checking them. A button stores its type and dismisses the dialog by tag, while
 * cancelling stores nothing, so the next check asks again.
 */
#include "KbLayoutTypeChooser.h"

#include <QPointer>

#include "common/Async.h"
#include "models/services/SessionDialogs.h"
#include "models/session/SessionRequests.h"
#include "models/window/ModelContext.h"

using namespace Qt::StringLiterals;

namespace {

constexpr auto kIso = "ISO"_L1;
constexpr auto kNotIso = "Not ISO"_L1;
constexpr auto kChooserTag = "kb-layout-type-chooser"_L1;

} // namespace

QString localPlatformForKbLayoutType(const QString &peerPlatform)
{
    return peerPlatform == "Mac OS"_L1 ? u"Windows"_s : QString();
}

void showKBLayoutTypeChooserIfNeeded(
    ModelContext &context, const QString &peerPlatform, SessionDialogs &dialogs)
{
    const QString localPlatform = localPlatformForKbLayoutType(peerPlatform);
    if (localPlatform.isEmpty())
        return;
    // Anything but the two exact strings counts as not chosen yet, an empty value included.
    const QString chosen = sessionrequests::localKbLayoutType(context);
    if (chosen == kIso || chosen == kNotIso)
        return;
    showKBLayoutTypeChooser(context, localPlatform, dialogs);
}

void showKBLayoutTypeChooser(
    ModelContext &context, const QString &localPlatform, SessionDialogs &dialogs)
{
    SessionDialog dialog;
    dialog.tag = kChooserTag;
    dialog.type = u"info"_s;
    dialog.title = u"Select local keyboard type"_s;
    dialog.text = localPlatform;
    // The closures run after this function has returned, so the context and the dialog layer must
    // live as long as the dialog.
    SessionDialogs *layer = &dialogs;
    const auto choose = [&context, layer](const QString &type) {
        return [&context, layer, type] {
            (void)sessionrequests::setLocalKbLayoutType(context, type);
            layer->dismissByTag(kChooserTag);
        };
    };
    dialog.buttons = {{QString(kIso), true, std::nullopt, choose(kIso)},
        {QString(kNotIso), false, std::nullopt, choose(kNotIso)}};
    dialog.onCancel = [layer] { layer->dismissByTag(kChooserTag); };
    dialogs.showDialog(dialog);
}
