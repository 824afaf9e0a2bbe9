/// One row of a file-transfer session's job table: a transfer or a deletion as the core's job
/// events report it, with the texts the job list shows of it. A plain value; GUI thread.
#pragma once

#include <QString>

#include "models/files/JobState.h"

class ModelContext;

struct JobProgress {
    /// Markers of `err`: cancelled by the user, the file was skipped.
    static constexpr char kCancelMarker[] = "cancel";
    static constexpr char kSkippedMarker[] = "skipped";

    JobType type = JobType::transfer;
    JobState state = JobState::none;
    /// Set by every progress, done, error or status update: files then count from 1.
    bool hasProgress = false;
    int id = 0;
    /// The file the job works on, from 0.
    int fileNum = 0;
    /// Bytes a second, as the core last reported.
    double speed = 0;
    qint64 finishedSize = 0;
    qint64 totalSize = 0;
    int numEntries = 0;
    /// A transfer: the source is on the peer (a download). A deletion: the entry is there.
    bool isRemote = false;
    /// The source path (a deletion's entry); the list shows it as the job's name.
    QString path;
    /// The last error text, or a marker.
    QString err;

    bool isCancelled() const { return err == QLatin1StringView(kCancelMarker); }
    bool isSkipped() const { return err == QLatin1StringView(kSkippedMarker); }
    /// Done or failed: the job will not move any more.
    bool hasEnded() const { return state == JobState::done || state == JobState::error; }
    /// The bytes done as shown: all of them once the job is done.
    qint64 shownFinishedSize() const;

    /// "42%"; "0%" while the total is unknown.
    QString percentText() const;
    /// The state as the list shows it: "Cancel" or "Skipped" where a marker says so.
    QString display(ModelContext &context) const;
    /// The status line: state, files, sizes; an error's own text after "Error".
    QString getStatus(ModelContext &context) const;
};
