/// The queue of a file-transfer session's overwrite questions, asked one at a time. Within one
/// drain a decision made for a whole conflict batch ("Do this for all conflicts") answers the
/// batch's later questions without a dialog; a decision the job table remembers does so in
/// later drains too. Owned by the FileModel; GUI thread.
#pragma once

#include <optional>

#include <QJsonObject>
#include <QPointer>

#include "models/files/BaseEventLoop.h"

class FileModel;

enum class FileDialogType { overwrite };

/// An "override_file_confirm" question with the decision the loop gave it.
class FileDialogEvent : public BaseEvent<FileDialogType, QJsonObject>
{
public:
    FileDialogEvent(FileModel &model, QJsonObject event);

    Callback findCallback() const override;

    QPointer<FileModel> model;
    std::optional<bool> overrideConfirm;
    bool skip = false;
};

class FileDialogEventLoop : public BaseEventLoop<FileDialogType, QJsonObject>
{
public:
    using BaseEventLoop::BaseEventLoop;

    std::optional<int> batchId() const { return m_batchId; }
    std::optional<bool> overrideConfirm() const { return m_overrideConfirm; }
    bool skip() const { return m_skip; }
    /// A decision for the rest of this drain's questions of the batch.
    void setOverrideConfirm(std::optional<bool> decision) { m_overrideConfirm = decision; }
    void setSkip(bool skip) { m_skip = skip; }

protected:
    void onPreConsume(Event &event) override;
    void onEventsClear() override;

private:
    std::optional<int> m_batchId;
    std::optional<bool> m_overrideConfirm;
    bool m_skip = false;
};
