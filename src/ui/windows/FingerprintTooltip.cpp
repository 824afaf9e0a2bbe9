/*
 * Formats the fingerprint tooltip by cutting the fingerprint into fixed-length lines under the
 * connection text and label.
 */
#include "FingerprintTooltip.h"

#include <QStringList>

using namespace Qt::StringLiterals;

QString fingerprintLines(const QString &fingerprint)
{
    if (fingerprint.isEmpty())
        return u"N/A"_s;
    QStringList lines;
    // 64 characters give lines of 40 and 24, since mid() stops at the end.
    for (qsizetype at = 0; at < fingerprint.size(); at += kFingerprintLineLength)
        lines.append(fingerprint.mid(at, kFingerprintLineLength));
    return lines.join(u'\n');
}

QString securityTooltip(
    const QString &connectionText, const QString &fingerprintLabel, const QString &fingerprint)
{
    return connectionText + u'\n' + fingerprintLabel + u":\n"_s + fingerprintLines(fingerprint);
}
