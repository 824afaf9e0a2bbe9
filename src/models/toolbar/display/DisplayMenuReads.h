/// What the display menu shows that must be read from the core: the view style, the scroll
/// style and band thickness, whether the window can be fitted, and the entries the builders
/// answer later. Read afresh at every opening and after a choice that changes the menu, never
/// kept between openings. A value still pending (or whose read failed, logged) is absent, so
/// its section shows nothing; each arrival is announced so the open menu fills it in. Made by
/// the display menu; GUI thread.
#pragma once

#include <functional>
#include <optional>

#include <QFuture>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include "models/toolbar/display/DisplayMenuBuilders.h"
#include "models/toolbar/display/DisplayMenuSections.h"

class FFI;

class DisplayMenuReads : public QObject
{
    Q_OBJECT

public:
    struct Values {
        std::optional<QString> viewStyle;
        std::optional<QString> scrollStyle;
        std::optional<int> edgeThickness;
        std::optional<bool> canAdjustWindow;
        std::optional<QList<TRadioMenu>> viewStyleRadios;
        std::optional<QList<TRadioMenu>> imageQuality;
        std::optional<QList<TRadioMenu>> codec;
        std::optional<QList<TToggleMenu>> cursor;
        std::optional<QList<TToggleMenu>> displayToggles;
    };

    /// `canAdjustWindow` asks whether the window-fit entry shows.
    DisplayMenuReads(FFI &session, const QString &peerId, DisplayMenuBuilders builders,
        std::function<QFuture<bool>()> canAdjustWindow, QObject *parent = nullptr);

    /// Starts a fresh set of reads; answers of an earlier set are dropped. With `keepShown` the
    /// values read before stay until the new ones arrive (an open menu does not shrink and grow
    /// again), otherwise everything starts absent (an opening).
    void start(bool keepShown);
    const Values &values() const { return m_values; }
    /// A band thickness the menu itself just stored, shown until the next read confirms it.
    void noteEdgeThickness(int thickness) { m_values.edgeThickness = thickness; }

    /// The facts the section table needs, with the immediate builders' answers.
    displaymenu::Facts facts(int privacyModeEntries, bool virtualDisplayMenu) const;
    /// The peer's active privacy-mode implementation, empty while off.
    QString privacyModeState() const;

    const DisplayMenuBuilders &builders() const { return m_builders; }

Q_SIGNALS:
    /// A value of the current set arrived.
    void arrived();

private:
    template <class T>
    void read(const QFuture<T> &future, std::optional<T> Values::*slot, const char *what);
    QPointer<FFI> m_session;
    QString m_peerId;
    DisplayMenuBuilders m_builders;
    std::function<QFuture<bool>()> m_canAdjustWindow;
    Values m_values;
    quint64 m_generation = 0;
};
