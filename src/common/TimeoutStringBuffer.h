/// The text typed to search a list: keys typed within 1.5 s of each other build one text, the
/// same single key pressed again asks for the next match, and a pause starts a new text.
#pragma once

#include <chrono>

#include <QString>

class Clock;

enum class ListSearchAction { search, next };

/// Whether a key's text takes part in the search: empty texts and single control characters
/// (0-31, 127-159) do not.
bool isListSearchCharacter(const QString &text);

class TimeoutStringBuffer
{
public:
    static constexpr std::chrono::milliseconds kTimeout {1500};

    explicit TimeoutStringBuffer(Clock &clock);

    /// Takes one typed character (lower-cased) and says what the list should do with text().
    ListSearchAction input(const QString &character);
    const QString &text() const { return m_text; }

private:
    Clock &m_clock;
    QString m_text;
    std::chrono::milliseconds m_lastInput;
};
