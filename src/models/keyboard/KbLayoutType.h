/// Whether this machine's keyboard has the ISO layout, as the core stores it ("ISO", "Not ISO",
/// or unknown): asked of the user for sessions to Mac OS peers, whose keys differ between the
/// two layouts. One per window, found through the registry; GUI thread.
#pragma once

#include <QFuture>
#include <QObject>
#include <QString>

class ModelContext;

class KbLayoutType : public QObject
{
    Q_OBJECT

public:
    static inline const QString kIso = QStringLiteral("ISO");
    static inline const QString kNotIso = QStringLiteral("Not ISO");

    /// The window's instance, made on first use.
    static KbLayoutType &of(ModelContext &context);

    explicit KbLayoutType(ModelContext &context, QObject *parent = nullptr);

    /// The local platform named in the chooser's title: "Windows" for a Mac OS peer; empty for
    /// every other peer, which gets no chooser.
    static QString localPlatformFor(const QString &peerPlatform);

    const QString &value() const { return m_value; }
    /// Reads the stored type again.
    void refresh();
    /// Stores `type` and reads it back: true when the core now holds it. On false the value
    /// stays what the core holds, so the chooser keeps its previous selection.
    QFuture<bool> choose(const QString &type);
    /// On a session's first image: a Mac OS peer while the stored type is neither "ISO" nor
    /// "Not ISO" (read again first).
    bool isChooserNeeded(const QString &peerPlatform);

Q_SIGNALS:
    void valueChanged(const QString &type);

private:
    void setValue(const QString &type);

    ModelContext &m_context;
    QString m_value;
};
