/// Reads the remote program's output before the emulator does, whatever the chunk boundaries.
/// It follows the mouse-report and bracketed-paste private modes, takes OSC 52 clipboard
/// requests and SOS, PM and APC strings out of the stream, marks where CSI 3 J asks to erase the
/// saved lines, and repeats the later parameters of a DEC private mode set or reset one by one
/// (the emulator applies only the first). Everything else passes on unchanged and in order.
/// One per terminal; not thread-safe.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include <QByteArray>

#include "models/terminal/TerminalModes.h"

/// One OSC 52 request as it came, its payload gathered only up to the cap.
struct OscClipboardRequest {
    /// The fields after the code "52", separated by ';' ("52;c;aGk=" has two).
    int parameterCount = 0;
    /// The first field holds only the letters c, p, q, s and the digits 0 to 7.
    bool selectionValid = true;
    bool selectionEmpty = true;
    /// The first field names the clipboard ('c'), or anything besides it.
    bool selectionHasClipboard = false;
    bool selectionHasOthers = false;
    /// The second field, empty once it passed the cap.
    QByteArray payload;
    bool payloadOversized = false;
};

/// Where the scanner's results go, in stream order.
class TerminalStreamSink
{
public:
    virtual ~TerminalStreamSink() = default;
    /// Bytes for the emulator.
    virtual void passThrough(const char *bytes, std::size_t size) = 0;
    /// A complete OSC 52 request, taken out of the stream.
    virtual void clipboardRequest(const OscClipboardRequest &request) = 0;
    /// CSI 3 J; every byte before it has been passed on.
    virtual void eraseSavedLines() = 0;
};

class TerminalStreamScanner
{
public:
    /// The base64 length of 16 MiB: the longest OSC 52 payload gathered.
    static constexpr qsizetype kMaxClipboardPayload = 22'369'624;

    void feed(const char *data, std::size_t size, TerminalStreamSink &sink);

    const TerminalModes &modes() const { return m_modes; }
    /// Bytes kept for a sequence that is not complete yet (at most a few, or an OSC 52 payload
    /// up to its cap).
    qsizetype heldBytes() const { return m_held.size() + m_request.payload.size(); }

private:
    enum class State : std::uint8_t {
        ground,
        escape,
        escapeIntermediate,
        csi,
        csiIgnore,
        /// The rest of a control sequence with more parameters than the emulator keeps.
        overlongCsi,
        oscCode,
        oscPassThrough,
        dcsPassThrough,
        oscClipboard,
        swallowedString,
    };
    /// What an ESC '\' ends when it comes in the escape state.
    enum class Terminating : std::uint8_t { nothing, swallowedString, clipboardRequest };

    struct Parameter {
        std::uint32_t value = 0;
        bool given = false;
        bool hasSubParameters = false;
    };
    static constexpr std::size_t kMaxParameters = 32;
    /// libvterm 0.1.4 keeps 16 parameters of a control sequence and writes past its array
    /// on more: a sequence is cancelled at its 16th separator (';' or ':') and the rest of it
    /// taken out.
    static constexpr std::uint32_t kEmulatorMaxSeparators = 15;

    struct Chunk;

    void step(Chunk &chunk, std::size_t at, unsigned char byte);
    void onGround(Chunk &chunk, std::size_t at, unsigned char byte);
    void onEscape(Chunk &chunk, std::size_t at, unsigned char byte);
    void onCsi(Chunk &chunk, std::size_t at, unsigned char byte);
    /// The emulator gets CAN in place of the byte at `at`: it drops the sequence it reads.
    void cancelSequenceAt(Chunk &chunk, std::size_t at);
    /// The separator at `at` is one too many: the emulator drops the sequence.
    void cutOverlongCsi(Chunk &chunk, std::size_t at);
    /// Reads the parameter digits and separators from `at`; answers where it stopped.
    std::size_t takeCsiParameters(const char *data, std::size_t size, std::size_t at);
    void onOscCode(Chunk &chunk, std::size_t at, unsigned char byte);
    void onClipboardByte(Chunk &chunk, std::size_t at, unsigned char byte);
    /// Adds the run of plain payload bytes that starts at `at`; answers how many it took.
    std::size_t takeClipboardRun(const Chunk &chunk, std::size_t at);

    /// Text from `from` up to `to` goes to the emulator: notes its last character.
    void noteText(const char *data, std::size_t from, std::size_t to);
    void beginEscape(Chunk &chunk, std::size_t at, Terminating terminating);
    /// The undecided sequence goes on to the emulator.
    void decidePass(Chunk &chunk);
    /// The undecided sequence, up to and with the byte at `at`, is taken out.
    void decideSwallow(Chunk &chunk, std::size_t at);
    void beginCsi();
    void dispatchCsi(Chunk &chunk, std::size_t at, unsigned char final);
    void applyPrivateMode(std::uint32_t mode, bool set);
    void repeatLaterPrivateModes(Chunk &chunk, unsigned char final);
    void beginClipboardRequest(int parameterCount);
    void addToPayload(const char *bytes, qsizetype size);
    void dispatchClipboardRequest(Chunk &chunk);

    State m_state = State::ground;
    TerminalModes m_modes;

    /// A sequence has begun whose bytes may yet be taken out.
    bool m_open = false;
    /// Its bytes from an earlier chunk.
    QByteArray m_held;
    Terminating m_terminating = Terminating::nothing;
    /// Of "52" after "ESC ]", how many characters matched so far.
    int m_oscCodeMatched = 0;

    std::array<Parameter, kMaxParameters> m_parameters {};
    std::size_t m_parameterCount = 0;
    unsigned char m_leader = 0;
    bool m_hasIntermediates = false;
    bool m_inSubParameter = false;
    std::uint32_t m_csiSeparators = 0;
    /// The last character the emulator printed is known to take room. libvterm 0.1.4 loops
    /// forever on a REP (CSI b: repeat the last character) when it does not (none printed
    /// yet, or a lone combining mark): such a REP is cancelled.
    bool m_lastCharacterHasWidth = false;
    /// Nothing but leaders and controls after "ESC [" yet: the place of leaders ('?', '>', …).
    bool m_csiFresh = false;

    OscClipboardRequest m_request;
};
