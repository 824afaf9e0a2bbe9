/// The phase of a session page, from its session's facts: connecting (no peer information yet),
/// waiting for the first image, image ready. Reaching the image closes the session's dialogs of
/// the way there (the password prompt, the connecting box), except a privacy-mode result that
/// opened within the last three seconds. One per session page; GUI thread.
#pragma once

#include <chrono>
#include <optional>

#include <QObject>
#include <QPointer>

class FFI;
class WindowContext;

class SessionPhaseTracker : public QObject
{
    Q_OBJECT

public:
    enum class Phase { connecting, waitingForImage, imageReady };
    Q_ENUM(Phase)

    /// A privacy-mode result dialog shown within this time survives the image becoming ready.
    static constexpr std::chrono::milliseconds kPrivacyModeDialogGrace {3000};

    SessionPhaseTracker(WindowContext &context, FFI &ffi, QObject *parent = nullptr);

    Phase phase() const { return m_phase; }
    /// Privacy mode was toggled: its result dialog survives the next image-ready phase.
    void notePrivacyModeToggled();

Q_SIGNALS:
    void phaseChanged(SessionPhaseTracker::Phase phase);

private:
    void update();

    WindowContext &m_context;
    QPointer<FFI> m_ffi;
    Phase m_phase = Phase::connecting;
    std::optional<std::chrono::milliseconds> m_privacyModeToggledAt;
};
