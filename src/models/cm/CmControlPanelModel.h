/// The buttons of one client's control panel in the connection-manager window, chosen by the
/// client's state (pending, connected, disconnected) and this machine's options, and what each
/// does. Every click and press goes through the click guard. Made by the client's card; the
/// view only draws the rows. GUI thread.
#pragma once

#include <functional>

#include <QColor>
#include <QList>
#include <QObject>
#include <QPoint>
#include <QString>
#include <QStringList>

#include "models/services/MsgBoxRequest.h"

class CmClickGuard;
class ModelContext;
class ServerModel;

enum class CmAction {
    acceptAndElevate,
    accept,
    cancel,
    audioInput,
    stopVoiceCall,
    acceptVoiceCall,
    dismissVoiceCall,
    switchSides,
    elevate,
    disconnect,
    close,
};

struct CmButton {
    CmAction action = CmAction::close;
    QString text; ///< translation key
    QColor fill;
    /// Invalid for the theme's text colour.
    QColor textColor;
    QString icon; ///< file name of a white icon; empty for none
    int iconSize = 14;
    QString tooltip; ///< translation key; empty for none
    bool bordered = false;
    /// The action wants the press position (a menu opens there) instead of a click.
    bool onPress = false;
};

class CmControlPanelModel : public QObject
{
    Q_OBJECT

public:
    enum class Form { pending, connected, disconnected };

    static inline const QColor kBlue {0xFF0071FF};
    static inline const QColor kGreen {0xFF388E3C};
    static inline const QColor kRed {0xFFE53935};
    static inline const QColor kPurple {0xFF9C27B0};

    /// What the panel asks of its window; a hook left empty does nothing.
    struct Hooks {
        std::function<void()> minimizeWindow;
        std::function<void()> closeWindow;
        /// A message box on the window's global session.
        std::function<void(const MsgBoxRequest &)> msgBox;
    };

    CmControlPanelModel(ModelContext &context, ServerModel &server, CmClickGuard &guard,
        int clientId, Hooks hooks, QObject *parent = nullptr);

    int clientId() const { return m_clientId; }
    /// A client not yet accepted stays pending even when its connection ended.
    Form form() const;
    /// The rows of buttons, top to bottom; read anew each time.
    QList<QList<CmButton>> rows() const;

    /// A click on a button, or a press at `at` (in the view's global coordinates).
    void trigger(CmAction action, QPoint at = {});
    /// The user chose a sound input in the audio-input menu.
    void chooseAudioInput(const QString &device);

Q_SIGNALS:
    void changed();
    /// The audio-input menu should open at `at` with these devices, `current` marked.
    void audioInputMenuRequested(QPoint at, const QStringList &devices, const QString &current);

private:
    bool canElevate() const;
    QList<QList<CmButton>> pendingRows() const;
    QList<QList<CmButton>> connectedRows() const;
    void run(CmAction action, QPoint at);
    void accept(bool thenElevate);
    void elevate();
    void closeDisconnected();
    void openAudioInputMenu(QPoint at);
    void minimize() const;

    ModelContext &m_context;
    ServerModel &m_server;
    CmClickGuard &m_guard;
    const int m_clientId;
    Hooks m_hooks;
};
