/// Whether a toolbar item that decides for itself (by peer, displays or options) is there: a
/// missing item is hidden; a present one shows once it stands in a parent, never as a window of
/// its own. The item owns it. GUI thread.
#pragma once

#include <QObject>

class QWidget;

class ItemPresence : public QObject
{
    Q_OBJECT

public:
    explicit ItemPresence(QWidget &item);

    bool present() const { return m_present; }
    void setPresent(bool present);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void apply();

    QWidget &m_item;
    bool m_present = true;
};
