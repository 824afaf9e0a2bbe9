/// What the permission board of one client shows and does: the client's permissions as tiles
/// (which ones depends on the client's kind and this machine), whether they may be changed here,
/// and a tap that switches one through the click guard. A tile shows its new state once the
/// core took the switch; while a switch is on its way the tile takes no more taps. Made by the
/// client's card; GUI thread.
#pragma once

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

class CmClickGuard;
class ModelContext;
class ServerModel;

struct PermissionTile {
    QString name; ///< as the core names it
    QString icon; ///< file name of its icon
    QString tooltip; ///< translated label, ": ", "ON" or "OFF"
    bool on = false;
    bool switching = false; ///< a switch of it is on its way to the core

    bool operator==(const PermissionTile &) const = default;
};

class PermissionBoardModel : public QObject
{
    Q_OBJECT

public:
    PermissionBoardModel(ModelContext &context, ServerModel &server, CmClickGuard &guard,
        int clientId, QObject *parent = nullptr);

    int clientId() const { return m_clientId; }
    /// Shown for a remote-desktop or camera client that is still connected.
    bool shown() const;
    /// Whether permissions may be changed here: not when the build-in option
    /// "enable-perm-change-in-accept-window" is "N". Read anew each time.
    bool mayChange() const;
    /// The client's tiles in board order; read anew each time.
    QList<PermissionTile> tiles() const;

    /// The local user tapped a tile: the permission is switched (through the click guard) unless
    /// changes are locked, a switch of it is on its way, or the client is gone.
    void tap(const QString &name);

Q_SIGNALS:
    void changed();

private:
    void switchNow(const QString &name);

    ModelContext &m_context;
    ServerModel &m_server;
    CmClickGuard &m_guard;
    const int m_clientId;
    QSet<QString> m_switching;
};
