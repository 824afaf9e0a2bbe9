/// The address books the address-book model keeps by name: what every book has (peers, tags and
/// their colours, error texts, the loading flags, the guarded pull) and its three kinds, the
/// legacy book read and written whole, a book of the current interface (personal or shared,
/// read page by page, changed peer by peer) and the model's fallback. Owned by their AbModel.
/// GUI thread.
#pragma once

#include <memory>

#include <QFuture>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>

#include "models/accounts/AccountRecords.h"
#include "models/accounts/Peer.h"

class AbModel;
class ModelContext;
struct HttpResponse;

/// A tag's colour, a 32-bit ARGB value.
using TagColors = QMap<QString, qint64>;

class BaseAb : public QObject
{
    Q_OBJECT

public:
    static constexpr const char *kPersonalName = "My address book";
    static constexpr const char *kLegacyName = "Legacy address book";

    BaseAb(AbModel &model, QObject *parent);

    virtual QString name() const = 0;
    bool isPersonal() const;

    QList<Peer> &peers() { return m_peers; }
    const QList<Peer> &peers() const { return m_peers; }
    const QStringList &tags() const { return m_tags; }
    const TagColors &tagColors() const { return m_tagColors; }
    const QString &pullError() const { return m_pullError; }
    const QString &pushError() const { return m_pushError; }
    bool abLoading() const { return m_abLoading; }
    bool initialized() const { return m_initialized; }
    void clearPullError() { setPullError({}); }

    /// Pulls the book; a second call while one runs returns at once. A quiet pull sets no error
    /// text and leaves the loading flag alone.
    QFuture<void> pullAb(bool quiet);
    /// Stores a peer's password hash into the book on the server.
    virtual QFuture<bool> changePersonalHashPassword(const QString &id, const QString &hash) = 0;
    /// Takes what recent sessions learned about the book's peers.
    virtual QFuture<void> syncFromRecent(const QList<Peer> &recent) = 0;

    /// What a cache held; the book stays not initialised.
    void setContents(QList<Peer> peers, QStringList tags, TagColors colors);

Q_SIGNALS:
    void peersChanged();
    void tagsChanged();
    void pullErrorChanged(const QString &error);
    void pushErrorChanged(const QString &error);
    void abLoadingChanged(bool loading);

protected:
    /// True when the whole book was fetched.
    virtual QFuture<bool> pullAbImpl(bool quiet) = 0;

    ModelContext &context();
    /// Sets the pull error (unless quiet) and logs out on a 401.
    void notePullFailure(const QString &error, bool quiet, int status);
    void setPullError(const QString &error);
    void setPushError(const QString &error);
    void setTags(QStringList tags, TagColors colors);
    /// Gives each tag without a colour one of its own, avoiding the colours already given.
    void colourUncolouredTags();

    AbModel &m_model;
    QList<Peer> m_peers;
    QStringList m_tags;
    TagColors m_tagColors;

private:
    QString m_pullError;
    QString m_pushError;
    bool m_abLoading = false;
    bool m_pulling = false;
    bool m_initialized = false;
};

/// The current book whenever none is chosen: no server side; its pull ends uninitialised.
class DummyAb : public BaseAb
{
    Q_OBJECT

public:
    using BaseAb::BaseAb;
    QString name() const override;
    QFuture<bool> changePersonalHashPassword(const QString &id, const QString &hash) override;
    QFuture<void> syncFromRecent(const QList<Peer> &recent) override;

protected:
    QFuture<bool> pullAbImpl(bool quiet) override;
};

/// The one book of a server with the legacy interface, read and written whole ("/api/ab").
class LegacyAb : public BaseAb
{
    Q_OBJECT

public:
    using BaseAb::BaseAb;
    QString name() const override;
    QFuture<bool> changePersonalHashPassword(const QString &id, const QString &hash) override;
    QFuture<void> syncFromRecent(const QList<Peer> &recent) override;
    /// Sends the whole book; false when nobody is logged in or the server refused.
    QFuture<bool> pushAb(bool toastIfFail = true, bool toastIfSucc = true);

    /// A recent peer's facts into a book peer: its non-empty hash, username, hostname and
    /// platform win; the book's own alias wins when it has one.
    static void merge(const Peer &recent, Peer &book);

protected:
    QFuture<bool> pullAbImpl(bool quiet) override;

private:
    bool applyAnswer(const HttpResponse &response);
    void deserialize(const QJsonObject &data);
    QString serialize();
};

/// A book of the current interface, personal or shared, described by its profile.
class Ab : public BaseAb
{
    Q_OBJECT

public:
    Ab(AbModel &model, AbProfile profile, bool personal, QObject *parent);
    QString name() const override;
    const AbProfile &profile() const { return m_profile; }
    bool personal() const { return m_personal; }
    void setSharedProfile(const AbProfile &profile) { m_profile = profile; }
    /// Whether recent sessions may write into it: the personal book always, a shared one with
    /// rule 2 (read and write) or 3 (full control).
    bool writable() const;

    QFuture<bool> changePersonalHashPassword(const QString &id, const QString &hash) override;
    QFuture<void> syncFromRecent(const QList<Peer> &recent) override;

protected:
    QFuture<bool> pullAbImpl(bool quiet) override;

private:
    QFuture<QString> sendPeerUpdate(const QString &body);
    /// Sends the import's peer updates one after the other, from `from` on.
    QFuture<bool> syncPeers(qsizetype from, std::shared_ptr<struct AbSyncTally> tally);

    AbProfile m_profile;
    bool m_personal;
};
