/// The page of the main window's home tab, made once and kept for the window's life: it shows
/// the branded home view inside a region that a controlling peer's pointer can block, applies
/// the build's fixed servers and enlarges a too small window once it is first shown, refreshes
/// this machine's ID every second and mirrors the "stop-service" option into a flag other views
/// find in the window's registry.
#pragma once

#include <functional>

#include <QPointer>
#include <QSize>
#include <QWidget>

class ObservableBool;
class RemoteBlock;
class VeltharHome;
class WindowContext;

class DesktopHomePage : public QWidget
{
    Q_OBJECT

public:
    /// Below either, the window grows to kGrownSize on first show.
    static constexpr QSize kMinimumSize {1000, 640};
    static constexpr QSize kGrownSize {1180, 760};
    /// The registry tag of the service-stopped flag.
    static constexpr char kServiceStoppedTag[] = "stop-service";

    explicit DesktopHomePage(WindowContext &context, QWidget *parent = nullptr);

    /// Whether a window of that size is grown when the page is first shown.
    static bool needsGrowing(QSize size)
    {
        return size.width() < kMinimumSize.width() || size.height() < kMinimumSize.height();
    }
    ~DesktopHomePage() override;

    VeltharHome &home() const { return *m_home; }
    RemoteBlock &remoteBlock() const { return *m_block; }
    ObservableBool &serviceStopped() const { return *m_serviceStopped; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void ensureVeltharServer();
    void resizeSmallWindow();
    void refresh();
    void connectTo(const QString &id, const QString &password);
    /// Blocks the view when the peer moved this machine's pointer just now and may block it.
    void checkBlock(QObject *guard, std::function<void(bool)> setBlock);
    void onApplicationStateChanged(Qt::ApplicationState state);

    WindowContext &m_context;
    VeltharHome *m_home;
    RemoteBlock *m_block;
    ObservableBool *m_serviceStopped; // child
    bool m_firstFrameSeen = false;
};
