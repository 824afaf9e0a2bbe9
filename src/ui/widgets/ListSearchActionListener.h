/// Type-to-search for a list: watches the keys typed into a widget (the list, which takes the
/// focus when shown) and asks the list to search for the typed text, or to go to the next match
/// when the same key is pressed again.
#pragma once

#include <functional>

#include <QObject>

#include "common/TimeoutStringBuffer.h"

class Clock;
class QWidget;

class ListSearchActionListener : public QObject
{
    Q_OBJECT

public:
    using Callback = std::function<void(const QString &text)>;

    /// Listens to `list`'s keys for as long as `list` lives.
    ListSearchActionListener(QWidget *list, Clock &clock, Callback onNext, Callback onSearch);

    const TimeoutStringBuffer &buffer() const { return m_buffer; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TimeoutStringBuffer m_buffer;
    Callback m_onNext;
    Callback m_onSearch;
};
