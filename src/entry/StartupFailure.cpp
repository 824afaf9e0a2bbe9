#include "StartupFailure.h"

#include "common/Logging.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMessageBox>

#include <cstdio>

using namespace Qt::StringLiterals;

StartupFailureHandler defaultStartupFailureHandler()
{
    return [](const QString &message) {
        qCCritical(lcApp).noquote() << message;
        std::fprintf(stderr, "Velthar: %s\n", qPrintable(message));
        const QString platform = QGuiApplication::platformName();
        if (platform != "offscreen"_L1 && platform != "minimal"_L1)
            QMessageBox::critical(nullptr, u"Velthar"_s, message);
        QCoreApplication::exit(1);
    };
}
