/*
 * Judges whether the core opened and reports a start-up that cannot go on. failedToStart() words
 * the reason and passes it to the handler its caller chose; the default handler writes it to the
 * log, standard error and a dialog, then exits.
 */
#include "StartupFailure.h"

#include <cstdio>

#include <QApplication>
#include <QGuiApplication>
#include <QMessageBox>

#include "binding/CoreErrors.h"
#include "binding/PlatformFFI.h"
#include "common/Async.h"
#include "common/Logging.h"
#include "common/Redaction.h"

using namespace Qt::StringLiterals;

StartupFailureHandler defaultStartupFailureHandler()
{
    return [](const QString &given) {
        // Standard error and the dialog do not pass the log handler: redacted here.
        const QString message = escapeControlCharacters(redactSecrets(given));
        qCCritical(lcApp).noquote() << message;
        std::fprintf(stderr, "Velthar: %s\n", message.toUtf8().constData());
        const QString platform = QGuiApplication::platformName();
        // Nobody can dismiss a dialog on these platforms, and the blocking call would keep the
        // program from exiting.
        if (platform != "offscreen"_L1 && platform != "minimal"_L1)
            QMessageBox::critical(nullptr, u"Velthar"_s, message);
        QCoreApplication::exit(1);
    };
}

bool failedToStart(
    const QFuture<void> &opened, PlatformFFI &ffi, const StartupFailureHandler &onFailure)
{
    // The future is examined first, and the early return means onFailure is told one reason at
    // most.
    if (auto error = async::errorOf(opened)) {
        onFailure(u"The core cannot be started: "_s + coreErrorText(error));
        return true;
    }
    // The core can open without an error and still have failed in its start calls.
    if (ffi.initFailure()) {
        onFailure(u"The core did not start: "_s + *ffi.initFailure());
        return true;
    }
    return false;
}
