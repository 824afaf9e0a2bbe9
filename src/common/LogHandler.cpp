#include "LogHandler.h"

#include <cstdio>
#include <ctime>

#include <QString>

#include "common/Redaction.h"

namespace {

/// "HH:mm:ss.zzz" of now, in local time; from the C library, which outlives every static.
void formatTime(char (&out)[32])
{
    struct timespec now {
    };
    ::clock_gettime(CLOCK_REALTIME, &now);
    struct tm local {
    };
    ::localtime_r(&now.tv_sec, &local);
    std::snprintf(out, sizeof out, "%02d:%02d:%02d.%03d", local.tm_hour % 100, local.tm_min % 100,
        local.tm_sec % 100, int(now.tv_nsec / 1000000) % 1000);
}

void handleMessage(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    constexpr const char *kLevels[] = {"debug", "warning", "critical", "fatal", "info"};
    char time[32];
    formatTime(time);
    // NB: every line passes here, whatever its source: the one place that must escape.
    const QByteArray category = escapeControlCharacters(
        QString::fromUtf8(context.category ? context.category : "default"))
                                    .toUtf8();
    const QByteArray text = escapeControlCharacters(redactSecrets(message)).toUtf8();
    std::fprintf(stderr, "%s %s [%s] %s\n", time, kLevels[type <= QtInfoMsg ? type : 0],
        category.constData(), text.constData());
    std::fflush(stderr);
}

} // namespace

void installLogHandler()
{
    qInstallMessageHandler(&handleMessage);
}
