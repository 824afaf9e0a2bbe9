/*
 * Sets up the window's page in a fixed order: event routing first, then the server's tab
 * controller into the window registry, then the ConnectionManager, which borrows the guard built
 * in the initializer list. The view fills the layout, so painting shows through only where the
 * layout leaves room.
 */
#include "DesktopServerPage.h"

#include <QPainter>
#include <QVBoxLayout>

#include "app/WindowContext.h"
#include "models/cm/CmClickGuard.h"
#include "models/cm/CmFileModel.h"
#include "models/cm/ServerModel.h"
#include "models/session/FFI.h"
#include "models/session/FfiModel.h"
#include "models/window/DesktopTabController.h"
#include "ui/theme/MyTheme.h"

using namespace Qt::StringLiterals;

DesktopServerPage::DesktopServerPage(WindowContext &context, ServerModel &server, ChatModel &chat,
    ConnectionManager::Hooks hooks, QWidget *parent)
    : QWidget(parent)
    , m_guard(new CmClickGuard(context, this))
{
    setObjectName(u"desktopServerPage"_s);
    // The core's client events reach this window's model through its global session.
    if (FFI *session = context.globalFfi())
        session->ffiModel().updateEventListener(session->sessionId(), QString());
    context.registry().put(&server.tabController());
    FFI *global = context.globalFfi();
    // Stays null when there is no global session or its file model is of another type.
    auto *fileLog = global ? qobject_cast<CmFileModel *>(global->cmFileModel()) : nullptr;
    m_manager
        = new ConnectionManager(context, server, chat, fileLog, *m_guard, std::move(hooks), this);
    auto *layout = new QVBoxLayout(this);
    // Leaves free the pixel that paintEvent() draws the border on.
    layout->setContentsMargins(1, 1, 1, 1);
    layout->addWidget(m_manager);
}

void DesktopServerPage::paintEvent(QPaintEvent *)
{
    const Theme &theme = MyTheme::of(this);
    QPainter painter(this);
    painter.fillRect(rect(), theme.colors.background);
    painter.setPen(theme.colors.dialogBorder);
    // A one-pixel outline extends one pixel past its rectangle, so a 300 by 200 page outlines 299
    // by 199.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}
