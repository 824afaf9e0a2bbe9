/*
 * Builds the state of the peer tabs once, in the constructor: first which tabs are enabled, then
 * the stored visibility, order and current tab. The enabled flags have to come first, because the
 * final choice of the current tab depends on them. Each stored layout option is parsed in its own
 * try block, so an unreadable one does not stop the next.
 */
#include "PeerTabModel.h"

#include <algorithm>

#include <QJsonArray>

#include "QuorvaneFlagOps.h"
#include "binding/PlatformFFI.h"
#include "common/JsonText.h"
#include "common/Logging.h"
#include "models/window/ModelContext.h"

using namespace Qt::StringLiterals;

PeerTabModel::PeerTabModel(ModelContext &context, QObject *parent)
    : QObject(parent)
{
    loadEnabled(context);
    loadLayout(context);
}

void PeerTabModel::loadEnabled(ModelContext &context)
{
    try {
        QuorvaneFlagOps &flags = context.platformFFI().flagOps();
        const bool noAccount = flags.isDisableAccount();
        m_enabled[kDiscoveredTab]
            = context.options().localOption(u"disable-discovery-panel"_s) != u"Y"_s;
        // Both tabs need an account, so disabling accounts turns them off whatever their own flags
        // say.
        m_enabled[kAddressBookTab] = !flags.isDisableAb() && !noAccount;
        m_enabled[kGroupTab] = !flags.isDisableGroupPanel() && !noAccount;
    } catch (const std::exception &error) {
        qCWarning(lcApp) << "peer tabs:" << error.what();
    }
}

void PeerTabModel::loadLayout(ModelContext &context)
{
    AppOptions &options = context.options();
    try {
        const QString text = options.localUiOption(u"peer-tab-visible"_s);
        if (!text.isEmpty()) {
            const QJsonArray flags = jsonArrayFromText(text);
            // A list of another length is ignored whole. In one of the right length an entry that
            // is no boolean keeps its default: [true, false, 1, true, true] hides tab 1 alone.
            if (flags.size() == kTabCount) {
                for (int i = 0; i < kTabCount; ++i) {
                    if (flags.at(i).isBool())
                        m_visible[i] = flags.at(i).toBool();
                }
            }
        }
    } catch (const std::exception &error) {
        qCDebug(lcApp) << "failed to get peer tab visible list:" << error.what();
    }
    try {
        const QString text = options.localUiOption(u"peer-tab-order"_s);
        if (!text.isEmpty()) {
            const QJsonArray list = jsonArrayFromText(text);
            std::array<int, kTabCount> order {};
            bool whole = list.size() == kTabCount;
            for (int i = 0; whole && i < kTabCount; ++i) {
                const double value = list.at(i).toDouble(-1);
                whole = list.at(i).isDouble() && value == int(value);
                order[i] = int(value);
            }
            // Sorting a copy tests for a permutation: [2, 0, 1, 4, 3] sorts to 0 to 4 and is
            // taken, [0, 0, 1, 2, 3] is not. The entries later index the flag arrays, so they must
            // stay within 0 to 4.
            std::array<int, kTabCount> sorted = order;
            std::sort(sorted.begin(), sorted.end());
            if (whole && sorted == std::array<int, kTabCount> {0, 1, 2, 3, 4})
                m_order = order;
        }
    } catch (const std::exception &error) {
        qCDebug(lcApp) << "failed to get peer tab order list:" << error.what();
    }
    try {
        bool parsed = false;
        const int index = options.localUiOption(u"peer-tab-index"_s).toInt(&parsed);
        m_currentTab = parsed && index >= 0 && index < kTabCount ? index : 0;
    } catch (const std::exception &error) {
        qCDebug(lcApp) << "failed to get peer tab index:" << error.what();
    }
    // The stored tab may be hidden or disabled by now; the first shown tab in the stored order
    // then takes its place. With no tab shown the index stays as it is.
    const QList<int> shown = visibleEnabledOrderedIndexs();
    if (!shown.contains(m_currentTab) && !shown.isEmpty())
        m_currentTab = shown.first();
}

std::array<bool, PeerTabModel::kTabCount> PeerTabModel::isVisibleEnabled() const
{
    std::array<bool, kTabCount> result {};
    for (int i = 0; i < kTabCount; ++i)
        result[i] = m_visible[i] && m_enabled[i];
    return result;
}

QList<int> PeerTabModel::visibleEnabledOrderedIndexs() const
{
    const std::array<bool, kTabCount> shown = isVisibleEnabled();
    QList<int> result;
    for (const int index : m_order) {
        if (shown[index])
            result.append(index);
    }
    return result;
}

void PeerTabModel::setShiftDown(bool down)
{
    if (down == m_shiftDown)
        return;
    // Stored even while multi-selection is off, so isShiftDown reports it although no signal is
    // sent.
    m_shiftDown = down;
    if (m_multiSelection)
        Q_EMIT shiftDownChanged(down);
}
