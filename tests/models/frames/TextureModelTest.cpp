// The textures a session's displays are drawn through: made per display in view, the id each
// display shows, and teardown only after the core let go.

#include "models/frames/TextureModel.h"

#include <thread>

#include <QSignalSpy>

#include "ModelTest.h"
#include "QuorvaneTexture.h"
#include "models/frames/PixelbufferTexture.h"
#include "models/session/FFI.h"
#include "models/session/FfiModel.h"
#include "models/session/SessionController.h"

using namespace Qt::StringLiterals;

namespace {

// Turns the address the texture hands out as an integer back into the record the core calls
// through. Take the reference before close(): afterwards nativePointer() is 0 and this would
// dereference null.
const QuorvanePixelbufferTexture &nativeOf(const PixelbufferTexture &texture)
{
    return *reinterpret_cast<const QuorvanePixelbufferTexture *>(quintptr(texture.nativePointer()));
}

/// Display -> texture address of the registrations the core received, in order.
std::vector<std::pair<int, quint64>> registrations(CoreControl &control)
{
    std::vector<std::pair<int, quint64>> result;
    for (const nlohmann::json &call : control.calls("session_register_pixelbuffer_texture")) {
        const nlohmann::json &args = call["args"];
        // A `ptr` of 0 means the core is told to let go of that display, so the list holds
        // withdrawals as well as registrations.
        result.emplace_back(args["display"].get<int>(), args["ptr"].get<quint64>());
    }
    return result;
}

} // namespace

TEST(PixelbufferTexture, TakesFramesFromTheCoresThreadUntilClosed)
{
    PixelbufferTexture texture(7, 1);
    QSignalSpy available(&texture, &PixelbufferTexture::frameAvailable);
    const QuorvanePixelbufferTexture &native = nativeOf(texture);
    EXPECT_FALSE(texture.withFrame([](const QImage &) {})) << "no frame yet";

    // Six opaque red RGBA pixels, 24 bytes, which is exactly one 3 x 2 frame. The first call below
    // passes 23 bytes and must be skipped.
    const QByteArray red = QByteArray("\xff\x00\x00\xff", 4).repeated(6);
    std::thread core([&] {
        native.on_rgba(native.user, reinterpret_cast<const uint8_t *>(red.data()), 23, 3, 2);
        native.on_rgba(native.user, reinterpret_cast<const uint8_t *>(red.data()), 24, 3, 2);
        native.on_rgba(native.user, reinterpret_cast<const uint8_t *>(red.data()), 24, 3, 2);
    });
    // Joining first means both good frames are written before the count is read, and that no
    // callback is still running when the texture is closed.
    core.join();
    EXPECT_EQ(texture.framesWritten(), 2u) << "the short frame is skipped";
    QSize drawn;
    EXPECT_TRUE(texture.withFrame([&](const QImage &frame) {
        drawn = frame.size();
        EXPECT_EQ(frame.pixel(2, 1), qRgb(255, 0, 0));
    }));
    EXPECT_EQ(drawn, QSize(3, 2));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !available.isEmpty(); }, 1000));
    // The wait ends at the first announcement. Running the events once more gives a second one the
    // chance to arrive, so the count of 1 means something.
    QCoreApplication::processEvents();
    EXPECT_EQ(available.size(), 1) << "frames faster than the window are announced once";

    texture.close(false); // the core was not told: its record must stay harmless
    // The core may still hold the record after such a close and call through it. The call must
    // find a valid record and do nothing.
    native.on_rgba(native.user, reinterpret_cast<const uint8_t *>(red.data()), 24, 3, 2);
    EXPECT_FALSE(texture.withFrame([](const QImage &) {}));
    EXPECT_EQ(texture.nativePointer(), 0u);
}

// Holds an FFI for tests that script the core's answers, and can start a separate drawing session
// for tests that need real frames. The FFI goes before the base fixture that supplied its context.
class TextureModelTest : public ModelTest
{
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        m_ffi = std::make_unique<FFI>(openedContext());
    }
    void TearDown() override
    {
        m_ffi.reset();
        ModelTest::TearDown();
    }

    FFI &ffi() { return *m_ffi; }
    TextureModel &textures() { return m_ffi->textureModel(); }
    // Replaces the peer's displays with `count` full-HD ones placed side by side. This changes the
    // data alone: textures are made when a test calls updateCurrentDisplay(). A `current` of -1
    // stands for all displays.
    void peerWithDisplays(int count, int current)
    {
        PeerInfo &peer = m_ffi->ffiModel().peerInfo();
        peer.displays.clear();
        for (int i = 0; i < count; ++i)
            peer.displays.append(PeerInfo::Display(QRect(i * 1920, 0, 1920, 1080)));
        peer.currentDisplay = current;
    }
    /// A started session of the demo peer whose 64 × 48 display the core draws into the
    /// textures it is given, as fast as it can.
    std::unique_ptr<SessionController> startTextureSession()
    {
        control().config(
            {{"use-texture-render", "Y"}, {"demo-displays", "64x48"}, {"demo-fps", "0"}});
        SessionStart start;
        start.peerId = u"123456789"_s;
        auto session = std::make_unique<SessionController>(openedContext(), start);
        session->start();
        return session;
    }

private:
    std::unique_ptr<FFI> m_ffi;
};

TEST_F(TextureModelTest, TexturesFollowTheDisplaysInView)
{
    control().script("session_register_pixelbuffer_texture", {{"value", nullptr}}, 0);
    peerWithDisplays(3, -1);
    textures().updateCurrentDisplay(-1);
    auto registered = registrations(control());
    // With -1 all three displays are in view, so each gets a texture of its own, registered in
    // display order with a non-zero address.
    ASSERT_EQ(registered.size(), 3u);
    for (int display = 0; display < 3; ++display) {
        SCOPED_TRACE(display);
        EXPECT_EQ(registered[display].first, display);
        EXPECT_NE(registered[display].second, 0u);
        const auto control = textures().control(display);
        ASSERT_TRUE(control);
        EXPECT_NE(control->rgbaTextureId, -1);
        EXPECT_EQ(control->textureId, control->rgbaTextureId);
        EXPECT_NE(textures().pixelbufferTexture(control->textureId), nullptr);
    }
    textures().updateCurrentDisplay(-1);
    EXPECT_EQ(registrations(control()).size(), 3u) << "made once per display";

    const int kept = textures().control(2)->textureId;
    textures().updateCurrentDisplay(2);
    registered = registrations(control());
    // The three registrations plus one withdrawal each for displays 0 and 1. Display 2 stays in
    // view, so it is neither withdrawn nor registered again and keeps its id.
    ASSERT_EQ(registered.size(), 5u);
    EXPECT_EQ(registered[3], std::pair(0, quint64(0))) << "the core lets go of display 0 first";
    EXPECT_EQ(registered[4], std::pair(1, quint64(0)));
    EXPECT_FALSE(textures().control(0));
    EXPECT_FALSE(textures().control(1));
    EXPECT_EQ(textures().control(2)->textureId, kept);
    EXPECT_NE(textures().pixelbufferTexture(kept), nullptr);
}

TEST_F(TextureModelTest, EachDisplayShowsTheIdOfItsKind)
{
    peerWithDisplays(2, 0);
    QSignalSpy published(&textures(), &TextureModel::textureIdChanged);
    // A display stores a GPU id and an RGBA id side by side, and `textureId` is the one matching
    // its kind. Setting the id of the other kind is stored without a signal, so 5 is published
    // when the kind turns to GPU and 7 when it turns back.
    textures().setGpuTextureId(0, 5);
    EXPECT_EQ(textures().control(0)->textureId, -1) << "a GPU id is shown only on the GPU kind";
    textures().setTextureType(0, true);
    textures().setRgbaTextureId(0, 7);
    EXPECT_EQ(textures().control(0)->textureId, 5) << "the GPU kind keeps showing its id";
    textures().setTextureType(0, false);
    EXPECT_EQ(textures().control(0)->textureId, 7);
    ASSERT_EQ(published.size(), 2);
    EXPECT_EQ(published[0], (QVariantList {0, 5}));
    EXPECT_EQ(published[1], (QVariantList {0, 7}));

    // A notice for display 1 while this window shows display 0: a peer that does not serve
    // one window per display switches the kind of both.
    textures().setGpuTextureId(1, 9);
    textures().setTextureType(1, true);
    EXPECT_TRUE(textures().control(1)->isGpuTexture);
    EXPECT_TRUE(textures().control(0)->isGpuTexture);
    // The GPU id set at the start was kept while the display showed its RGBA id, so switching the
    // kind brings 5 back without setting it again.
    EXPECT_EQ(textures().control(0)->textureId, 5);
}

TEST_F(TextureModelTest, GpuTexturesAreReportedUnsupported)
{
    control().script("session_register_pixelbuffer_texture", {{"value", nullptr}}, 0);
    for (const bool coreOffers : {false, true}) {
        SCOPED_TRACE(coreOffers);
        control().config({{"gpu-texture-render", coreOffers ? "Y" : "N"}});
        // Each pass makes a new session after the option is set, so nothing made under the
        // previous setting carries over. Whatever the core offers, the GPU id must stay -1 and no
        // GPU registration may be sent.
        FFI session(openedContext());
        session.textureModel().updateCurrentDisplay(0);
        EXPECT_EQ(session.textureModel().control(0)->gpuTextureId, -1);
        EXPECT_NE(session.textureModel().control(0)->rgbaTextureId, -1) << "pixel buffers serve";
        EXPECT_TRUE(control().calls("session_register_gpu_texture").empty());
    }
}

TEST_F(TextureModelTest, TheCoreLetsGoOfATextureBeforeItIsFreed)
{
    const auto session = startTextureSession();
    TextureModel &model = session->ffi().textureModel();
    model.updateCurrentDisplay(0);
    const int id = model.control(0)->textureId;
    const PixelbufferTexture *texture = model.pixelbufferTexture(id);
    ASSERT_NE(texture, nullptr);
    // Waiting for several frames makes sure the core is really drawing when the page is disposed;
    // with an idle core the order of release and free would hardly be tested.
    ASSERT_TRUE(QTest::qWaitFor([&] { return texture->framesWritten() > 3; }, 5000))
        << "the core draws into the texture";
    EXPECT_TRUE(
        texture->withFrame([](const QImage &frame) { EXPECT_EQ(frame.size(), QSize(64, 48)); }));

    // Frames keep coming while the page goes: the texture is freed only once the core
    // confirmed it stopped drawing into it.
    std::optional<std::size_t> releasedBeforeFree;
    // The slot runs while the texture is being destroyed and notes what the core had been told by
    // then. The last entry must already be the withdrawal, display 0 with address 0.
    QObject::connect(texture, &QObject::destroyed, &model, [&] {
        const auto registered = registrations(control());
        releasedBeforeFree = registered.size();
        EXPECT_EQ(registered.back(), std::pair(0, quint64(0)));
    });
    model.onRemotePageDispose(true);
    // Checked with no event loop in between: the texture must be gone by the time
    // onRemotePageDispose() returns. The count of 2 is the registration and its withdrawal.
    ASSERT_TRUE(releasedBeforeFree);
    EXPECT_EQ(*releasedBeforeFree, 2u);
    EXPECT_EQ(model.pixelbufferTexture(id), nullptr);
}

TEST_F(TextureModelTest, ATextureWithdrawnWhileTheSessionClosesIsNeverWrittenAfterward)
{
    // Run under AddressSanitizer this catches a write into a freed texture.
    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE(round);
        const auto session = startTextureSession();
        TextureModel &model = session->ffi().textureModel();
        model.updateCurrentDisplay(0);
        const PixelbufferTexture *texture = model.pixelbufferTexture(model.control(0)->textureId);
        ASSERT_TRUE(QTest::qWaitFor([&] { return texture->framesWritten() > 0; }, 5000));
        // The test does not wait for the close before disposing of the page, so the withdrawal can
        // reach the core while the session is closing and frames are still being drawn.
        session->ffi().close(true); // the core closes the session on its own thread meanwhile
        model.onRemotePageDispose(true);
    }
}

TEST_F(TextureModelTest, AMovedTabLeavesTheCoresRegistrationAlone)
{
    control().script("session_register_pixelbuffer_texture", {{"value", nullptr}}, 0);
    peerWithDisplays(1, 0);
    textures().updateCurrentDisplay(0);
    const int id = textures().control(0)->textureId;
    // With false the texture is closed on this side alone and no withdrawal is sent, so the single
    // registration stays the core's last word on display 0.
    textures().onViewCameraPageDispose(false);
    EXPECT_EQ(registrations(control()).size(), 1u) << "the core is not told";
    EXPECT_EQ(textures().pixelbufferTexture(id), nullptr) << "the texture is closed";
    // True would normally send a withdrawal, but the display has no texture left, so a second
    // disposal adds no call.
    textures().onRemotePageDispose(true);
    EXPECT_EQ(registrations(control()).size(), 1u) << "a destroyed texture is not destroyed again";
}
