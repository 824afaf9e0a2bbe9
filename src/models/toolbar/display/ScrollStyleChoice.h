/// What the display menu's scroll-style section does with a choice: the scroll style or the
/// edge band thickness is stored for the session, then handed to its canvas. The menu builds
/// itself again once this finished. GUI thread.
#pragma once

#include <optional>

#include <QFuture>
#include <QString>

class FFI;
class QObject;

namespace scrollstylechoice {

/// The band slider's range: 20 … 150 px in steps of 1 px.
inline constexpr int kMinEdgeThickness = 20;
inline constexpr int kMaxEdgeThickness = 150;

/// Stores `value` ("scrollauto", "scrollbar", "scrolledge") and lets the canvas follow it;
/// nothing without a value.
QFuture<void> changeScrollStyle(FFI &session, const std::optional<QString> &value, QObject *guard);
/// Stores the band thickness, rounded to whole pixels and kept in the slider's range, and lets
/// the canvas follow it; nothing without a value.
QFuture<void> changeEdgeThickness(FFI &session, std::optional<double> value, QObject *guard);

} // namespace scrollstylechoice
