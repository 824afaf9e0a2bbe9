#include "TerminalStreamScanner.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <utility>

// The states follow the usual DEC parser: ESC starts a sequence anywhere, CAN and SUB cancel
// one, C0 controls inside a control sequence run without ending it. Only the start of a
// sequence ("ESC", "ESC ]", "ESC ] 5", "ESC ] 5 2") can be undecided: whether its bytes go on to
// the emulator or are taken out is known a few bytes later. Those bytes stay in place while the
// chunk lasts and are held over only when a chunk ends inside them.

namespace {

constexpr unsigned char kEsc = 0x1b;
constexpr unsigned char kBel = 0x07;
constexpr unsigned char kCan = 0x18;
constexpr unsigned char kSub = 0x1a;
constexpr unsigned char kDel = 0x7f;
/// A sequence with more than one leader byte, which the emulator leaves undone.
constexpr unsigned char kSeveralLeaders = 0xff;
constexpr std::uint32_t kLargestParameter = 99'999;
constexpr std::size_t kNoOpenStart = std::numeric_limits<std::size_t>::max();

bool isCancel(unsigned char byte)
{
    return byte == kCan || byte == kSub;
}

/// Bytes the emulator runs or ignores inside an escape sequence without ending it: C0 controls
/// (NUL too) other than ESC, CAN and SUB; DEL; and bytes of 0x80 and above. "ESC NUL [" or
/// "ESC SP DEL [" still starts a CSI there, whose parameters the scanner must count.
bool continuesEscape(unsigned char byte)
{
    return (byte < 0x20 && byte != kEsc && !isCancel(byte)) || byte >= kDel;
}

/// Where a control sequence that starts at `at` ends, when the whole of it is in the chunk and
/// it is one this scanner has nothing to do with (colours, cursor moves: most of a busy
/// stream); 0 otherwise, and the state machine reads it.
std::size_t skipPlainCsi(
    const char *data, std::size_t size, std::size_t at, std::uint32_t maxSeparators)
{
    std::size_t next = at + 1;
    if (next >= size || data[next] != '[')
        return 0;
    ++next;
    if (next < size
        && (data[next] == '?' || data[next] == '>' || data[next] == '=' || data[next] == '<'))
        return 0; // private modes are followed
    std::uint32_t separators = 0;
    for (; next < size; ++next) {
        const auto byte = static_cast<unsigned char>(data[next]);
        if (byte >= '0' && byte <= '9')
            continue;
        if (byte == ';' && ++separators <= maxSeparators)
            continue;
        if (byte >= 0x40 && byte <= 0x7e && byte != 'J' && byte != 'b')
            return next + 1; // CSI … J may erase the saved lines, CSI … b repeats
        return 0;
    }
    return 0;
}

bool isOtherClipboardSelection(unsigned char byte)
{
    return byte == 'p' || byte == 'q' || byte == 's' || (byte >= '0' && byte <= '7');
}

/// Grows a gathered payload geometrically but never past the cap, so the largest allowed
/// payload costs its own size and no more.
void appendCapped(QByteArray &to, const char *bytes, qsizetype size, qsizetype cap)
{
    const qsizetype needed = to.size() + size;
    if (needed > to.capacity())
        to.reserve(std::min(cap, std::max({needed, to.capacity() * 2, qsizetype(4096)})));
    to.append(bytes, size);
}

} // namespace

/// The chunk being read and the part of it that has not been handed on yet.
struct TerminalStreamScanner::Chunk {
    const char *data;
    std::size_t size;
    TerminalStreamSink &sink;
    /// The first byte that passes on but has not been handed to the sink yet.
    std::size_t runStart = 0;
    /// Where the undecided sequence began in this chunk; kNoOpenStart when it began in an
    /// earlier one (its first bytes are then held).
    std::size_t openStart = kNoOpenStart;

    void flushTo(std::size_t end)
    {
        if (end > runStart)
            sink.passThrough(data + runStart, end - runStart);
        runStart = std::max(runStart, end);
    }
};

void TerminalStreamScanner::feed(const char *data, std::size_t size, TerminalStreamSink &sink)
{
    Chunk chunk {data, size, sink};
    std::size_t at = 0;
    while (at < size) {
        if (m_state == State::ground) {
            const void *escape = std::memchr(data + at, kEsc, size - at);
            const std::size_t textEnd
                = escape ? std::size_t(static_cast<const char *>(escape) - data) : size;
            noteText(data, at, textEnd);
            if (!escape)
                break;
            at = textEnd;
            if (const std::size_t after = skipPlainCsi(data, size, at, kEmulatorMaxSeparators)) {
                at = after;
                continue;
            }
        } else if (m_state == State::csi) {
            at = takeCsiParameters(data, size, at);
            if (at == size)
                break;
        } else if (m_state == State::oscClipboard && m_request.parameterCount == 2) {
            if (const std::size_t taken = takeClipboardRun(chunk, at)) {
                at += taken;
                continue;
            }
        }
        step(chunk, at, static_cast<unsigned char>(data[at]));
        ++at;
    }

    if (m_open) {
        const std::size_t heldFrom = chunk.openStart == kNoOpenStart ? 0 : chunk.openStart;
        chunk.flushTo(heldFrom);
        m_held.append(data + heldFrom, qsizetype(size - heldFrom));
    } else if (m_state != State::oscClipboard && m_state != State::swallowedString
        && m_state != State::overlongCsi) {
        chunk.flushTo(size);
    }
}

void TerminalStreamScanner::step(Chunk &chunk, std::size_t at, unsigned char byte)
{
    switch (m_state) {
    case State::ground:
        if (byte == kEsc)
            beginEscape(chunk, at, Terminating::nothing);
        return;
    case State::escape:
        onEscape(chunk, at, byte);
        return;
    case State::escapeIntermediate:
        if (byte == kEsc) {
            beginEscape(chunk, at, Terminating::nothing);
        } else if (byte == '[') {
            // The emulator starts a CSI here too, intermediates or not.
            beginCsi();
            m_state = State::csi;
        } else if (!continuesEscape(byte) && (byte < 0x20 || byte > 0x2f)) {
            m_state = State::ground;
        }
        return;
    case State::csi:
        onCsi(chunk, at, byte);
        return;
    case State::csiIgnore:
        if (byte == kEsc)
            beginEscape(chunk, at, Terminating::nothing);
        else if (isCancel(byte) || (byte >= 0x40 && byte <= 0x7e))
            m_state = State::ground;
        return;
    case State::overlongCsi:
        // Taken out up to its end; the emulator was told to drop what it had read of it.
        if (byte == kEsc) {
            beginEscape(chunk, at, Terminating::nothing);
            return;
        }
        if (isCancel(byte) || (byte >= 0x40 && byte <= 0x7e))
            m_state = State::ground;
        chunk.runStart = at + 1;
        return;
    case State::oscCode:
        onOscCode(chunk, at, byte);
        return;
    case State::oscPassThrough:
    case State::dcsPassThrough:
        // The emulator ends both strings on BEL as well as on ST.
        if (byte == kEsc)
            beginEscape(chunk, at, Terminating::nothing);
        else if (byte == kBel || isCancel(byte))
            m_state = State::ground;
        return;
    case State::oscClipboard:
        onClipboardByte(chunk, at, byte);
        return;
    case State::swallowedString:
        if (byte == kEsc) {
            beginEscape(chunk, at, Terminating::swallowedString);
        } else if (isCancel(byte)) {
            m_state = State::ground;
            chunk.runStart = at + 1;
        }
        return;
    }
}

void TerminalStreamScanner::noteText(const char *data, std::size_t from, std::size_t to)
{
    // Only the last character counts: controls after it are stepped over from the end. Of
    // the others only ASCII is known to take room here (a character of several bytes may be a
    // combining mark, or come in two chunks): a REP after one is cancelled. Programs send REP
    // for runs of one-byte characters (lines drawn in the line-drawing set, spaces).
    std::size_t end = to;
    while (end > from
        && (static_cast<unsigned char>(data[end - 1]) < 0x20
            || static_cast<unsigned char>(data[end - 1]) == kDel))
        --end;
    if (end > from)
        m_lastCharacterHasWidth = static_cast<unsigned char>(data[end - 1]) < 0x80;
}

void TerminalStreamScanner::beginEscape(Chunk &chunk, std::size_t at, Terminating terminating)
{
    if (m_open)
        decidePass(chunk); // ESC ESC: the first one goes on as it came
    if (m_state == State::oscClipboard || m_state == State::swallowedString)
        chunk.runStart = at; // nothing of the swallowed string is waiting to go on
    m_state = State::escape;
    m_terminating = terminating;
    m_open = true;
    chunk.openStart = at;
}

void TerminalStreamScanner::decidePass(Chunk &chunk)
{
    if (!m_held.isEmpty()) {
        chunk.sink.passThrough(m_held.constData(), std::size_t(m_held.size()));
        m_held.clear();
    }
    m_open = false;
}

void TerminalStreamScanner::decideSwallow(Chunk &chunk, std::size_t at)
{
    if (chunk.openStart != kNoOpenStart)
        chunk.flushTo(chunk.openStart);
    m_held.clear();
    chunk.runStart = at + 1;
    m_open = false;
}

void TerminalStreamScanner::onEscape(Chunk &chunk, std::size_t at, unsigned char byte)
{
    if (continuesEscape(byte))
        return;
    const Terminating terminating = std::exchange(m_terminating, Terminating::nothing);
    if (byte == '\\' && terminating != Terminating::nothing) {
        decideSwallow(chunk, at);
        m_state = State::ground;
        if (terminating == Terminating::clipboardRequest)
            dispatchClipboardRequest(chunk);
        return;
    }
    // Any other byte after ESC ends a string without a terminator: a clipboard request that
    // ends so is dropped, and the ESC starts a sequence of its own.
    if (terminating == Terminating::clipboardRequest)
        m_request = OscClipboardRequest {};

    switch (byte) {
    case ']':
        m_state = State::oscCode;
        m_oscCodeMatched = 0;
        return;
    case '_': // APC
    case '^': // PM
    case 'X': // SOS
        // The emulator would print their text; they carry nothing for this terminal.
        decideSwallow(chunk, at);
        m_state = State::swallowedString;
        return;
    case kEsc:
        beginEscape(chunk, at, Terminating::nothing);
        return;
    default:
        break;
    }
    decidePass(chunk);
    if (byte == '[') {
        beginCsi();
        m_state = State::csi;
    } else if (byte == 'P') {
        m_state = State::dcsPassThrough;
    } else if (byte >= 0x20 && byte <= 0x2f) {
        m_state = State::escapeIntermediate;
    } else {
        if (byte == 'c')
            m_modes = TerminalModes {}; // RIS: a full reset ends every mode
        // A final byte or a cancel.
        m_state = State::ground;
    }
}

void TerminalStreamScanner::beginCsi()
{
    m_parameters[0] = Parameter {};
    m_parameterCount = 1;
    m_leader = 0;
    m_hasIntermediates = false;
    m_inSubParameter = false;
    m_csiSeparators = 0;
    m_csiFresh = true;
}

void TerminalStreamScanner::onCsi(Chunk &chunk, std::size_t at, unsigned char byte)
{
    // The emulator runs C0 controls and drops DEL inside a sequence without leaving the place of
    // its leaders, and takes every leader byte there, so only other bytes end that place.
    const bool leaderByte = byte >= 0x3c && byte <= 0x3f;
    const bool fresh = m_csiFresh;
    if (!(byte < 0x20 || byte == kDel || (fresh && leaderByte)))
        m_csiFresh = false;
    if ((byte == ';' || byte == ':') && !m_hasIntermediates
        && ++m_csiSeparators > kEmulatorMaxSeparators) {
        cutOverlongCsi(chunk, at);
        return;
    }
    if (byte >= '0' && byte <= '9') {
        if (m_hasIntermediates) {
            m_state = State::csiIgnore;
            return;
        }
        Parameter &parameter = m_parameters[m_parameterCount - 1];
        if (!m_inSubParameter) {
            parameter.value = std::min(parameter.value * 10 + (byte - '0'), kLargestParameter);
            parameter.given = true;
        }
    } else if (byte == ';') {
        m_inSubParameter = false;
        if (m_parameterCount < kMaxParameters) // the emulator stops at its own limit too
            m_parameters[m_parameterCount++] = Parameter {};
    } else if (byte == ':') {
        m_parameters[m_parameterCount - 1].hasSubParameters = true;
        m_inSubParameter = true;
    } else if (leaderByte) {
        if (fresh)
            m_leader = m_leader == 0 ? byte : kSeveralLeaders; // the emulator acts on one only
        else
            m_state = State::csiIgnore;
    } else if (byte >= 0x20 && byte <= 0x2f) {
        m_hasIntermediates = true;
    } else if (byte >= 0x40 && byte <= 0x7e) {
        m_state = State::ground;
        dispatchCsi(chunk, at, byte);
    } else if (byte == kEsc) {
        beginEscape(chunk, at, Terminating::nothing);
    } else if (isCancel(byte)) {
        m_state = State::ground;
    } else if (byte >= 0x80) {
        m_state = State::csiIgnore;
    }
    // Other C0 controls run inside the sequence without ending it; DEL is ignored.
}

std::size_t TerminalStreamScanner::takeCsiParameters(
    const char *data, std::size_t size, std::size_t at)
{
    // Most of a colourful stream is parameters: digits and ';' run here without the per-byte
    // dispatch; anything else goes through onCsi.
    if (m_hasIntermediates || m_inSubParameter)
        return at;
    for (; at < size; ++at) {
        const auto byte = static_cast<unsigned char>(data[at]);
        if (byte >= '0' && byte <= '9') {
            Parameter &parameter = m_parameters[m_parameterCount - 1];
            parameter.value = std::min(parameter.value * 10 + (byte - '0'), kLargestParameter);
            parameter.given = true;
        } else if (byte == ';' && m_csiSeparators < kEmulatorMaxSeparators) {
            ++m_csiSeparators;
            if (m_parameterCount < kMaxParameters)
                m_parameters[m_parameterCount++] = Parameter {};
        } else {
            break;
        }
        m_csiFresh = false;
    }
    return at;
}

void TerminalStreamScanner::cancelSequenceAt(Chunk &chunk, std::size_t at)
{
    chunk.flushTo(at);
    const char cancel = char(kCan);
    chunk.sink.passThrough(&cancel, 1);
    chunk.runStart = at + 1;
}

void TerminalStreamScanner::cutOverlongCsi(Chunk &chunk, std::size_t at)
{
    cancelSequenceAt(chunk, at);
    m_state = State::overlongCsi;
}

void TerminalStreamScanner::dispatchCsi(Chunk &chunk, std::size_t at, unsigned char final)
{
    if (m_hasIntermediates)
        return;
    if (m_leader == '?' && (final == 'h' || final == 'l')) {
        for (std::size_t i = 0; i < m_parameterCount; ++i) {
            const Parameter &parameter = m_parameters[i];
            if (parameter.given && !parameter.hasSubParameters)
                applyPrivateMode(parameter.value, final == 'h');
        }
        if (m_parameterCount > 1) {
            chunk.flushTo(at + 1);
            repeatLaterPrivateModes(chunk, final);
        }
        return;
    }
    if (m_leader == 0 && final == 'b' && !m_lastCharacterHasWidth) {
        cancelSequenceAt(chunk, at);
        return;
    }
    const Parameter &first = m_parameters[0];
    if (m_leader == 0 && final == 'J' && m_parameterCount == 1 && first.given && first.value == 3
        && !first.hasSubParameters) {
        chunk.flushTo(at + 1);
        chunk.sink.eraseSavedLines();
    }
}

void TerminalStreamScanner::repeatLaterPrivateModes(Chunk &chunk, unsigned char final)
{
    // The emulator applies only the first mode of "CSI ? a ; b h"; the others follow as
    // sequences of their own, right after it.
    QByteArray repeated;
    for (std::size_t i = 1; i < m_parameterCount; ++i) {
        const Parameter &parameter = m_parameters[i];
        if (!parameter.given || parameter.hasSubParameters)
            continue;
        repeated += "\x1b[?";
        repeated += QByteArray::number(parameter.value);
        repeated += char(final);
    }
    if (!repeated.isEmpty())
        chunk.sink.passThrough(repeated.constData(), std::size_t(repeated.size()));
}

void TerminalStreamScanner::applyPrivateMode(std::uint32_t mode, bool set)
{
    const auto tracking = [&](TerminalMouseTracking on) {
        m_modes.mouseTracking = set ? on : TerminalMouseTracking::none;
    };
    const auto encoding = [&](TerminalMouseEncoding on) {
        m_modes.mouseEncoding = set ? on : TerminalMouseEncoding::normal;
    };
    switch (mode) {
    case 9:
        tracking(TerminalMouseTracking::pressOnly);
        break;
    case 1000:
    case 1001:
        tracking(TerminalMouseTracking::pressAndRelease);
        break;
    case 1002:
        tracking(TerminalMouseTracking::buttonEvent);
        break;
    case 1003:
        tracking(TerminalMouseTracking::anyEvent);
        break;
    case 1005:
        encoding(TerminalMouseEncoding::utf8);
        break;
    case 1006:
        encoding(TerminalMouseEncoding::sgr);
        break;
    case 1015:
        encoding(TerminalMouseEncoding::urxvt);
        break;
    case 2004:
        m_modes.bracketedPaste = set;
        break;
    default:
        break;
    }
}

void TerminalStreamScanner::onOscCode(Chunk &chunk, std::size_t at, unsigned char byte)
{
    if (m_oscCodeMatched == 0 && byte == '5') {
        m_oscCodeMatched = 1;
        return;
    }
    if (m_oscCodeMatched == 1 && byte == '2') {
        m_oscCodeMatched = 2;
        return;
    }
    if (m_oscCodeMatched == 2 && (byte == ';' || byte == kBel || byte == kEsc)) {
        decideSwallow(chunk, at);
        beginClipboardRequest(byte == ';' ? 1 : 0);
        m_state = State::oscClipboard;
        if (byte == kBel) {
            m_state = State::ground;
            dispatchClipboardRequest(chunk);
        } else if (byte == kEsc) {
            beginEscape(chunk, at, Terminating::clipboardRequest);
        }
        return;
    }
    // Another OSC: the emulator reads it (window titles) and keeps only a bounded part of it.
    decidePass(chunk);
    m_state = State::oscPassThrough;
    step(chunk, at, byte);
}

void TerminalStreamScanner::beginClipboardRequest(int parameterCount)
{
    m_request = OscClipboardRequest {};
    m_request.parameterCount = parameterCount;
}

void TerminalStreamScanner::onClipboardByte(Chunk &chunk, std::size_t at, unsigned char byte)
{
    if (byte == kBel) {
        m_state = State::ground;
        chunk.runStart = at + 1;
        dispatchClipboardRequest(chunk);
    } else if (byte == kEsc) {
        beginEscape(chunk, at, Terminating::clipboardRequest);
    } else if (isCancel(byte)) {
        m_request = OscClipboardRequest {};
        m_state = State::ground;
        chunk.runStart = at + 1;
    } else if (byte == ';') {
        m_request.parameterCount = std::min(m_request.parameterCount + 1, 1'000'000);
    } else if (byte < 0x20 || byte == kDel) {
        // Ignored inside the string, as every control string ignores them.
    } else if (m_request.parameterCount == 1) {
        m_request.selectionEmpty = false;
        if (byte == 'c')
            m_request.selectionHasClipboard = true;
        else if (isOtherClipboardSelection(byte))
            m_request.selectionHasOthers = true;
        else
            m_request.selectionValid = false;
    } else if (m_request.parameterCount == 2) {
        addToPayload(chunk.data + at, 1);
    }
}

std::size_t TerminalStreamScanner::takeClipboardRun(const Chunk &chunk, std::size_t at)
{
    std::size_t end = at;
    while (end < chunk.size) {
        const auto byte = static_cast<unsigned char>(chunk.data[end]);
        if (byte < 0x20 || byte == kDel || byte == ';')
            break;
        ++end;
    }
    addToPayload(chunk.data + at, qsizetype(end - at));
    return end - at;
}

void TerminalStreamScanner::addToPayload(const char *bytes, qsizetype size)
{
    if (size == 0 || m_request.payloadOversized)
        return;
    if (m_request.payload.size() + size > kMaxClipboardPayload) {
        // Past the cap nothing more is kept: the request is refused once it ends.
        m_request.payloadOversized = true;
        m_request.payload = QByteArray();
        return;
    }
    appendCapped(m_request.payload, bytes, size, kMaxClipboardPayload);
}

void TerminalStreamScanner::dispatchClipboardRequest(Chunk &chunk)
{
    const OscClipboardRequest request = std::exchange(m_request, OscClipboardRequest {});
    chunk.sink.clipboardRequest(request);
}
