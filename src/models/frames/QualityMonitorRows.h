/// The six rows the quality monitor shows for a session's figures, labels untranslated, "-" for
/// a figure the core did not report. Plain functions; any thread.
#pragma once

#include <QList>
#include <QString>

struct QualityMonitorData;

struct QualityMonitorRow {
    QString label;
    QString value;
    bool highlighted = false; ///< drawn in green (the delay)

    bool operator==(const QualityMonitorRow &) const = default;
};

/// Speed, FPS, Delay (in ms; "0" while every display reports no frames), Target Bitrate (in kb),
/// Codec and Chroma.
QList<QualityMonitorRow> qualityMonitorRows(const QualityMonitorData &data);
