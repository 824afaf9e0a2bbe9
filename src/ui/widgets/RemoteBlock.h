/// A region that the remote side may be controlling: while a peer moves this machine's pointer,
/// the region takes no keyboard focus and absorbs all pointer input, and can show a dark veil.
/// The home page and the connection-manager page wrap their content in it.
#pragma once

#include <functional>

#include <QList>
#include <QPair>
#include <QPointer>
#include <QWidget>

class RemoteBlock : public QWidget
{
    Q_OBJECT

public:
    /// Asks whether to block (the remote side moves the pointer and blocking is allowed) and
    /// answers through `setBlock`, later; nothing once `guard` is gone.
    using BlockCheck = std::function<void(QObject *guard, std::function<void(bool)> setBlock)>;

    RemoteBlock(QWidget *view, bool mask, BlockCheck check, QWidget *parent = nullptr);

    bool blocked() const { return m_blocked; }
    void setBlocked(bool blocked);
    QWidget *view() const { return m_view; }

Q_SIGNALS:
    void blockedChanged(bool blocked);

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void preventMouseKey(bool block);

    QPointer<QWidget> m_view;
    QWidget *m_shield; // child
    BlockCheck m_check;
    bool m_blocked = false;
    QList<QPair<QPointer<QWidget>, Qt::FocusPolicy>> m_focusPolicies;
};
