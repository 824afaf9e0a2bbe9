// Screenshots and print jobs that reach the session model.

#include "FfiModel.h"
#include "common/Logging.h"
#include "models/dialogs/PrinterDialogModel.h"
#include "models/frames/ScreenshotFlow.h"
#include "models/services/SessionDialogs.h"
#include "models/session/FFI.h"

using namespace Qt::StringLiterals;

void FfiModel::handleScreenshot(const QJsonObject &event, const QUuid &)
{
    if (m_ffi)
        screenshotflow::handleScreenshot(*m_ffi, event);
}

void FfiModel::handlePrinterRequest(const QJsonObject &event, const QUuid &sessionId)
{
    if (!m_ffi)
        return;
    // A job the core could not name is refused here: nothing could answer it.
    const QJsonValue id = event.value("id"_L1);
    const QJsonValue path = event.value("path"_L1);
    bool isNumber = id.isDouble() && id.toDouble() == double(qint32(id.toDouble()));
    qint32 number = isNumber ? qint32(id.toDouble()) : 0;
    if (id.isString())
        number = id.toString().toInt(&isNumber);
    if (!isNumber || !path.isString()) {
        qCWarning(lcSession) << "[FFI] printer_request without a job id or path; ignored";
        return;
    }
    m_ffi->dialogManager().showPrinterDialog(
        std::make_unique<PrinterDialogModel>(m_context, sessionId, number, path.toString()));
}
