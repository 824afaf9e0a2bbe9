/// The tab list of one window. For now it only knows which tab is selected; the tab bar fills
/// in the rest.
#pragma once

#include <QObject>

class DesktopTabController : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    int selected() const { return m_selected; }
    void setSelected(int index)
    {
        if (index == m_selected)
            return;
        m_selected = index;
        Q_EMIT selectedChanged(index);
    }

Q_SIGNALS:
    void selectedChanged(int index);

private:
    int m_selected = 0;
};
