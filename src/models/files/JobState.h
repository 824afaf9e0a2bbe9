/// The kind and the state of a file job, shared by the job table of a file-transfer session and
/// the incoming-side file log of the connection manager.
#pragma once

#include <QString>

class ModelContext;

enum class JobType { transfer, deleteFile, deleteDir };

enum class JobState { none, inProgress, done, error, paused };

/// The state's display text, translated; a paused job shows none.
QString jobStateDisplay(ModelContext &context, JobState state);
