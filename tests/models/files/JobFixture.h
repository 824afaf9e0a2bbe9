/// The job table of a file-transfer session over scripted core calls, with helpers that make
/// the core's job events as the core writes them (texts) and read the session's dialogs.
#pragma once

#include <QJsonObject>

#include "FileModelFixture.h"
#include "models/files/JobController.h"

class JobFixture : public FileModelFixture
{
protected:
    JobController &jobs() { return model->jobController(); }
    const JobProgress &row(int id) { return jobs().jobTable().at(jobs().getJob(id)); }
    RecordingSessionDialogs &dialogs()
    {
        (void)ffi->dialogManager(); // made on first use
        return *sessionWindow().dialogs.value(ffi->sessionId());
    }

    static Entry fileEntry(const QString &path, qint64 size = 100, int type = 4)
    {
        Entry entry;
        entry.entryType = type;
        entry.path = path;
        entry.name = path.section(u'/', -1);
        entry.size = size;
        return entry;
    }

    /// An event of the core: "name" and then key, value, key, value… as texts.
    static QJsonObject event(std::initializer_list<std::pair<const char *, QString>> fields)
    {
        QJsonObject object;
        for (const auto &[key, value] : fields)
            object.insert(QLatin1StringView(key), value);
        return object;
    }
    static QString n(qint64 number) { return QString::number(number); }

    /// The answer of a finished "job_done": true asks for both panes to be read again.
    std::optional<bool> done(const QJsonObject &evt)
    {
        const QFuture<std::optional<bool>> answer = jobs().jobDone(evt);
        settle();
        return answer.isFinished() ? answer.result() : std::nullopt;
    }

    /// A transfer row the panes started, with the core's id `id`.
    int transfer(int id, bool isRemote = false, qint64 size = 100)
    {
        calls->coreJobIds = {id};
        return jobs().addTransferJob(fileEntry(u"/src/f%1"_s.arg(id), size), isRemote);
    }
};
