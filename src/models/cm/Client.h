/// One incoming connection as the core reports it (a JSON record), and its kind. The record is
/// read strictly: a missing or mistyped key rejects it, except for the few keys that newer
/// fields added later.
#pragma once

#include <optional>

#include <QJsonObject>
#include <QMetaType>
#include <QString>

enum class ClientType { remote, file, camera, portForward, terminal };

struct Client {
    int id = 0;
    bool authorized = false;
    bool isFileTransfer = false;
    bool isViewCamera = false;
    bool isTerminal = false;
    QString portForward;
    QString name;
    QString avatar;
    QString peerId;
    bool keyboard = false;
    bool clipboard = false;
    bool audio = false;
    bool file = false;
    bool restart = false;
    bool recording = false;
    bool blockInput = false;
    bool privacyMode = false;
    bool disconnected = false;
    bool fromSwitch = false;
    bool inVoiceCall = false;
    bool incomingVoiceCall = false;
    /// Shown as the client's tab badge; never part of the record.
    int unreadChatMessageCount = 0;

    /// The client a record describes; none (with `error` saying why) when a key is missing or
    /// has the wrong type.
    static std::optional<Client> fromJson(const QJsonObject &record, QString *error = nullptr);
    /// The same, from the record's JSON text.
    static std::optional<Client> fromJsonText(const QString &text, QString *error = nullptr);
    /// The record, every key in the record's own order (the unread count is not part of it).
    QString toJson() const;

    /// File transfer, then camera, then terminal, then a port forward, else a remote desktop.
    ClientType type_() const;
};

/// The tag of a client's login dialog: "LOGIN" and the connection id.
QString getLoginDialogTag(int id);
