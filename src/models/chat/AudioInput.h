/// The sound input a call or a session's audio takes: the devices this machine offers (the
/// translated "System Sound" first where the core can record what the machine plays) and the
/// one chosen. For a voice call the choice is the core's voice-call input device, otherwise the
/// local option "audio-input"; an empty choice means the default ("System Sound" where it
/// exists). GUI thread.
#pragma once

#include <QFuture>
#include <QString>
#include <QStringList>

class ModelContext;

struct AudioInputState {
    QStringList devices;
    QString current;
};

class AudioInput
{
public:
    AudioInput(ModelContext &context, bool isCm, bool isVoiceCall);

    /// The devices and the current one; no devices when the list cannot be read (logged).
    QFuture<AudioInputState> load();
    /// Stores `device` as the choice; the default is stored as an empty text.
    QFuture<void> set(const QString &device);

private:
    QString systemSound() const;
    bool supportsLoopback() const;

    ModelContext &m_context;
    bool m_isCm;
    bool m_isVoiceCall;
};
