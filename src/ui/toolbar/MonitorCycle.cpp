/*
 * Works out the shown display, its label and the next one in turn, and reports through changed()
 * when they may differ. The shown display comes from a registry state where there is one,
 * otherwise from the session's model. As such states can appear after construction, each model
 * signal looks them up again before changed() is emitted.
 */
#include "MonitorCycle.h"

#include "common/Observable.h"
#include "models/display/MonitorSwitch.h"
#include "models/session/FFI.h"
#include "models/session/FfiModel.h"
#include "models/session/SharedStates.h"
#include "models/window/ModelContext.h"
#include "models/window/Translate.h"

using namespace Qt::StringLiterals;

MonitorCycle::MonitorCycle(const QString &peerId, FFI &ffi, QObject *parent)
    : QObject(parent)
    , m_peerId(peerId)
    , m_ffi(&ffi)
{
    FfiModel &model = ffi.ffiModel();
    const auto onChange = [this] {
        watchStates();
        Q_EMIT changed();
    };
    connect(&model, &FfiModel::peerInfoChanged, this, onChange);
    connect(&model, &FfiModel::currentDisplayChanged, this, onChange);
    watchStates();
}

std::optional<int> MonitorCycle::nextDisplay(int current, int total)
{
    if (total <= 1)
        return std::nullopt;
    const int from = current >= 0 && current < total ? current : -1;
    // Wraps round after the last display: with 3 displays, 2 leads to 0. A current value out of
    // range counts as -1 and so leads to display 0.
    return ((from + 1) % total + total) % total;
}

FFI *MonitorCycle::ffi() const
{
    return m_ffi;
}

int MonitorCycle::total() const
{
    return m_ffi ? m_ffi->ffiModel().peerInfo().displaysCount() : 0;
}

int MonitorCycle::current() const
{
    if (!m_ffi)
        return 0;
    if (const ObservableInt *state
        = CurrentDisplayState::find(m_ffi->context().registry(), m_peerId))
        return state->value();
    return m_ffi->ffiModel().currentDisplay();
}

bool MonitorCycle::inRange() const
{
    const int shown = current();
    return shown >= 0 && shown < total();
}

QString MonitorCycle::label() const
{
    // Displays count from 0 but are labelled from 1.
    return inRange() ? QString::number(current() + 1) : u"*"_s;
}

QString MonitorCycle::tooltip() const
{
    if (!m_ffi)
        return {};
    return translate(m_ffi->context(), u"Switch display"_s) + u" ("_s + label() + u'/'
        + QString::number(total()) + u')';
}

bool MonitorCycle::switchAllowed() const
{
    return m_ffi && displaySwitchAllowed(*m_ffi);
}

void MonitorCycle::next()
{
    if (!m_ffi)
        return;
    if (const std::optional<int> display = nextDisplay(current(), total()))
        openMonitorAsChosen(*m_ffi, *display, false);
}

void MonitorCycle::watchStates()
{
    if (!m_ffi)
        return;
    InstanceRegistry &registry = m_ffi->context().registry();
    const auto watch = [this](QPointer<QObject> &watched, auto *state) {
        // Runs at every model signal, so a state already watched is skipped; connecting it again
        // would emit changed() twice per change. If no state is found, the earlier watch stays.
        if (!state || watched == state)
            return;
        // Drops the replaced state's connection, so that only the current one reports.
        if (watched)
            disconnect(watched, nullptr, this, nullptr);
        watched = state;
        connect(state, &std::remove_pointer_t<decltype(state)>::valueChanged, this,
            &MonitorCycle::changed);
    };
    watch(m_watchedDisplay, CurrentDisplayState::find(registry, m_peerId));
    watch(m_watchedPrivacy, PrivacyModeState::find(registry, m_peerId));
}
