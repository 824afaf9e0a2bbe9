/// One remote shell: the terminal the peer runs for one terminal tab, known by its terminal id
/// on the peer's shared terminal connection. It owns the tab's emulator and selection, sends
/// what the emulator emits (keys, pastes, mouse reports, answers to queries) to the peer as
/// terminal input, writes the peer's output into the emulator (held until the view has a size),
/// and follows the remote terminal's open and close. The tab's page owns it; it borrows the
/// connection. GUI thread.
#pragma once

#include <functional>
#include <memory>

#include <QByteArray>
#include <QFuture>
#include <QPointer>
#include <QStringList>

#include "models/terminal/SessionTerminal.h"

class FFI;
class ModelContext;
class QuorvaneTerminal;
class TerminalSelection;

class TerminalModel : public SessionTerminal
{
    Q_OBJECT

public:
    /// Output held before the view has a size, in UTF-16 code units.
    static constexpr qsizetype kMaxPendingOutput = 8192;

    using ResizeHook = std::function<void(int columns, int rows, int cellWidth, int cellHeight)>;
    using TextHook = std::function<void(const QString &text)>;

    TerminalModel(FFI &ffi, int terminalId, QObject *parent = nullptr);
    ~TerminalModel() override;

    const QString &peerId() const { return m_peerId; }
    int terminalId() const { return m_terminalId; }
    FFI *ffi() const { return m_ffi; }
    QuorvaneTerminal &terminal() { return *m_terminal; }
    TerminalSelection &selection() { return *m_selection; }
    bool opened() const { return m_opened; }
    bool disposed() const { return m_disposed; }
    bool viewReady() const { return m_viewReady; }
    qsizetype pendingOutputLength() const { return m_pendingOutputLength; }
    const QStringList &pendingInput() const { return m_pendingInput; }

    void setOnResize(ResizeHook hook) { m_onResize = std::move(hook); }
    void setOnClosed(std::function<void()> hook) { m_onClosed = std::move(hook); }
    /// A clipboard write waits for the user's consent; without this hook an unset option
    /// refuses the write.
    void setOnClipboardWriteBlocked(TextHook hook) { m_onClipboardWriteBlocked = std::move(hook); }
    void setOnClipboardWritten(TextHook hook) { m_onClipboardWritten = std::move(hook); }

    void handleTerminalResponse(const QJsonObject &event) override;
    /// Asks the core to open (or re-attach) the terminal; nothing when it is open and not
    /// forced. Never fails to its caller.
    QFuture<void> openTerminal(bool force = false) override;
    /// After a reconnection the terminal is opened again even though it counted as open.
    bool forceOpen() const override { return m_opened; }
    /// Asks the core to close the terminal (when open); it counts as closed at once.
    QFuture<void> closeTerminal();
    /// Sends `text` as pasted (bracketed while the program asked for that).
    void pasteText(const QString &text);
    /// Once: detaches from the emulator, drops the hooks and everything held. Neither closes the
    /// remote terminal nor changes `opened`.
    void dispose() override;

Q_SIGNALS:
    /// A successful open (after the held input went out), and whenever `opened` is cleared.
    void changed();

private:
    void handleOpened(const QJsonObject &event);
    void handleData(const QJsonObject &event);
    void writeToTerminal(const QString &text, bool suppressTerminalOutput = false);
    void writeOutputBytes(const QByteArray &bytes, bool suppressed);
    void writeTerminalChunk(const QByteArray &text, bool suppressed);
    void scheduleMarkViewReady();
    void markViewReady();
    void handleInput(const QString &text);
    QFuture<void> sendInputPayload(const QString &payload);
    QFuture<void> processBufferedInput();
    void handleResize(int columns, int rows, int cellWidth, int cellHeight);
    void askToRestore(const QJsonObject &event);
    ModelContext &context() const { return m_context; }

    ModelContext &m_context;
    QString m_peerId;
    QPointer<FFI> m_ffi;
    int m_terminalId;
    QuorvaneTerminal *m_terminal; // child
    TerminalSelection *m_selection; // child
    bool m_opened = false;
    bool m_disposed = false;
    QStringList m_pendingInput;
    QStringList m_pendingOutput;
    QList<bool> m_pendingOutputSuppressed;
    qsizetype m_pendingOutputLength = 0;
    bool m_viewReady = false;
    bool m_viewReadyScheduled = false;
    /// The view reported a real size (its first layout).
    bool m_viewSized = false;
    bool m_suppressTerminalInput = false;
    bool m_suppressNextOutput = false;
    /// The start of a character whose rest comes with the next output event.
    QByteArray m_utf8Tail;
    ResizeHook m_onResize;
    std::function<void()> m_onClosed;
    TextHook m_onClipboardWriteBlocked;
    TextHook m_onClipboardWritten;
};
