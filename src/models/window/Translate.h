#pragma once

#include <QString>

class ModelContext;
class PlatformFFI;

/// The text to show for a text key, in the system's locale, translated by the core. A text
/// that begins "Failed to" and contains ": " is translated piece by piece (split at every
/// ": ") and joined again, so an error text with a detail reads in the user's language.
QString translate(PlatformFFI &ffi, const QString &text);
/// The same, through the window's context.
QString translate(ModelContext &context, const QString &text);
