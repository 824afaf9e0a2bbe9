// Feeds arbitrary texts to link parsing, in both forms a link arrives in: as a URL of the
// application's scheme, and as command-line arguments (the input split at NUL bytes). Nothing may
// crash or read past the end of an argument list, and whatever is accepted must hold an
// acceptable peer id.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <QString>
#include <QStringList>

#include "common/Links.h"

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

void checkRequest(const QStringList &flags)
{
    QString refusal;
    const auto request = linkRequestFromFlags(flags, &refusal);
    check(request.has_value() == refusal.isEmpty());
    if (request) {
        check(isAcceptablePeerId(request->peerId));
        check(!(request->password && !request->loginMethod.isEmpty()));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));

    // The URL form.
    const QString text = QString::fromUtf8(bytes);
    linkForLog(text);
    if (const auto uri = parseUri(text)) {
        if (const auto flags = urlLinkToCmdArgs(*uri))
            checkRequest(*flags);
    }

    // The command-line form.
    QStringList arguments;
    for (const QByteArray &argument : bytes.split('\0'))
        arguments.append(QString::fromUtf8(argument));
    checkRequest(arguments);
    return 0;
}
