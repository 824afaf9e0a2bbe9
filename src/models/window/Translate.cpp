/*
 * Looks texts up through the core binding, reading the locale anew for each lookup.
 */
#include "Translate.h"

#include <QStringList>

#include "binding/PlatformFFI.h"
#include "models/window/ModelContext.h"

using namespace Qt::StringLiterals;

QString translate(PlatformFFI &ffi, const QString &text)
{
    if (text.startsWith("Failed to"_L1) && text.contains(": "_L1)) {
        // "Failed to open: denied" becomes "Failed to open" and "denied", each looked up alone.
        QStringList pieces = text.split(u": "_s);
        for (QString &piece : pieces)
            piece = ffi.translate(piece, ffi.localeName());
        return pieces.join(u": "_s);
    }
    return ffi.translate(text, ffi.localeName());
}

QString translate(ModelContext &context, const QString &text)
{
    return translate(context.platformFFI(), text);
}
