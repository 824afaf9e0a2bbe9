/// The page of one terminal tab: takes the peer's shared terminal connection, makes the tab's
/// terminal model and registers it there, shows its emulator in the terminal view with whole
/// rows (the height left over is split above and below), says "Connecting..." while the first
/// tab of a peer waits for the peer, takes the keyboard focus when its tab is selected, copies
/// or pastes on a right click, and gives everything back when its tab goes. It stays alive while
/// other tabs are shown. The tab controller owns it; GUI thread.
#pragma once

#include <functional>
#include <optional>

#include <QMargins>
#include <QPointer>
#include <QWidget>

class DesktopTabController;
class FFI;
class TerminalModel;
class TerminalView;
class WindowContext;

/// What a terminal tab is made with.
struct TerminalPageArgs {
    QString peerId;
    QString password;
    QString loginMethod;
    bool forceRelay = false;
    bool isSharedPassword = false;
    std::optional<QString> connToken;
    int terminalId = 1;
};

class TerminalPage : public QWidget
{
    Q_OBJECT

public:
    using TextHook = std::function<void(const QString &text)>;

    TerminalPage(WindowContext &context, DesktopTabController &tabs, TerminalPageArgs args,
        QWidget *parent = nullptr);
    ~TerminalPage() override;

    /// The tab key of a terminal: the peer id, "_" and the terminal id.
    static QString tabKeyOf(const QString &peerId, int terminalId);
    /// The peer of a tab key (before its last "_"); none for a key that is no terminal's.
    static std::optional<QString> peerOfTabKey(const QString &key);
    /// Whole rows: 5 px at the sides, the height's remainder split above and below; 5 and 2
    /// while no row height is known or the height holds no row.
    static QMarginsF calculatePadding(double height, std::optional<double> cellHeight);

    const QString &tabKey() const { return m_tabKey; }
    const QString &peerId() const { return m_args.peerId; }
    FFI *ffi() const;
    TerminalModel &model() { return *m_model; }
    TerminalView &view() { return *m_view; }

    /// The tab's consent and written hooks for clipboard writes of the remote program.
    void setClipboardHooks(TextHook onBlocked, TextHook onWritten);

    /// Right click: copies the selection (and clears it), or pastes the clipboard's text.
    void secondaryTap();

protected:
    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void afterFirstFrame();
    void closePeerTabs();
    void onTabStateChanged();
    void requestFocusIfSelected();
    void updatePadding();

    WindowContext &m_context;
    DesktopTabController &m_tabs;
    TerminalPageArgs m_args;
    QString m_tabKey;
    QPointer<FFI> m_ffi;
    TerminalModel *m_model; // child
    TerminalView *m_view; // child
    std::optional<double> m_cellHeight;
    bool m_focusRequests = false;
    QString m_loadingTag;
};
