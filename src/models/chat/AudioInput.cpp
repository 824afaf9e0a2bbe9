/*
 * Lists the sound inputs and reads or stores the chosen one, mapping the empty text kept for the
 * default to the translated label shown to the user. load() asks for the devices first and for the
 * choice second, in one chain of futures; set() undoes the mapping and writes to the same place
 * load() reads, picked by the voice-call flag.
 */
#include "AudioInput.h"

#include "QuorvaneGeneralOps.h"
#include "QuorvaneMainOps.h"
#include "binding/PlatformFFI.h"
#include "common/Async.h"
#include "common/Logging.h"
#include "models/session/CoreCall.h"
#include "models/window/AppOptions.h"
#include "models/window/ModelContext.h"
#include "models/window/Translate.h"

using namespace Qt::StringLiterals;

namespace {

constexpr auto kAudioInputOption = "audio-input"_L1;

template <class T, class Request> QFuture<T> attempt(Request request)
{
    return corecall::attempt(std::move(request));
}

} // namespace

AudioInput::AudioInput(ModelContext &context, bool isCm, bool isVoiceCall)
    : m_context(context)
    , m_isCm(isCm)
    , m_isVoiceCall(isVoiceCall)
{
}

QString AudioInput::systemSound() const
{
    return translate(m_context, u"System Sound"_s);
}

bool AudioInput::supportsLoopback() const
{
    try {
        return m_context.platformFFI().mainOps().mainAudioSupportLoopback();
    } catch (const std::exception &e) {
        qCWarning(lcSession).noquote() << "[Audio] loopback support unknown:" << e.what();
        // Counts as no loopback, so load() adds no "System Sound" entry.
        return false;
    }
}

QFuture<AudioInputState> AudioInput::load()
{
    // The continuations get copies and the context instead of `this`, so they do not need this
    // object once load() has returned.
    ModelContext *context = &m_context;
    const bool loopback = supportsLoopback();
    const QString systemSound = loopback ? this->systemSound() : QString();
    const bool isCm = m_isCm;
    const bool isVoiceCall = m_isVoiceCall;
    const QFuture<QStringList> inputs = attempt<QStringList>(
        [context] { return context->platformFFI().mainOps().mainGetSoundInputs(); });
    const QFuture<AudioInputState> loaded = async::then(inputs, &context->registry(),
        [context, systemSound, isCm, isVoiceCall](const QStringList &found) {
            QStringList devices = found;
            // An empty label stands for no loopback.
            if (!systemSound.isEmpty())
                devices.prepend(systemSound);
            const QFuture<QString> current = isVoiceCall
                ? attempt<QString>([context, isCm] {
                      return context->platformFFI().generalOps().getVoiceCallInputDevice(isCm);
                  })
                : async::ready(context->options().localOption(kAudioInputOption));
            return async::then(
                current, &context->registry(), [devices, systemSound](const QString &chosen) {
                    // An empty choice becomes the label; without loopback the label is empty too,
                    // and so is `current`.
                    return AudioInputState {devices, chosen.isEmpty() ? systemSound : chosen};
                });
        });
    return async::recover(loaded, &m_context.registry(), AudioInputState {},
        "[Audio] sound inputs could not be read:");
}

QFuture<void> AudioInput::set(const QString &device)
{
    // With loopback the label is stored as the empty text, not in its translated words, so the
    // choice survives a change of language.
    const QString stored = supportsLoopback() && device == systemSound() ? QString() : device;
    if (!m_isVoiceCall)
        return m_context.options().setLocalOption(kAudioInputOption, stored);
    ModelContext *context = &m_context;
    const bool isCm = m_isCm;
    return attempt<void>([context, isCm, stored] {
        return context->platformFFI().generalOps().setVoiceCallInputDevice(isCm, stored);
    });
}
