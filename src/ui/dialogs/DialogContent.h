/// The text of dialogs: translating a message that may carry details or a tip key, showing it
/// with its web links clickable, and opening such a link safely.
#pragma once

#include <optional>

#include <QLabel>
#include <QString>
#include <QUrl>

struct DialogServices;

/// A message's shown text: "Failed…: detail" is translated piece by piece between ": "; a first
/// word ending in "_tip" is translated apart from the rest; anything else as a whole.
QString translateText(const DialogServices &services, const QString &text);

/// `link` without a trailing run of . , ; ! ? (the sentence's punctuation, not the address's).
QString trimLinkPunctuation(const QString &link);
/// The address a dialog may open for `link`: only a well-formed http or https address with a
/// host; nothing for any other scheme or a malformed text.
std::optional<QUrl> externalLinkUrl(const QString &link);
/// Opens `link` with the URL launcher when externalLinkUrl allows it; logs and ignores it
/// otherwise.
void openDialogLink(const DialogServices &services, const QString &link);

/// Selectable text at the dialog's body size (15 px) in which every "http://…" or "https://…"
/// run is a link: the shown link keeps trailing punctuation, a click opens it without.
QLabel *createDialogContent(const DialogServices &services, const QString &text);

/// A word-wrapped label that asks for the width of its longest line (so a dialog grows up to
/// its width limit before it wraps), and the height that width needs.
class DialogTextLabel : public QLabel
{
    Q_OBJECT

public:
    explicit DialogTextLabel(QWidget *parent = nullptr);

    /// The text as typed, which sizes the label when its shown text is rich text.
    void setPlainSource(const QString &text)
    {
        m_plain = text;
        updateGeometry();
    }
    QSize sizeHint() const override;

private:
    QString m_plain;
};
