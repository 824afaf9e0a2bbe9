/*
 * Carries one overwrite decision through the questions of a conflict batch. Before a question is
 * consumed, onPreConsume finds its batch, keeps, drops or reloads the loop's decision, and copies
 * it into the event. findCallback then passes that copy on to the model's overrideFileConfirm.
 */
#include "FileDialogEventLoop.h"

#include "models/files/FileModel.h"
#include "models/files/FilesLogging.h"
#include "models/files/JobController.h"
#include "models/files/JobEventFields.h"

using namespace Qt::StringLiterals;

namespace {

QString decisionText(std::optional<bool> decision)
{
    return decision ? (*decision ? u"true"_s : u"false"_s) : u"null"_s;
}

} // namespace

FileDialogEvent::FileDialogEvent(FileModel &model, QJsonObject event)
    : BaseEvent(FileDialogType::overwrite, std::move(event))
    , model(&model)
{
}

FileDialogEvent::Callback FileDialogEvent::findCallback() const
{
    if (!model)
        return {};
    // The decision is copied when the callback is made; the model is checked again when it runs,
    // since it may be gone by then.
    return [model = model, decision = overrideConfirm, skip = skip](const QJsonObject &event) {
        return model ? model->overrideFileConfirm(event, decision, skip) : async::done();
    };
}

void FileDialogEventLoop::onPreConsume(Event &base)
{
    auto &event = static_cast<FileDialogEvent &>(base);
    std::optional<int> batch;
    const std::optional<int> id = jobevent::id(event.data());
    if (event.model && id)
        batch = event.model->jobController().transferConflictBatchId(*id);
    const bool remembered
        = event.model && batch && batch == event.model->jobController().rememberedBatchId();
    // A choice made for batch 4 must not answer batch 5, so a new batch starts undecided unless
    // the job table remembers it.
    if (m_batchId != batch && !remembered) {
        m_overrideConfirm.reset();
        m_skip = false;
    }
    m_batchId = batch;
    if (remembered) {
        m_overrideConfirm
            = event.model->jobController().transferConflictRememberOverrideConfirm(batch);
        // A remembered batch without a value means skip; a remembered true or false leaves skip
        // off.
        m_skip = !m_overrideConfirm.has_value();
    }
    event.overrideConfirm = m_overrideConfirm;
    event.skip = m_skip;
    qCDebug(lcFiles).noquote() << u"FileDialogEventLoop: consuming<jobId: %1 batchId: %2 "
                                  u"overrideConfirm: %3, skip: %4>"_s.arg(
                                      jobevent::text(event.data(), "id"_L1).value_or(u"null"_s),
                                      batch ? QString::number(*batch) : u"null"_s,
                                      decisionText(m_overrideConfirm),
                                      m_skip ? u"true"_s : u"false"_s);
}

void FileDialogEventLoop::onEventsClear()
{
    m_batchId.reset();
    m_overrideConfirm.reset();
    m_skip = false;
}
