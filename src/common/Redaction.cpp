#include "Redaction.h"

#include <QDateTime>
#include <QRegularExpression>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

const QString kMask = u"***"_s;

const QRegularExpression &secretJsonValue()
{
    static const QRegularExpression pattern(
        uR"re(("(?:password|connToken|access_token|osPassword|os-password|token)"\s*:\s*)"(?:[^"\\]|\\.)*")re"_s);
    return pattern;
}

const QRegularExpression &secretLinkParameter()
{
    static const QRegularExpression pattern(uR"re(([?&](?:password|key|token)=)[^&\s#"]*)re"_s);
    return pattern;
}

} // namespace

QString redactSecrets(const QString &text)
{
    QString result = text;
    result.replace(secretJsonValue(), u"\\1\""_s + kMask + u"\""_s);
    result.replace(secretLinkParameter(), u"\\1"_s + kMask);
    return result;
}

QStringList redactArguments(const QStringList &arguments)
{
    QStringList result;
    result.reserve(arguments.size());
    bool nextIsSecret = false;
    for (const QString &argument : arguments) {
        if (nextIsSecret) {
            result.append(kMask);
            nextIsSecret = false;
        } else if (argument == "--password"_L1) {
            result.append(argument);
            nextIsSecret = true;
        } else if (argument.startsWith("--password="_L1)) {
            result.append(u"--password="_s + kMask);
        } else {
            result.append(redactSecrets(argument));
        }
    }
    return result;
}

namespace {

void handleMessage(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    static const char *const kLevels[] = {"debug", "warning", "critical", "fatal", "info"};
    const QString line = u"%1 %2 [%3] %4\n"_s.arg(
        QDateTime::currentDateTime().toString(u"HH:mm:ss.zzz"_s),
        QLatin1StringView(kLevels[type <= QtInfoMsg ? type : 0]),
        QLatin1StringView(context.category ? context.category : "default"), redactSecrets(message));
    std::fputs(line.toLocal8Bit().constData(), stderr);
    std::fflush(stderr);
}

} // namespace

void installLogHandler()
{
    qInstallMessageHandler(&handleMessage);
}
