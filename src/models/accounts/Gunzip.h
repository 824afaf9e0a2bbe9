#pragma once

#include <QByteArray>

/// The bytes a gzip stream packs; throws std::runtime_error for a broken stream or one that
/// unpacks beyond the largest answer the HTTP helper takes.
QByteArray gunzip(const QByteArray &packed);
