/*
 * Builds the section list by appending in menu order, so moving an append moves the section. The
 * two closing rules compare the chosen style with the current one: going to "custom" from another
 * style, or to or from "scrolledge", keeps the menu open because sections() then adds or drops a
 * row.
 */
#include "DisplayMenuSections.h"

using namespace Qt::StringLiterals;

namespace displaymenu {

namespace {

const QString kCustom = u"custom"_s;
const QString kOriginal = u"original"_s;
const QString kScrollEdge = u"scrolledge"_s;

void addPrivacyMode(QList<Section> &list, const Facts &facts)
{
    const bool on = !facts.privacyModeState.isEmpty();
    // Privacy mode that is on stays reachable even when support or control went away.
    if (!(facts.peerSupportsPrivacyMode || on) || !(facts.keyboard || on))
        return;
    // Zero entries add nothing, even while the mode is on.
    if (facts.privacyModeEntries == 1)
        list.append(Section::privacyMode);
    else if (facts.privacyModeEntries > 1)
        list.append(Section::privacyModeSubmenu);
}

} // namespace

QList<Section> sections(const Facts &facts)
{
    QList<Section> list {Section::adjustWindow, Section::viewStyle};
    const bool custom = facts.viewStyle == kCustom;
    list.append(custom ? Section::customScale : Section::viewStyleDivider);
    // For "adaptive", or a style not read yet, both scroll sections stay out. With "custom" and
    // "scrolledge" the list starts adjustWindow, viewStyle, customScale, scrollStyle,
    // edgeThickness, imageQuality.
    if (custom || facts.viewStyle == kOriginal) {
        list.append(Section::scrollStyle);
        if (facts.scrollStyle == kScrollEdge)
            list.append(Section::edgeThickness);
    }
    list.append(Section::imageQuality);
    if (facts.codecEntries)
        list.append(Section::codec);
    if (facts.remoteControl) {
        list.append(Section::resolution);
        if (facts.virtualDisplayMenu)
            list.append(Section::virtualDisplay);
        if (facts.cursorEntries)
            list.append(Section::cursorToggles);
    }
    list.append(Section::divider);
    if (facts.toggleEntries)
        list.append(Section::toggles);
    if (facts.remoteControl)
        addPrivacyMode(list, facts);
    return list;
}

bool viewStyleClosesMenu(const QString &value, const QString &current)
{
    return value != kCustom || current == kCustom;
}

bool scrollStyleClosesMenu(const QString &value, const QString &current)
{
    return value != kScrollEdge && current != kScrollEdge;
}

} // namespace displaymenu
