#include "models/files/JobState.h"

#include "models/window/Translate.h"

QString jobStateDisplay(ModelContext &context, JobState state)
{
    switch (state) {
    case JobState::none:
        return translate(context, QStringLiteral("Waiting"));
    case JobState::inProgress:
        return translate(context, QStringLiteral("Transfer file"));
    case JobState::done:
        return translate(context, QStringLiteral("Finished"));
    case JobState::error:
        return translate(context, QStringLiteral("Error"));
    case JobState::paused:
        break;
    }
    return {};
}
