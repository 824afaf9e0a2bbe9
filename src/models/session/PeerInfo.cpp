/*
 * Answers questions about the peer from its stored report, without changing it. The display
 * lookups share one index check but differ in what they do when it fails: one treats -1 as all
 * displays, one falls back to the first, and one gives nothing. The platform facts are read from
 * the JSON object on each call, and a missing key reads as false, 0 or an empty list.
 */
#include "PeerInfo.h"

#include <algorithm>
#include <cmath>

#include <QJsonArray>

using namespace Qt::StringLiterals;

QString Resolution::toString() const
{
    return u"Resolution(%1,%2)"_s.arg(width).arg(height);
}

// A native 1280 by 720 at scale 1.5 matches frames of 1920 by 1080. An unknown native size of -1
// stays negative and a virtual display's 0 stays 0, so neither matches frames of a real size.
bool PeerInfo::Display::isOriginalResolution() const
{
    const double factor = std::max(scale, 1.0);
    return width == int(std::round(originalWidth * factor))
        && height == int(std::round(originalHeight * factor));
}

QList<PeerInfo::Display> PeerInfo::getCurDisplays() const
{
    if (currentDisplay == -1)
        return displays;
    if (currentDisplay < 0 || currentDisplay >= displays.size())
        return {};
    return {displays[currentDisplay]};
}

// While all displays are shown the index is -1, so this gives the first display; cursorEmbedded
// then speaks for that one alone.
std::optional<PeerInfo::Display> PeerInfo::tryGetDisplay() const
{
    if (displays.isEmpty())
        return std::nullopt;
    if (currentDisplay >= 0 && currentDisplay < displays.size())
        return displays[currentDisplay];
    return displays.first();
}

bool PeerInfo::cursorEmbedded() const
{
    const std::optional<Display> display = tryGetDisplay();
    return display && display->cursorEmbedded;
}

std::optional<PeerInfo::Display> PeerInfo::tryGetDisplayIfNotAllDisplay(
    std::optional<int> index) const
{
    // Only a missing index falls back to the shown display. An explicit -1 is kept and gives
    // nothing.
    const int display = index.value_or(currentDisplay);
    if (displays.isEmpty() || display < 0 || display >= displays.size())
        return std::nullopt;
    return displays[display];
}

std::optional<QRect> PeerInfo::getDisplayRect(int index) const
{
    const std::optional<Display> display = tryGetDisplayIfNotAllDisplay(index);
    if (!display)
        return std::nullopt;
    return display->rect();
}

double PeerInfo::scaleOfDisplay(int index) const
{
    if (index < 0 || index >= displays.size() || displays[index].scale <= 1)
        return 1;
    return displays[index].scale;
}

bool PeerInfo::isWayland() const
{
    // Compared as JSON values, so only a real bool true counts, not the string "true" or the
    // number 1.
    return platformAdditions.value("is_wayland"_L1) == QJsonValue(true);
}

bool PeerInfo::isInstalled() const
{
    return platform != "Windows"_L1
        || platformAdditions.value("is_installed"_L1) == QJsonValue(true);
}

bool PeerInfo::isQuorvaneIdd() const
{
    return platformAdditions.value("idd_impl"_L1).toString() == "quorvane_idd"_L1;
}

bool PeerInfo::isAmyuniIdd() const
{
    return platformAdditions.value("idd_impl"_L1).toString() == "amyuni_idd"_L1;
}

QList<int> PeerInfo::quorvaneVirtualDisplays() const
{
    QList<int> list;
    // An entry that is not a whole number is kept as 0, so the list is as long as the array the
    // peer sent.
    for (const QJsonValue &value :
        platformAdditions.value("quorvane_virtual_displays"_L1).toArray())
        list.append(value.toInt());
    return list;
}

int PeerInfo::amyuniVirtualDisplayCount() const
{
    return platformAdditions.value("amyuni_virtual_displays"_L1).toInt();
}
