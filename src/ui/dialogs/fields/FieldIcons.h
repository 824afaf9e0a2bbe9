/// The small icons of dialog fields and titles, drawn in one colour: a lock, an account, an
/// open and a crossed-out eye, an information sign and a warning triangle.
#pragma once

#include <QColor>
#include <QIcon>

enum class FieldIcon { lock, account, eyeOpen, eyeClosed, info, warning, close, done };

QIcon fieldIcon(FieldIcon kind, const QColor &color);
