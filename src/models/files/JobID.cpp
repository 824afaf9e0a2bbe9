#include "JobID.h"

#include <algorithm>
#include <exception>

#include "common/InstanceRegistry.h"
#include "models/files/FilesLogging.h"
#include "models/window/ModelContext.h"

JobID::JobID(QObject *parent)
    : QObject(parent)
{
}

JobID &JobID::of(ModelContext &context)
{
    if (JobID *found = context.registry().find<JobID>())
        return *found;
    auto *made = new JobID(&context.registry());
    context.registry().put(made);
    return *made;
}

int JobID::next(const CoreSource &core)
{
    try {
        const int id = core();
        // The own count goes on above it: a later fallback never repeats the core's id.
        m_counter = std::max(m_counter, id);
        return id;
    } catch (const std::exception &error) {
        qCDebug(lcFiles) << "Failed to get transfer job id:" << error.what();
    } catch (...) {
        qCDebug(lcFiles) << "Failed to get transfer job id: unknown error";
    }
    return ++m_counter;
}
