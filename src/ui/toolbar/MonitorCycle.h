/// Stepping through the peer's displays from the toolbar: how many there are, which is shown,
/// the label and tooltip of the cycle buttons, and the step to the next one (wrapping around).
/// Tells its owner when any of these may have changed. Owned by the button that shows it; GUI
/// thread.
#pragma once

#include <optional>

#include <QObject>
#include <QPointer>
#include <QString>

class FFI;

class MonitorCycle : public QObject
{
    Q_OBJECT

public:
    /// Local options that put the cycle button on the toolbar, and also on its collapsed handle.
    static constexpr char kAllowMainToolbarOption[] = "allow-monitor-switch-main-toolbar";
    static constexpr char kAllowMinToolbarOption[] = "allow-monitor-switch-min-toolbar";

    MonitorCycle(const QString &peerId, FFI &ffi, QObject *parent = nullptr);

    /// The display after `current` among `total`: the first after the last, after the
    /// all-displays view (-1) and after an index out of range; none with fewer than two.
    static std::optional<int> nextDisplay(int current, int total);

    /// The number of the peer's displays.
    int total() const;
    /// The display shown (the peer's shared state), -1 while all are shown in one view.
    int current() const;
    bool inRange() const;
    /// The shown display's number (from 1), or "*" while none single is shown.
    QString label() const;
    /// "Switch display (<label>/<total>)", translated.
    QString tooltip() const;
    /// False while privacy mode is on and the peer's implementation forbids switching.
    bool switchAllowed() const;

    /// Shows the next display: in a window of its own when the user chose so and the peer can,
    /// else in this tab without moving the remote cursor.
    void next();

    const QString &peerId() const { return m_peerId; }
    FFI *ffi() const;

Q_SIGNALS:
    /// The displays, the shown one or the privacy mode may have changed.
    void changed();

private:
    /// Follows the per-peer states; they are made when the page opens, so asked again later.
    void watchStates();

    QString m_peerId;
    QPointer<FFI> m_ffi;
    QPointer<QObject> m_watchedDisplay;
    QPointer<QObject> m_watchedPrivacy;
};
