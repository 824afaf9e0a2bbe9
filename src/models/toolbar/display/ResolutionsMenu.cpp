/*
 * Builds the resolution entries from the peer's display state and turns a chosen entry into a
 * change request to the core. build() first reads this machine's size into m_localResolution;
 * bestFit() and fitsLocal() work from that member, so chooseFitLocal() does nothing until a build
 * has found a size. The choice methods lead to changeResolution(), which hands over to
 * fitAfterChange() once the request has finished. The display's size is divided by its scale
 * before it is compared with a choice.
 */
#include "ResolutionsMenu.h"

#include <QJsonDocument>
#include <QJsonObject>

#include "QuorvaneMainOps.h"
#include "QuorvaneSessionOps.h"
#include "binding/PlatformFFI.h"
#include "common/Async.h"
#include "common/Clock.h"
#include "common/Logging.h"
#include "models/display/ScreenAdjustor.h"
#include "models/services/WindowServices.h"
#include "models/session/FFI.h"
#include "models/session/FfiModel.h"
#include "models/toolbar/display/CustomResolution.h"
#include "models/window/ModelContext.h"
#include "models/window/StateGlobal.h"
#include "models/window/Translate.h"

using namespace Qt::StringLiterals;

namespace {

constexpr std::chrono::milliseconds kRefusalToast {3000};

QString sizeText(QSize size)
{
    return customresolution::sizeText(size.width(), size.height());
}

} // namespace

ResolutionsMenu::ResolutionsMenu(FFI &ffi, const QString &peerId, ScreenAdjustor *adjustor,
    std::function<std::optional<QSize>()> localScreenSize, QObject *parent)
    : QObject(parent)
    , m_ffi(&ffi)
    , m_peerId(peerId)
    , m_adjustor(adjustor)
    , m_localScreenSize(std::move(localScreenSize))
{
}

void ResolutionsMenu::readLocalResolution()
{
    // Clears the size of an earlier build first, so a failed read leaves no size instead of an
    // outdated one.
    m_localResolution.reset();
    PlatformFFI &platform = m_ffi->context().platformFFI();
    if (platform.mainOps().mainCurrentIsWayland()) {
        if (m_localScreenSize)
            m_localResolution = m_localScreenSize();
        if (!m_localResolution)
            qCDebug(lcSession) << "Failed to get local resolution on Wayland: no screen";
        return;
    }
    // The core describes the main display as JSON text; {"w":1920,"h":1080} gives 1920 × 1080.
    const QString text = platform.mainOps().mainGetMainDisplay();
    if (text.isEmpty())
        return;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    const QJsonObject display = document.object();
    if (!document.isObject()) {
        qCDebug(lcSession).noquote() << "Failed to decode" << text << "," << error.errorString();
        return;
    }
    // A missing or non-numeric side leaves the size unset as a whole, never half filled.
    if (display.value("w"_L1).isDouble() && display.value("h"_L1).isDouble())
        m_localResolution = QSize(display.value("w"_L1).toInt(), display.value("h"_L1).toInt());
}

ResolutionsMenu::Entries ResolutionsMenu::build()
{
    Entries entries;
    if (!m_ffi)
        return entries;
    const FfiModel &model = m_ffi->ffiModel();
    const PeerInfo &pi = model.peerInfo();
    const bool virtualDisplay = model.isVirtualDisplayResolution();
    // A single supported size leaves nothing to choose, so at least two are needed unless the
    // display is virtual and takes custom sizes. An index of -1 means that no single display is
    // shown to change.
    entries.visible = model.peerPermissions().keyboard()
        && (virtualDisplay || pi.resolutions.size() > 1) && pi.currentDisplay != -1;
    if (!entries.visible)
        return entries;
    // Has to come before fitsLocal() below, which depends on the size read here.
    readLocalResolution();
    entries.groupValue = groupValue();
    // The original size is offered only when it is known, differs from the present one and is in
    // the peer's list.
    if (const auto display = pi.tryGetDisplayIfNotAllDisplay();
        display && model.isOriginalResolutionSet() && !model.isOriginalResolution()) {
        const Resolution original {display->originalWidth, display->originalHeight};
        if (pi.resolutions.contains(original))
            entries.original = QSize(original.width, original.height);
    }
    if (!fitsLocal())
        entries.fitLocal = m_localResolution.value_or(QSize(0, 0));
    entries.custom = virtualDisplay;
    entries.customStart = scaledSize().value_or(QSize());
    for (const Resolution &resolution : pi.resolutions)
        entries.sizes.append(customresolution::sizeText(resolution.width, resolution.height));
    return entries;
}

std::optional<QSize> ResolutionsMenu::scaledSize() const
{
    const FfiModel &model = m_ffi->ffiModel();
    const std::optional<QRect> rect = model.rect();
    if (!rect)
        return std::nullopt;
    // A rectangle of 3840 × 2160 at scale 2 gives 1920 × 1080; the casts drop any fraction.
    const double scale = model.peerInfo().scaleOfDisplay(model.currentDisplay());
    return QSize(int(rect->width() / scale), int(rect->height() / scale));
}

QString ResolutionsMenu::groupValue() const
{
    const FfiModel &model = m_ffi->ffiModel();
    const std::optional<QString> remembered
        = m_ffi->context().stateGlobal().getLastResolutionGroupValue(
            m_peerId, model.currentDisplay());
    // Only "custom" is taken from the remembered choice, because a custom size cannot be told from
    // a listed one by its numbers. Otherwise the selection follows the size the display really
    // has, so a size that was chosen but not reached is not shown as selected.
    if (remembered == kCustom)
        return kCustom;
    return sizeText(scaledSize().value_or(QSize(0, 0)));
}

std::optional<QSize> ResolutionsMenu::bestFit() const
{
    if (!m_localResolution)
        return std::nullopt;
    const FfiModel &model = m_ffi->ffiModel();
    // A virtual display is not bound to the peer's list, so this machine's size is taken as it is;
    // other displays need an exact match in the list.
    if (model.isVirtualDisplayResolution())
        return m_localResolution;
    const Resolution local {m_localResolution->width(), m_localResolution->height()};
    if (model.peerInfo().resolutions.contains(local))
        return m_localResolution;
    return std::nullopt;
}

// Also true when there is no best fit, so build() leaves the entry out both when the peer cannot
// take this size and when it already has it.
bool ResolutionsMenu::fitsLocal() const
{
    const std::optional<QSize> best = bestFit();
    return !best || best == scaledSize();
}

QFuture<void> ResolutionsMenu::onChanged(
    const std::optional<QString> &value, const QString &customWidth, const QString &customHeight)
{
    if (!m_ffi)
        return async::done();
    const int display = m_ffi->ffiModel().currentDisplay();
    if (display == -1)
        return async::done();
    // Stored before any check, so a refused custom size still leaves "custom" selected at the next
    // build.
    m_ffi->context().stateGlobal().setLastResolutionGroupValue(m_peerId, display, value);
    if (!value)
        return async::done();
    std::optional<QSize> size;
    if (*value == kCustom) {
        const customresolution::Check checked = customresolution::check(customWidth, customHeight);
        if (!checked.refusal.isEmpty()) {
            const QString message = translate(m_ffi->context(), checked.refusal);
            m_ffi->context().windowServices().showSessionToast(
                message, WindowServices::ToastStyle::error, kRefusalToast);
            Q_EMIT refused(message);
        }
        size = checked.size;
    } else {
        // Reads back the size texts that build() put into the entries.
        size = customresolution::parseSizeText(*value);
    }
    // A choice without a size, or with the size the display already has, sends no request.
    if (!size || size == scaledSize())
        return async::done();
    return changeResolution(*size);
}

// Leaves the remembered group value alone; only onChanged() writes it.
QFuture<void> ResolutionsMenu::chooseOriginal()
{
    if (!m_ffi)
        return async::done();
    const auto display = m_ffi->ffiModel().peerInfo().tryGetDisplayIfNotAllDisplay();
    if (!display)
        return async::done();
    return changeResolution(QSize(display->originalWidth, display->originalHeight));
}

QFuture<void> ResolutionsMenu::chooseFitLocal()
{
    if (!m_ffi)
        return async::done();
    const std::optional<QSize> best = bestFit();
    return best ? changeResolution(*best) : async::done();
}

QFuture<void> ResolutionsMenu::changeResolution(QSize size)
{
    if (!m_ffi)
        return async::done();
    const int display = m_ffi->ffiModel().currentDisplay();
    if (display == -1)
        return async::done();
    const QFuture<void> sent = m_ffi->sessionOps().sessionChangeResolution(
        m_ffi->sessionId(), display, size.width(), size.height());
    // The fit is scheduled after the request has finished, so kFitDelay counts from that moment
    // and not from the click.
    return async::then(sent, this, [this, size] { fitAfterChange(size); });
}

void ResolutionsMenu::fitAfterChange(QSize requested)
{
    // Guarded by the adjustor, not by this menu: the check runs even when the menu closed.
    ScreenAdjustor *adjustor = m_adjustor;
    if (!adjustor || !m_ffi)
        return;
    // The delayed steps capture the adjustor and a weak session pointer but no member of this
    // menu, which may be gone by then.
    const QPointer<FFI> ffi = m_ffi;
    m_ffi->context().clock().singleShot(kFitDelay, adjustor, [adjustor, ffi, requested] {
        if (!ffi)
            return;
        const std::optional<QRect> rect = ffi->ffiModel().rect();
        // If the peer settled on another size or has not changed yet, the window stays as it is;
        // there is no second try.
        if (!rect || rect->size() != requested)
            return;
        async::then(adjustor->isWindowCanBeAdjusted(), adjustor, [adjustor, ffi](bool can) {
            // The session is tested again because it can end while the adjustor's answer is
            // awaited. An unknown maximized state stops the fit too, since only a definite false
            // passes.
            if (!can || !ffi || ffi->context().stateGlobal().fullscreen()
                || adjustor->isWindowMaximized() != std::optional<bool>(false))
                return async::done();
            return adjustor->doAdjustWindow();
        });
    });
}
