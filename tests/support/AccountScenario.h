/// Routes for a FakeAccountServer from a scenario file, so that a run of the program under Xvfb
/// or a benchmark can script the account server without code:
///
///     {"routes": [
///       {"method": "POST", "path": "/api/currentUser",
///        "answers": [{"status": 200, "json": {"name": "ann"}}, {"status": 401}]},
///       {"method": "POST", "path": "/api/logout", "answer": {"silent": true}},
///       {"method": "GET", "path": "/api/peers", "pages": {"total": 250, "item": {"id": "p{n}"}}}
///     ]}
///
/// An answer has "status" (200), "reason", "headers" (an object of texts), a body as "json" (any
/// value, written compactly in its key order) or "body" (a text), "delayMs", "silent" and
/// "declaredLength". The answers are taken in turn, the last one repeating. A paged list writes
/// "item" for each index, with "{n}" in its texts replaced by the index from 1.
#pragma once

#include <QByteArray>

class FakeAccountServer;

/// Adds the scenario's routes; throws std::invalid_argument naming what is malformed.
void loadAccountScenario(FakeAccountServer &server, const QByteArray &scenario);
