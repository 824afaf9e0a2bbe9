#include "SessionDialogLayer.h"

#include <QWidget>

#include "ui/dialogs/MsgBox.h"
#include "ui/dialogs/OverlayDialogManager.h"

SessionDialogLayer::SessionDialogLayer(const DialogServices &services, QWidget *windowOverlay)
    : m_manager(std::make_unique<OverlayDialogManager>(services))
{
    m_manager->setWindowOverlay(windowOverlay);
}

SessionDialogLayer::~SessionDialogLayer() = default;

void SessionDialogLayer::msgBox(const MsgBoxRequest &request, MsgBoxActions actions)
{
    ::msgBox(*m_manager, request, std::move(actions));
}

QString SessionDialogLayer::showLoading(const QString &text, std::function<void()> onCancel)
{
    return m_manager->showLoading(text, std::move(onCancel));
}

void SessionDialogLayer::dismissAll()
{
    m_manager->dismissAll();
}

void SessionDialogLayer::dismissByTag(const QString &tag)
{
    m_manager->dismissByTag(tag);
}

bool SessionDialogLayer::existing(const QString &tag) const
{
    return m_manager->existing(tag);
}
