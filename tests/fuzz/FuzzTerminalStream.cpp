// A remote program's output as a hostile peer could send it, through the pre-scanner and the
// emulator: arbitrary bytes cut into arbitrary chunks, with layouts of the view and user
// scrolling in between. Nothing may crash or read out of bounds; the scanner's result may not
// depend on where the chunks were cut; what it holds and the scrollback stay within their caps.
//
// Input: <control byte> <bytes…>. The control byte's bits choose the clipboard permission and
// the chunk sizes; a 0xFF byte in the stream is followed by a layout byte (view size) instead of
// being written.

#include <cstddef>
#include <cstdint>

#include <QByteArray>
#include <QString>

#include "FuzzInput.h"
#include "common/Async.h"
#include "models/terminal/QuorvaneTerminal.h"
#include "models/terminal/TerminalStreamScanner.h"

namespace {

/// Everything the scanner hands on, in one text to compare.
struct Transcript final : TerminalStreamSink {
    QByteArray text;
    void passThrough(const char *bytes, std::size_t size) override
    {
        text.append(bytes, qsizetype(size));
    }
    void clipboardRequest(const OscClipboardRequest &request) override
    {
        text += "<52 " + QByteArray::number(request.parameterCount)
            + (request.selectionValid ? "v" : "") + (request.selectionHasClipboard ? "c" : "")
            + (request.payloadOversized ? "o" : "") + ' ' + request.payload + '>';
    }
    void eraseSavedLines() override { text += "<3J>"; }
};

QByteArray scanInChunks(const QByteArray &bytes, std::size_t chunk)
{
    TerminalStreamScanner scanner;
    Transcript transcript;
    for (qsizetype at = 0; at < bytes.size(); at += qsizetype(chunk)) {
        const auto size = std::min<qsizetype>(qsizetype(chunk), bytes.size() - at);
        scanner.feed(bytes.constData() + at, std::size_t(size), transcript);
        FUZZ_CHECK(scanner.heldBytes() <= TerminalStreamScanner::kMaxClipboardPayload + 4);
    }
    return transcript.text + char(scanner.modes().mouseTracking)
        + char(scanner.modes().mouseEncoding) + char(scanner.modes().bracketedPaste);
}

void checkBuffer(const QuorvaneTerminal &terminal)
{
    FUZZ_CHECK(terminal.scrollbackSize() <= QuorvaneTerminal::kScrollbackLines);
    FUZZ_CHECK(terminal.lineCount()
        == terminal.viewHeight() + (terminal.isUsingAltBuffer() ? 0 : terminal.scrollbackSize()));
    FUZZ_CHECK(
        terminal.scrollOffset() >= 0 && terminal.scrollOffset() <= terminal.scrollbackSize());
    // libvterm writes where its cursor is: outside the screen that is outside its buffer.
    FUZZ_CHECK(terminal.cursorRow() >= 0 && terminal.cursorRow() < terminal.viewHeight());
    FUZZ_CHECK(terminal.cursorColumn() >= 0 && terminal.cursorColumn() < terminal.viewWidth());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size)
{
    FuzzInput in(data, size);
    const uint8_t control = in.byte();
    const std::string rest = in.rest();
    const QByteArray stream = QByteArray::fromStdString(rest);

    // The scanner gives one result however the stream is cut.
    const std::size_t chunk = 1 + (control >> 3);
    FUZZ_CHECK(scanInChunks(stream, stream.size() + 1) == scanInChunks(stream, chunk));
    FUZZ_CHECK(scanInChunks(stream, stream.size() + 1) == scanInChunks(stream, 1));

    const auto permission = TerminalClipboardWritePermission(control % 3);
    QuorvaneTerminal terminal([permission] { return permission; });
    const bool clipboardWorks = (control & 4) != 0;
    terminal.setClipboardWriter(
        [clipboardWorks](const QString &) { return async::ready(clipboardWorks); });
    terminal.setOutputHandler([](const QString &) {});
    QByteArray pending;
    const auto flush = [&] {
        terminal.write(pending);
        pending.clear();
        checkBuffer(terminal);
    };
    for (qsizetype at = 0; at < stream.size(); ++at) {
        const auto byte = uint8_t(stream[at]);
        if (byte == 0xFF && at + 1 < stream.size()) {
            flush();
            const auto layout = uint8_t(stream[++at]);
            terminal.resize(1 + (layout & 0x3F) * 2, 1 + (layout >> 2), 8, 16);
            (void)terminal.scrollBy(int(layout) - 128);
            checkBuffer(terminal);
            continue;
        }
        pending += char(byte);
        if (pending.size() >= qsizetype(chunk))
            flush();
    }
    flush();

    // Reading the buffer back as a view would.
    TerminalLine line;
    for (int index = 0; index < terminal.lineCount(); index += 7) {
        terminal.readLine(index, line);
        FUZZ_CHECK(line.cells.size() <= std::size_t(QuorvaneTerminal::kMaxSide));
    }
    const qint64 first = terminal.firstLineNumber();
    (void)terminal.textInRange({{first, 3}, {first + terminal.lineCount(), 0}});
    (void)terminal.takeDamage();
    return 0;
}
