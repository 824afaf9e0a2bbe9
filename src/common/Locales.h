#pragma once

#include <QLocale>
#include <QStringList>

/// The application's locales, as codes ("en-US", "zh-CN", "fr", …), in the order the language
/// choice offers them. "kz" and "vn" are used as written.
const QStringList &supportedLocales();
