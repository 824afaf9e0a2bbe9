/// Peer IDs as people read them (digits grouped in threes) and as the program handles them (no
/// blanks), and the check of an ID a user typed.
#pragma once

#include <optional>

#include <QObject>
#include <QString>

/// The ID with its digits grouped in threes from the right ("123456789" -> "123 456 789"). A
/// trailing relay marker ("/r" or "\r") is kept as typed. Anything that is not a 64-bit integer
/// (after the blanks and the marker are taken off) comes back unchanged, blanks included.
QString formatID(const QString &id);
/// The ID without any white space.
QString trimID(const QString &id);
/// Whether the text is an integer literal within 64 signed bits: an optional sign, then decimal
/// digits or "0x" and hexadecimal digits.
bool isInt64Literal(QStringView text);

/// A typed peer ID as it is to be reached: its digits and, when typed, the relay marker. None
/// when it holds anything else but blanks (a letter, a sign, punctuation): such an ID is refused
/// rather than silently stripped to its digits.
std::optional<QString> typedPeerId(const QString &text);
/// The number of decimal digits in the text.
int digitCount(const QString &text);

/// A text whose `id` is the text without blanks; setting the id shows it grouped. Holds this
/// machine's ID for display and a typed peer ID.
class IdTextController : public QObject
{
    Q_OBJECT

public:
    explicit IdTextController(const QString &text = {}, QObject *parent = nullptr);

    const QString &text() const { return m_text; }
    void setText(const QString &text);
    QString id() const { return trimID(m_text); }
    void setId(const QString &id) { setText(formatID(id)); }

Q_SIGNALS:
    void textChanged(const QString &text);

private:
    QString m_text;
};
