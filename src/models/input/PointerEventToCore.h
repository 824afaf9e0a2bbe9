/// The pointer message that carries touch and pinch events to the core on the session's
/// pointer channel: {"k": kind, "v": {"t": type, "v": value}}, the value an integer or an
/// object of integers, followed by the held modifier keys where the sender adds them. Plain
/// value; any thread.
#pragma once

#include <utility>
#include <variant>

#include <QList>
#include <QString>

#include "models/input/MouseMessage.h"

struct PointerEventToCore {
    using Fields = QList<std::pair<QString, qint64>>;

    QString kind = QStringLiteral("touch");
    QString type;
    std::variant<qint64, Fields> value;

    /// A pinch step: the change of the scale times 1000; 0 ends the pinch.
    static PointerEventToCore scale(qint64 change);
    /// A touch pan message ("pan_start", "pan_update", "pan_end") at or by (x, y).
    static PointerEventToCore pan(const QString &type, qint64 x, qint64 y);

    /// The compact JSON text, with "ctrl", "shift", "alt", "command" as "true" after "k" and
    /// "v" for each modifier held.
    QString text(const HeldModifiers &held = {}) const;
};
