/*
 * Creates, publishes and destroys the textures the core draws a session's displays into. For a
 * display in view a pixel-buffer and a GPU entry are made, and their ids go into a Control, from
 * which publish() picks the one to show. Registering hands the core an address or output for a
 * display, and registering 0 takes it back. Teardown therefore runs in order: tell the core, then
 * release the texture. Core calls that throw are logged here, so one failed texture does not stop
 * the others.
 */
#include "TextureModel.h"

#include "QuorvaneGeneralOps.h"
#include "QuorvaneMainOps.h"
#include "binding/PlatformFFI.h"
#include "common/Logging.h"
#include "models/frames/PixelbufferTexture.h"
#include "models/session/FFI.h"
#include "models/session/FfiModel.h"
#include "models/window/ModelContext.h"
#include "platform/GpuTextureRenderer.h"

using namespace Qt::StringLiterals;

namespace {

/// How many displays are in view: all while all are shown together, else the one shown (none
/// when it is not among the peer's displays).
qsizetype displaysInView(const PeerInfo &peer)
{
    if (peer.currentDisplay == -1)
        return peer.displays.size();
    return peer.currentDisplay >= 0 && peer.currentDisplay < peer.displays.size() ? 1 : 0;
}

} // namespace

// The session id is copied so that textures can still be unregistered once m_ffi has become null.
TextureModel::TextureModel(ModelContext &context, FFI &ffi)
    : QObject(&ffi)
    , m_context(context)
    , m_ffi(&ffi)
    , m_sessionId(ffi.sessionId())
{
}

TextureModel::~TextureModel()
{
    // The core may still be drawing into textures no page destroyed: it lets go of them first.
    destroyAll(true);
}

QString TextureModel::peerId() const
{
    return m_ffi ? m_ffi->id() : QString();
}

// Creates the entry on first use, with all ids at -1 and the pixel-buffer kind selected.
TextureModel::Control &TextureModel::controlOf(int display)
{
    return m_controls[display];
}

const TextureModel::Control &TextureModel::ensureControl(int display)
{
    return controlOf(display);
}

// Returns a copy and, unlike ensureControl(), adds no entry for an unknown display.
std::optional<TextureModel::Control> TextureModel::control(int display) const
{
    const auto it = m_controls.find(display);
    return it == m_controls.end() ? std::nullopt : std::optional(it->second);
}

// Recomputes the visible id after a change to either id or to the kind. With pixel-buffer id 3,
// GPU id 7 and the GPU kind off, 3 is shown; a new GPU id then signals nothing until the kind
// switches.
void TextureModel::publish(int display, Control &control)
{
    const int shown = control.isGpuTexture ? control.gpuTextureId : control.rgbaTextureId;
    if (shown == control.textureId)
        return;
    // Stored before the signal, so a listener that asks for the control already reads the new id.
    control.textureId = shown;
    Q_EMIT textureIdChanged(display, shown);
}

void TextureModel::setRgbaTextureId(int display, int id)
{
    Control &control = controlOf(display);
    control.rgbaTextureId = id;
    publish(display, control);
}

void TextureModel::setGpuTextureId(int display, int id)
{
    Control &control = controlOf(display);
    control.gpuTextureId = id;
    publish(display, control);
}

void TextureModel::applyTextureType(int display, bool isGpuTexture)
{
    Control &control = controlOf(display);
    control.isGpuTexture = isGpuTexture;
    publish(display, control);
}

void TextureModel::setTextureType(int display, bool isGpuTexture)
{
    qCDebug(lcSession).nospace() << "setTextureType: display=" << display
                                 << ", isGpuTexture=" << isGpuTexture;
    applyTextureType(display, isGpuTexture);
    if (!m_ffi)
        return;
    // A peer that serves one window per display draws each display on its own; an older one
    // switches the kind of the display this window shows as well. Peers are taken for the
    // older kind until they report otherwise.
    const int shown = m_ffi->ffiModel().currentDisplay();
    // The shown display was just switched above, so a second pass would change nothing.
    if (shown == display)
        return;
    qCDebug(lcSession).nospace() << "setTextureType: currentDisplay=" << shown
                                 << ", isGpuTexture=" << isGpuTexture;
    applyTextureType(shown, isGpuTexture);
}

const PixelbufferTexture *TextureModel::pixelbufferTexture(int textureId) const
{
    for (const auto &[display, entry] : m_pixelbufferTextures) {
        // A destroyed entry keeps its id but has no renderer, so both are tested.
        if (entry->renderer && entry->textureId == textureId)
            return entry->renderer.get();
    }
    return nullptr;
}

void TextureModel::updateCurrentDisplay(int display)
{
    if (!m_ffi)
        return;
    const PeerInfo &peer = m_ffi->ffiModel().peerInfo();
    if (display == -1) {
        for (qsizetype i = 0, n = displaysInView(peer); i < n; ++i)
            createTextures(int(i));
        return;
    }
    // Creation comes first and leaves existing textures alone, so choosing the display already
    // shown does not interrupt its picture.
    createTextures(display);
    for (qsizetype i = 0; i < peer.displays.size(); ++i) {
        if (i != display)
            removeTextures(int(i));
    }
}

// An entry's presence in the map, not its success, marks the work as done: a display whose
// creation failed is not tried again until removeTextures() drops the entry.
void TextureModel::createTextures(int display)
{
    if (!m_pixelbufferTextures.contains(display)) {
        auto &entry = m_pixelbufferTextures[display] = std::make_unique<PixelbufferEntry>();
        entry->display = display;
        createPixelbufferTexture(*entry);
    }
    if (!m_gpuTextures.contains(display)) {
        auto &entry = m_gpuTextures[display] = std::make_unique<GpuEntry>();
        try {
            // If the question throws, the flag stays false and the display makes do with its
            // pixel-buffer texture.
            entry->supported = m_context.platformFFI().mainOps().mainHasGpuTextureRender();
        } catch (const std::exception &error) {
            qCWarning(lcSession) << "Failed to ask for gpu textures:" << error.what();
        }
        entry->display = display;
        createGpuTexture(*entry);
    }
}

void TextureModel::createPixelbufferTexture(PixelbufferEntry &entry)
{
    try {
        // On failure the key stays -1, which is what makes destroy() skip this entry.
        entry.textureKey = m_context.platformFFI().generalOps().getNextTextureKey();
    } catch (const std::exception &error) {
        qCWarning(lcSession) << "Failed to create pixelbuffer texture:" << error.what();
        return;
    }
    entry.sessionId = m_sessionId;
    // Ids count up from 1 and are not reused within this model, so an old id held by a view cannot
    // match a newer texture.
    entry.textureId = m_nextTextureId++;
    entry.renderer = std::make_unique<PixelbufferTexture>(entry.textureKey, entry.textureId);
    // Copied so that the connection below holds a plain number and not a reference into the entry.
    const int display = entry.display;
    connect(entry.renderer.get(), &PixelbufferTexture::frameAvailable, this,
        [this, display] { Q_EMIT frameAvailable(display); });
    // Published before the core gets the address, so views know the id by the time the first frame
    // can arrive.
    setRgbaTextureId(display, entry.textureId);
    const quint64 pointer = entry.renderer->nativePointer();
    try {
        m_context.platformFFI().registerPixelbufferTexture(m_sessionId, display, pointer);
    } catch (const std::exception &error) {
        qCWarning(lcSession) << "Failed to register pixelbuffer texture:" << error.what();
        return;
    }
    qCDebug(lcSession).nospace().noquote()
        << "create pixelbuffer texture: peerId: " << peerId() << " display:" << display
        << ", textureId:" << entry.textureId << ", texturePtr:" << Qt::hex << pointer;
}

void TextureModel::createGpuTexture(GpuEntry &entry)
{
    if (!entry.supported)
        return;
    entry.sessionId = m_sessionId;
    entry.renderer = GpuTextureRenderer::create();
    try {
        entry.rendererId = entry.renderer->registerTexture();
    } catch (const std::exception &error) {
        qCWarning(lcSession) << "Failed to register gpu texture:" << error.what();
        return;
    }
    // Until this line the id is -1, so an entry whose registration threw is passed over by
    // destroy().
    entry.textureId = int(*entry.rendererId);
    setGpuTextureId(entry.display, entry.textureId);
    entry.output = entry.renderer->output(*entry.rendererId);
    // An output of 0 must not reach registerGpuTexture(), where 0 means unregister.
    if (entry.output == 0)
        return;
    try {
        m_context.platformFFI().registerGpuTexture(m_sessionId, entry.display, entry.output);
    } catch (const std::exception &error) {
        qCWarning(lcSession) << "Failed to register gpu texture:" << error.what();
        return;
    }
    qCDebug(lcSession).nospace().noquote()
        << "create gpu texture: peerId: " << peerId() << " display:" << entry.display
        << ", textureId:" << entry.textureId << ", output:" << Qt::hex << entry.output;
}

void TextureModel::removeTextures(int display)
{
    // Dropped without a signal; a later createTextures() for this display starts again from a
    // fresh Control.
    m_controls.erase(display);
    if (const auto it = m_pixelbufferTextures.find(display); it != m_pixelbufferTextures.end()) {
        // Destroyed before the erase, because destroy() needs the entry's session id and display
        // to tell the core.
        destroy(*it->second, true);
        m_pixelbufferTextures.erase(it);
    }
    if (const auto it = m_gpuTextures.find(display); it != m_gpuTextures.end()) {
        destroy(*it->second, true);
        m_gpuTextures.erase(it);
    }
}

void TextureModel::destroy(PixelbufferEntry &entry, bool unregisterTexture)
{
    // Skips an entry that was never set up or is already torn down, so a page's dispose followed
    // by the destructor does the work once. The `destroying` flag stops a nested call while the
    // core is being told.
    if (entry.destroying || entry.textureKey == -1 || !entry.sessionId)
        return;
    entry.destroying = true;
    bool released = false;
    if (unregisterTexture) {
        // Synchronous: when it returns the core has stopped drawing into the texture for good.
        try {
            m_context.platformFFI().registerPixelbufferTexture(*entry.sessionId, entry.display, 0);
            released = true;
        } catch (const std::exception &error) {
            qCWarning(lcSession) << "Failed to unregister pixelbuffer texture:" << error.what();
        }
    }
    // `released` is true only if the core was asked and did not throw. When the tab moved to
    // another window nothing was asked, so close() keeps the native record valid.
    if (entry.renderer)
        entry.renderer->close(released);
    entry.renderer.reset();
    // Marks the entry as torn down for the guard at the top.
    entry.textureKey = -1;
    entry.destroying = false;
    qCDebug(lcSession).nospace().noquote()
        << "destroy pixelbuffer texture: peerId: " << peerId() << " display:" << entry.display
        << ", textureId:" << entry.textureId;
}

void TextureModel::destroy(GpuEntry &entry, bool unregisterTexture)
{
    if (entry.destroying || !entry.supported || !entry.sessionId || entry.textureId == -1)
        return;
    entry.destroying = true;
    if (unregisterTexture) {
        try {
            m_context.platformFFI().registerGpuTexture(*entry.sessionId, entry.display, 0);
        } catch (const std::exception &error) {
            qCWarning(lcSession) << "Failed to unregister gpu texture:" << error.what();
        }
    }
    if (entry.renderer && entry.rendererId)
        entry.renderer->unregisterTexture(*entry.rendererId);
    qCDebug(lcSession).nospace().noquote()
        << "destroy gpu texture: peerId: " << peerId() << " display:" << entry.display
        << ", textureId:" << entry.textureId << ", output:" << Qt::hex << entry.output;
    // Set after the log line that prints it; from here on the guard skips this entry. The renderer
    // object itself lives until the entry is erased.
    entry.textureId = -1;
    entry.destroying = false;
}

// Leaves the emptied entries in their maps; removeTextures() is what erases them.
void TextureModel::destroyAll(bool unregisterTexture)
{
    for (auto &[display, entry] : m_pixelbufferTextures)
        destroy(*entry, unregisterTexture);
    for (auto &[display, entry] : m_gpuTextures)
        destroy(*entry, unregisterTexture);
}
