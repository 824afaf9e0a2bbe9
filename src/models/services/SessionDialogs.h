/// The dialog layer of one session as its models see it: the session's dialog manager, which
/// the window layer makes (SessionWindowServices::createDialogManager) and shows over the session's
/// page. Dialogs are known by tags built from the session id and their purpose, so a later
/// event can close or test them. GUI thread.
#pragma once

#include <functional>

#include <QString>

#include "models/services/MsgBoxRequest.h"

class SessionDialogs
{
public:
    virtual ~SessionDialogs() = default;

    /// Dismisses every dialog, then shows the session message box of `request` under the tag
    /// its session id, type, title, text and link make.
    virtual void msgBox(const MsgBoxRequest &request, MsgBoxActions actions = {}) = 0;
    /// A progress dialog with the translated `text` and a "Cancel" button that dismisses every
    /// dialog and then runs `onCancel`. Answers its tag.
    virtual QString showLoading(const QString &text, std::function<void()> onCancel = {}) = 0;
    /// Closes every open dialog without a result.
    virtual void dismissAll() = 0;
    /// Closes the dialog of that tag, if one is open.
    virtual void dismissByTag(const QString &tag) = 0;
    /// Whether a dialog of that tag is open.
    virtual bool existing(const QString &tag) const = 0;
};
