/// A session's dialog layer as the window shows it: the session's own OverlayDialogManager,
/// whose dialogs show over the session page once the page hands in its overlay area
/// (manager().setOverlayState) and over the window's area until then. The session object owns
/// it, so its dialogs go when the session goes. GUI thread.
#pragma once

#include <memory>

#include "models/services/SessionDialogs.h"

class OverlayDialogManager;
class QWidget;
struct DialogServices;

class SessionDialogLayer final : public SessionDialogs
{
public:
    SessionDialogLayer(const DialogServices &services, QWidget *windowOverlay);
    ~SessionDialogLayer() override;

    OverlayDialogManager &manager() { return *m_manager; }

    void msgBox(const MsgBoxRequest &request, MsgBoxActions actions = {}) override;
    QString showLoading(const QString &text, std::function<void()> onCancel = {}) override;
    void dismissAll() override;
    void dismissByTag(const QString &tag) override;
    bool existing(const QString &tag) const override;

private:
    std::unique_ptr<OverlayDialogManager> m_manager;
};
