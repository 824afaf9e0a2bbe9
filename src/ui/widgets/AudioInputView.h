/// The view of a sound-input choice (the general audio input or a voice call's input, on either
/// side): it reads the devices and the current one, then shows what the caller's builder makes
/// of them, or nothing when there is no device. GUI thread.
#pragma once

#include <functional>

#include <QString>
#include <QStringList>

class ModelContext;
class QWidget;

namespace audioinputview {

/// Builds the caller's view of the choice; `setDevice` stores a new choice.
using Builder = std::function<QWidget *(const QStringList &devices, const QString &current,
    std::function<void(const QString &device)> setDevice)>;

/// Empty until the devices are read; stays empty (hidden) when there are none.
QWidget *build(
    ModelContext &context, bool isCm, bool isVoiceCall, Builder builder, QWidget *parent = nullptr);

} // namespace audioinputview
