#pragma once

#include <QLatin1StringView>

/// Marks a step whose model this build does not have yet (`target`, as "CursorModel.clear"):
/// writes one debug line naming it and `what` asked for it, and does nothing else. Each call
/// is a place where that model is wired in once it exists.
void awaitingModel(QLatin1StringView target, QLatin1StringView what);
