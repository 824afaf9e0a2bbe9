#include "LinuxStartPlatform.h"

#include <cstdio>
#include <dlfcn.h>

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QScreen>

#include "FirstShowProbe.h"
#include "LinuxFirstFrameWatch.h"
#include "LinuxPlugins.h"
#include "Utf16.h"
#include "app/ProcessServices.h"
#include "binding/CoreLibrary.h"
#include "common/Links.h"
#include "common/Logging.h"
#include "entry/AppEntry.h"
#include "entry/LaunchRole.h"
#include "platform/SingleInstance.h"

using namespace Qt::StringLiterals;

namespace {

QStringList qtArguments(const runner::Arguments &arguments)
{
    QStringList list;
    list.reserve(static_cast<qsizetype>(arguments.size()));
    for (const std::string &argument : arguments)
        list.append(QString::fromStdString(argument));
    return list;
}

/// The running program took this start; what the window does next is up to it.
class HandedOverWindow : public runner::RunningWindow
{
public:
    void bringForward() override { }
    bool handOver() override { return true; }
};

bool displayIsAvailable()
{
    return !qEnvironmentVariableIsEmpty("DISPLAY")
        || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
        || !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
}

} // namespace

LinuxApplication::LinuxApplication(int &argc, char **argv)
    : m_argc(argc)
    , m_argv(argv)
{
}

void LinuxApplication::makeIfDisplayed()
{
    if (!m_tried && displayIsAvailable())
        get();
}

LinuxApplication::~LinuxApplication()
{
    // Its sockets go before the application.
    singleInstance.reset();
}

QApplication *LinuxApplication::get()
{
    if (m_tried)
        return m_app.get();
    m_tried = true;
    if (!displayIsAvailable()) {
        std::fprintf(stderr,
            "Velthar: no display is available (DISPLAY and WAYLAND_DISPLAY are not "
            "set), so no window can open. Run it on a desktop, under xvfb-run, or "
            "with QT_QPA_PLATFORM=offscreen.\n");
        return nullptr;
    }
    m_app = std::make_unique<QApplication>(m_argc, m_argv);
    QApplication::setApplicationName(u"Velthar"_s);
    // Windows hide instead of closing; the application ends the program itself.
    QApplication::setQuitOnLastWindowClosed(false);
    return m_app.get();
}

std::string LinuxCoreLibrary::fileName() const
{
    return CoreLibrary::defaultFileName().toStdString();
}

LinuxCoreLibrary::~LinuxCoreLibrary()
{
    if (m_loader.joinable())
        m_loader.join();
}

void LinuxCoreLibrary::startLoading()
{
    if (!m_loader.joinable() && !m_handle)
        m_loader = std::thread([this] { open(); });
}

void LinuxCoreLibrary::open()
{
    // The program's folder as QCoreApplication will name it, before there is one.
    const QString programDir
        = QFileInfo(u"/proc/self/exe"_s).canonicalFilePath().section(u'/', 0, -2);
    for (const QString &candidate :
        CoreLibrary::candidates(CoreLibrary::defaultFileName(), programDir)) {
        // Kept loaded for the process's life, like the library the binding makes of it.
        m_handle = dlopen(QFile::encodeName(candidate).constData(), RTLD_NOW | RTLD_LOCAL);
        if (m_handle)
            return;
        m_errors += std::string("Velthar: ") + dlerror() + "\n";
    }
}

bool LinuxCoreLibrary::load()
{
    if (m_loader.joinable())
        m_loader.join();
    else if (!m_handle)
        open();
    if (!m_handle)
        std::fputs(m_errors.c_str(), stderr);
    return m_handle != nullptr;
}

runner::CoreStartExports LinuxCoreLibrary::exports()
{
    return runner::coreStartExports(
        [this](const char *name) { return m_handle ? dlsym(m_handle, name) : nullptr; });
}

std::unique_ptr<runner::RunningWindow> LinuxRunningWindows::find(
    std::u16string_view, const runner::Arguments &arguments)
{
    // NB: the running program listens under the link scheme's name, whatever the core calls
    // the application: the name was chosen so before the core could name it.
    if (!m_app.get())
        return nullptr;
    m_app.singleInstance = SingleInstance::create(kLinkScheme);
    if (!handedToRunningInstance(*m_app.singleInstance, qtArguments(arguments)))
        return nullptr;
    return std::make_unique<HandedOverWindow>();
}

std::optional<runner::WorkArea> LinuxMonitors::workAreaNearest(
    runner::Point64 origin, runner::Size64 size)
{
    if (!m_app.get())
        return std::nullopt;
    const QPoint centre(
        static_cast<int>(origin.x + size.width / 2), static_cast<int>(origin.y + size.height / 2));
    QScreen *screen = QGuiApplication::screenAt(centre);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return std::nullopt;
    const QRect area = screen->availableGeometry();
    return runner::WorkArea {
        area.left(), area.top(), area.left() + area.width(), area.top() + area.height()};
}

LinuxWindowFactory::LinuxWindowFactory(LinuxApplication &app)
    : m_app(app)
{
}

LinuxWindowFactory::~LinuxWindowFactory()
{
    // The windows go before the services they use.
    m_entry.reset();
    m_services.reset();
}

bool LinuxWindowFactory::create(const runner::WindowPlan &plan)
{
    QApplication *app = m_app.get();
    if (!app)
        return false;
    FirstShowProbe::installIfAsked(*app);
    m_services = std::make_unique<ProcessServices>();
    if (m_app.singleInstance) {
        QObject::connect(m_app.singleInstance.get(), &SingleInstance::argumentsReceived,
            &m_services->deepLinks(), &DeepLinks::deliver);
    }
    m_entry = std::make_unique<AppEntry>(*m_services);
    m_entry->start(qtArguments(plan.entryPointArguments));
    // NB: a start whose role has no window (bad sub-window arguments) is told so and ended by
    // the role's failure handler once the loop runs.
    WindowRuntime *first = m_entry->firstWindow();
    if (!first)
        return true;
    // The roles that title their window later do so over this one.
    const QString title = QString::fromStdString(runner::utf8FromUtf16(plan.title));
    qCInfo(lcApp).noquote() << u"the first window is titled '%1'"_s.arg(title);
    if (first->window().windowTitle().isEmpty())
        first->window().setWindowTitle(title);
    LinuxPluginLog pluginLog;
    runner::registerWindowPlugins(pluginLog);
    new LinuxFirstFrameWatch(first->window(), m_services->clock());
    return true;
}

int LinuxWindowFactory::run()
{
    return QApplication::exec();
}

void LinuxStartupOutput::writeLine(std::string_view line)
{
    std::fprintf(stdout, "%.*s\n", static_cast<int>(line.size()), line.data());
    std::fflush(stdout);
}

void LinuxStartupOutput::note(std::string_view line)
{
    std::fprintf(stderr, "Velthar: %.*s\n", static_cast<int>(line.size()), line.data());
}
