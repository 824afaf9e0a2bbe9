#include "DesktopHomePage.h"

#include <QGuiApplication>
#include <QVBoxLayout>

#include "app/ConnectHelper.h"
#include "app/ServerConfig.h"
#include "app/WindowContext.h"
#include "common/Observable.h"
#include "common/PeriodicTimer.h"
#include "models/cm/ServerModel.h"
#include "models/window/CoreQueries.h"
#include "models/window/TitleBarFacts.h"
#include "models/window/WindowModels.h"
#include "platform/WindowManager.h"
#include "ui/pages/home/VeltharHome.h"
#include "ui/widgets/RemoteBlock.h"

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

constexpr auto kRefreshPeriod = 1s;

/// The servers this build always uses: one address for the ID and the relay server, the
/// servers' public key, and no account server. Both are settings of the build.
ServerConfig fixedServers()
{
    const QString server = QString::fromUtf8(VELTHAR_FIXED_SERVER);
    return ServerConfig(server, QString::fromUtf8(VELTHAR_FIXED_SERVER_KEY), server, QString());
}

} // namespace

DesktopHomePage::DesktopHomePage(WindowContext &context, QWidget *parent)
    : QWidget(parent)
    , m_context(context)
    , m_serviceStopped(new ObservableBool(false, this))
{
    setObjectName(u"desktopHomePage"_s);
    ServerModel &server = context.windowModels().serverModel();
    m_home = new VeltharHome(server, context.clock(),
        [this](const QString &id, const QString &password) { connectTo(id, password); });
    m_block = new RemoteBlock(
        m_home, true,
        [this](QObject *guard, std::function<void(bool)> setBlock) {
            checkBlock(guard, std::move(setBlock));
        },
        this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_block);

    periodicImmediate(context.clock(), this, kRefreshPeriod, [this] { refresh(); });
    // The server model reads the option on its own tick.
    connect(&server, &ServerModel::changed, m_serviceStopped,
        [this, &server] { m_serviceStopped->setValue(server.serviceStopped()); });
    // The flag leaves the registry with the page.
    context.registry().put(m_serviceStopped, QString::fromLatin1(kServiceStoppedTag));
    connect(qApp, &QGuiApplication::applicationStateChanged, this,
        &DesktopHomePage::onApplicationStateChanged);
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
    // Stored as given, without testing the servers first.
    setServerConfig(m_context, fixedServers());
    m_context.windowModels().serverModel().fetchID();
    resizeSmallWindow();
}

void DesktopHomePage::resizeSmallWindow()
{
    WindowManager *window = m_context.nativeWindow();
    // A build that only takes incoming connections keeps the size its start gave it.
    if (!window || titlebar::isIncomingOnly(m_context.platformFFI())
        || !needsGrowing(window->frame().size()))
        return;
    window->setFrame(QRect(window->frame().topLeft(), kGrownSize));
    window->center();
}

void DesktopHomePage::refresh()
{
    ServerModel &server = m_context.windowModels().serverModel();
    server.fetchID();
    server.updateMainError();
}

void DesktopHomePage::connectTo(const QString &id, const QString &password)
{
    ConnectRequest request;
    request.id = id;
    request.password = password;
    connecthelper::connect(m_context, request, this);
}

void DesktopHomePage::checkBlock(QObject *guard, std::function<void(bool)> setBlock)
{
    PlatformFFI &ffi = m_context.platformFFI();
    shouldBeBlocked(ffi, m_context.clock(), guard, std::move(setBlock),
        [&ffi, guard] { return canBeBlocked(ffi, guard); });
}

void DesktopHomePage::onApplicationStateChanged(Qt::ApplicationState state)
{
    // Back in the foreground: the peer may be moving the pointer right now.
    if (state == Qt::ApplicationActive)
        checkBlock(m_block, [block = QPointer<RemoteBlock>(m_block)](bool blocked) {
            if (block)
                block->setBlocked(blocked);
        });
}
