/// What happens to a screenshot the core took for a session: the dialog that offers to save it
/// as a PNG file, copy it to the clipboard or discard it, and the core's answers for each. GUI
/// thread.
#pragma once

#include <chrono>

#include <QJsonObject>
#include <QString>

class FFI;

namespace screenshotflow {

inline constexpr char kType[] = "custom-nook-nocancel-hasclose";
inline constexpr char kTitle[] = "Take screenshot";

/// How long a screenshot request counts as running without the core's answer.
inline constexpr std::chrono::seconds kRequestTimeout {30};

/// The toolbar's "Take screenshot" of `display`: asks the core, unless a request still runs.
/// False when one does.
bool takeScreenshot(FFI &session, int display);
/// Whether a request waits for the core's "screenshot" event.
bool screenshotInProgress(FFI &session);

/// "screenshot_<whole seconds since the epoch>.png".
QString suggestedFileName(qint64 msecsSinceEpoch);

/// A "screenshot" event: the core's reason in a message box, or the dialog for the image.
void handleScreenshot(FFI &session, const QJsonObject &event);

} // namespace screenshotflow
