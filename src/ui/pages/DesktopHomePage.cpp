#include "DesktopHomePage.h"

#include <QVBoxLayout>

#include "app/ConnectHelper.h"
#include "app/WindowContext.h"
#include "common/Async.h"
#include "common/Logging.h"
#include "common/ObservableFlag.h"
#include "common/PeriodicTimer.h"
#include "models/cm/ServerModel.h"
#include "models/session/FFI.h"
#include "platform/WindowManager.h"
#include "ui/pages/home/VeltharHome.h"

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

constexpr auto kRefreshPeriod = 1s;

} // namespace

DesktopHomePage::DesktopHomePage(WindowContext &context, QWidget *parent)
    : QWidget(parent)
    , m_context(context)
    , m_serviceStopped(new ObservableFlag(false, this))
{
    setObjectName(u"desktopHomePage"_s);
    ServerModel &server = context.globalFfi()->serverModel();
    m_home = new VeltharHome(server, context.clock(),
        [this](const QString &id, const QString &password) { connectTo(id, password); });
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_home);

    periodicImmediate(context.clock(), this, kRefreshPeriod, [this] { refresh(); });
    // The flag leaves the registry with the page.
    context.registry().put(m_serviceStopped, QString::fromLatin1(kServiceStoppedTag));
}

DesktopHomePage::~DesktopHomePage() = default;

void DesktopHomePage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_firstFrameSeen)
        return;
    m_firstFrameSeen = true;
    // Once the first frame is on screen.
    QMetaObject::invokeMethod(this, &DesktopHomePage::ensureVeltharServer, Qt::QueuedConnection);
}

void DesktopHomePage::ensureVeltharServer()
{
    m_context.globalFfi()->serverModel().fetchID();
    resizeSmallWindow();
}

void DesktopHomePage::resizeSmallWindow()
{
    WindowManager *window = m_context.nativeWindow();
    if (!window)
        return;
    if (!needsGrowing(window->frame().size()))
        return;
    window->setFrame(QRect(window->frame().topLeft(), kGrownSize));
    window->center();
}

void DesktopHomePage::refresh()
{
    m_context.globalFfi()->serverModel().fetchID();
    async::then(m_context.options().mainGetBoolOption(QString::fromLatin1(kServiceStoppedTag)),
        this, [this](bool stopped) { m_serviceStopped->setValue(stopped); });
}

void DesktopHomePage::connectTo(const QString &id, const QString &password)
{
    ConnectRequest request;
    request.peerId = id;
    request.session.password = password;
    connectMainDesktop(m_context, request);
}
