/// The decoders of `QuorvaneImpl`, one per result type: each checks a success value of the core
/// and converts it, throwing CoreTypeError (naming the expected type) on a value of the wrong
/// type. Also the message rule shared by asynchronous calls and streams.
#pragma once

#include <optional>

#include <QList>
#include <QString>
#include <QStringList>

#include "binding/EventToUI.h"
#include "binding/WireValue.h"

QString wire2api_String(const WireValue &value);
std::optional<QString> wire2api_opt_String(const WireValue &value);
bool wire2api_bool(const WireValue &value);
/// Only a double: an integer is refused.
double wire2api_f64(const WireValue &value);
qint32 wire2api_i32(const WireValue &value);
qint64 wire2api_i64(const WireValue &value);
quint64 wire2api_usize(const WireValue &value);
QStringList wire2api_StringList(const WireValue &value);
std::optional<qint32> wire2api_opt_box_autoadd_i32(const WireValue &value);
std::optional<bool> wire2api_opt_box_autoadd_bool(const WireValue &value);
std::optional<QList<qint32>> wire2api_opt_int_32_list(const WireValue &value);
/// Accepts any value and drops it.
void wire2api_unit(const WireValue &value);
/// A byte list: a typed list of unsigned 8-bit elements.
QByteArray wire2api_uint_8_list(const WireValue &value);
/// [tag, fields…] with tags 0 to 3; any other tag fails with "unreachable".
EventToUI wire2api_event_to_ui(const WireValue &value);
/// [hotx, hoty, width, height, colors].
CursorShape wire2api_cursor_shape(const WireValue &value);
std::optional<CursorShape> wire2api_opt_box_autoadd_cursor_shape(const WireValue &value);

/// The message rule for a message posted to a port: returns the value of a success message
/// [0, value]; throws CoreCallError for [1, code, message, details], CoreStreamClosed for [2],
/// and CoreError "Unsupported message, action=… raw=…" for any other action.
const WireValue &messageSuccessValue(const WireValue &message);
