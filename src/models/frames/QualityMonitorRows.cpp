/*
 * Formats the stored figures as the overlay's fixed list of labelled rows, adding units and a dash
 * for absent values.
 */
#include "QualityMonitorRows.h"

#include "models/frames/QualityMonitorModel.h"

using namespace Qt::StringLiterals;

namespace {

QString orDash(const std::optional<QString> &value)
{
    return value.value_or(u"-"_s);
}

QString delayShown(const QualityMonitorData &data)
{
    if (!data.delay)
        return u"-"_s;
    // Stripping blanks and zeros leaves nothing for "0 0" or an absent rate, so "0" is shown; "30
    // 0" leaves "3" and keeps the delay.
    QString fps = data.fps.value_or(QString());
    fps.remove(u' ');
    fps.remove(u'0');
    // Every display at 0 frames per second: nothing is delayed.
    return fps.isEmpty() ? u"0"_s : *data.delay;
}

} // namespace

QList<QualityMonitorRow> qualityMonitorRows(const QualityMonitorData &data)
{
    return {
        {u"Speed"_s, orDash(data.speed)},
        {u"FPS"_s, orDash(data.fps)},
        {u"Delay"_s, delayShown(data) + u"ms"_s, true},
        {u"Target Bitrate"_s, orDash(data.targetBitrate) + u"kb"_s},
        {u"Codec"_s, orDash(data.codecFormat)},
        {u"Chroma"_s, orDash(data.chroma)},
    };
}
