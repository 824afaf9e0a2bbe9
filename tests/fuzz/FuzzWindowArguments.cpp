// The window id and argument text a sub-window starts with: parsed into the window's argument
// map and kind, checked, and logged redacted. Nothing may crash; arguments that make no session
// window say why.

#include <QJsonDocument>
#include <QStringList>

#include "FuzzInput.h"
#include "common/Redaction.h"
#include "common/WindowKinds.h"
#include "entry/LaunchRole.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size)
{
    FuzzInput in(data, size);
    const QString id = QString::fromStdString(in.text());
    const QString text = QString::fromStdString(in.rest());
    const LaunchRole role = decideRole({QStringLiteral("multi_window"), id, text});
    FUZZ_CHECK(role.kind == LaunchRole::Kind::SubWindow);
    FUZZ_CHECK(role.problem.isEmpty() == (sessionWindowKind(role.windowType) != nullptr));
    FUZZ_CHECK(role.problem.isEmpty() || role.windowId == -1
        || role.arguments.value(QStringLiteral("windowId")).toInt() == role.windowId);
    (void)appTypeOf(role.windowType);
    (void)escapeControlCharacters(redactSecrets(
        QString::fromUtf8(QJsonDocument(role.arguments).toJson(QJsonDocument::Compact))));
    return 0;
}
