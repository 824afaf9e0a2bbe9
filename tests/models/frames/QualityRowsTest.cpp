// The quality monitor's rows: every figure or a dash, and the delay's special cases.

#include <gtest/gtest.h>

#include "models/frames/QualityMonitorModel.h"
#include "models/frames/QualityMonitorRows.h"

using namespace Qt::StringLiterals;

TEST(QualityRows, EveryFigureShowsOrADash)
{
    QualityMonitorData none;
    // Unknown figures still produce rows, and a row with a unit keeps it after the dash. The fps
    // is unknown here as well, yet the delay reads "-ms" and not "0ms": a missing delay comes
    // before the fps rule tested below.
    const QList<QualityMonitorRow> empty = qualityMonitorRows(none);
    QStringList labels;
    QStringList values;
    for (const QualityMonitorRow &row : empty) {
        labels << row.label;
        values << row.value;
    }
    EXPECT_EQ(labels,
        (QStringList {
            u"Speed"_s, u"FPS"_s, u"Delay"_s, u"Target Bitrate"_s, u"Codec"_s, u"Chroma"_s}));
    EXPECT_EQ(values, (QStringList {u"-"_s, u"-"_s, u"-ms"_s, u"-kb"_s, u"-"_s, u"-"_s}));
    EXPECT_TRUE(empty[2].highlighted);

    QualityMonitorData full {u"1.2MB/s"_s, u"30"_s, u"45"_s, u"2000"_s, u"H264"_s, u"4:2:0"_s};
    EXPECT_EQ(qualityMonitorRows(full)[2].value, u"45ms"_s);
    EXPECT_EQ(qualityMonitorRows(full)[3].value, u"2000kb"_s);
    // The known delay of 45 is shown only if some display has frames. Unknown fps or zeros
    // throughout, "00" included, give 0ms; in "10 0" one display is enough.
    const std::pair<std::optional<QString>, const char *> delays[]
        = {{u"0"_s, "0ms"}, {u"0 0 00"_s, "0ms"}, {std::nullopt, "0ms"}, {u"10 0"_s, "45ms"}};
    for (const auto &[fps, shown] : delays) {
        SCOPED_TRACE(shown);
        full.fps = fps;
        EXPECT_EQ(qualityMonitorRows(full)[2].value, QString::fromLatin1(shown));
    }
}
