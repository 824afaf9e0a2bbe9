// Command lines and links as a user or another program hands them over, in both forms a link
// arrives in: as a URL of the application's scheme, and as command-line arguments (the input split
// at NUL bytes). The role decision, the link parsers, the note on links that open nothing, and
// what the log makes of them. Nothing may crash or read past the end of an argument list; whatever
// is accepted holds an acceptable peer id; a password in a link never reaches the log, nor does a
// control character.

#include <QStringList>

#include "FuzzInput.h"
#include "common/Links.h"
#include "common/Redaction.h"
#include "entry/LaunchRole.h"

namespace {

const QString kSecret = QStringLiteral("Zq9SECRETzq");

bool hasControlCharacter(const QString &text)
{
    for (const QChar c : text) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F
            || (c.unicode() >= 0x80 && c.unicode() <= 0x9F))
            return true;
    }
    return false;
}

void checkRequest(const QStringList &flags)
{
    QString refusal;
    const auto request = linkRequestFromFlags(flags, &refusal);
    FUZZ_CHECK(request.has_value() == refusal.isEmpty());
    if (request) {
        FUZZ_CHECK(isAcceptablePeerId(request->peerId));
        FUZZ_CHECK(!(request->password && !request->loginMethod.isEmpty()));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size)
{
    FuzzInput in(data, size);
    QStringList arguments;
    for (const std::string &text : in.texts('\0'))
        arguments.append(QString::fromStdString(text));

    (void)decideRole(arguments);
    checkRequest(arguments);
    for (const QString &argument : arguments) {
        (void)linkForLog(argument);
        if (const auto uri = parseUri(argument)) {
            if (const auto flags = urlLinkToCmdArgs(*uri))
                checkRequest(*flags);
        }
    }
    FUZZ_CHECK(!hasControlCharacter(escapeControlCharacters(unopenedLinkNote(arguments))));
    for (const QString &logged : redactArguments(arguments))
        FUZZ_CHECK(!hasControlCharacter(escapeControlCharacters(logged)));

    // A link's password is masked whatever comes before it.
    const QString link = QString(kLinkScheme) + QStringLiteral("://connect/") + arguments.value(0)
        + QStringLiteral("?password=") + kSecret;
    FUZZ_CHECK(!redactSecrets(link).contains(kSecret));
    return 0;
}
