/*
 * Loads the audio input state asynchronously and hands it to the caller's builder together with a
 * setter. Each load or store uses a fresh AudioInput made from the same context and flags.
 */
#include "AudioInputView.h"

#include "common/InstanceRegistry.h"
#include "models/chat/AudioInput.h"
#include "models/window/ModelContext.h"
#include "ui/widgets/FutureBuilder.h"

namespace audioinputview {

QWidget *build(ModelContext &context, bool isCm, bool isVoiceCall, Builder builder, QWidget *parent)
{
    // Kept as a plain pointer by both lambdas, so the context must outlive the view and every copy
    // of the setter.
    ModelContext *shared = &context;
    QWidget *view = futureBuilder<AudioInputState>(
        AudioInput(context, isCm, isVoiceCall).load(),
        [shared, isCm, isVoiceCall, builder = std::move(builder)](
            const AudioInputState &state) -> QWidget * {
            if (state.devices.isEmpty())
                return nullptr;
            return builder(
                state.devices, state.current, [shared, isCm, isVoiceCall](const QString &device) {
                    async::tolerant(AudioInput(*shared, isCm, isVoiceCall).set(device),
                        &shared->registry(), "[Audio] the sound input could not be stored:");
                });
        },
        parent);
    return view;
}

} // namespace audioinputview
