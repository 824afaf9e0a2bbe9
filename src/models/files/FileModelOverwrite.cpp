// The file model's overwrite question: answering one "override_file_confirm" with the batch's
// decision, without asking, or with the user's answer in the dialog.

#include "FileModel.h"
#include "common/Async.h"
#include "models/files/FileCoreCalls.h"
#include "models/files/FileDialogEventLoop.h"
#include "models/files/FilesLogging.h"
#include "models/files/JobController.h"
#include "models/files/JobEventFields.h"
#include "models/services/FileConfirmQuestion.h"
#include "models/services/SessionDialogs.h"
#include "models/session/FFI.h"
#include "models/window/Translate.h"

using namespace Qt::StringLiterals;

QFuture<void> FileModel::overrideFileConfirm(
    const QJsonObject &event, std::optional<bool> overrideConfirm, bool skip)
{
    const int id = jobevent::id(event).value_or(0);
    if (id == 0 || !m_jobController->hasTransferConflictJob(id)) {
        qCDebug(lcFiles).noquote()
            << "Ignore override confirm for inactive job:" << jobevent::compact(event);
        return async::done();
    }
    if (overrideConfirm || skip)
        return answerOverride(event, id, overrideConfirm);
    if (!m_ffi)
        return async::done();
    const QFuture<std::optional<bool>> asked
        = showFileConfirmDialog(translate(m_ffi->context(), u"Overwrite"_s),
            jobevent::text(event, "read_path"_L1).value_or(QString()), true,
            jobevent::text(event, "is_identical"_L1) == "true"_L1);
    return async::then(asked, this, [this, event, id](const std::optional<bool> &decision) {
        return answerOverride(event, id, decision);
    });
}

QFuture<void> FileModel::answerOverride(
    const QJsonObject &event, int id, std::optional<bool> decision)
{
    // The job may have ended (or been cancelled) while the question waited.
    if (!m_jobController->hasTransferConflictJob(id)) {
        qCDebug(lcFiles).noquote()
            << "Ignore override confirm result for inactive job:" << jobevent::compact(event);
        return async::done();
    }
    if (m_applyToAll)
        m_evtLoop->setOverrideConfirm(decision);
    if (decision == false)
        return m_jobController->cancelTransferConflictBatch(id);
    const bool needOverride = decision == true;
    if (m_applyToAll) {
        m_jobController->rememberTransferConflictBatch(id, decision);
        m_evtLoop->setSkip(!needOverride);
    }
    const int fileNum = int(jobevent::integer(event, "file_num"_L1).value_or(0));
    const bool remember = m_applyToAll;
    const bool isUpload = jobevent::text(event, "is_upload"_L1) == "true"_L1;
    const QFuture<void> answered = withSession(m_jobController->sessionIdSource(),
        [this, id, fileNum, needOverride, remember, isUpload](const QUuid &session) {
            return m_calls->confirmOverrideFile(
                session, id, fileNum, needOverride, remember, isUpload);
        });
    return async::tolerant(answered, this, "answer an overwrite question");
}

QFuture<std::optional<bool>> FileModel::showFileConfirmDialog(
    const QString &title, const QString &content, bool showCheckbox, bool isIdentical)
{
    m_applyToAll = false;
    if (!m_ffi)
        return async::ready(std::optional<bool>());
    const QFuture<FileConfirmAnswer> asked
        = m_ffi->dialogManager().showFileConfirmDialog({title, content, showCheckbox, isIdentical});
    return async::then(asked, this, [this](const FileConfirmAnswer &answer) {
        m_applyToAll = answer.forAll;
        return answer.decision;
    });
}
